#pragma once
// Media players for the game's sounds, tune and video.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/geometry.h"

namespace plat {

class Form;

// The two volumes a player sets, each 0..100 %: every sound effect, and the tune.
enum class Volume { Effects, Music };
// Sets one for every player, playing or not, from now on; the media log shows it as "effects" or
// "music" with the action "volume" and the percentage as its position.
void setVolume(Volume which, int percent);

enum class DeviceType { WaveAudio, Sequencer, AVIVideo };

// The kind of media a file is by its extension, whatever its case (".wav"; ".mid", ".midi", ".rmi";
// ".avi"), else the kind asked for: both backends open a file as the same kind.
DeviceType mediaKindOf(const std::string& path, DeviceType asked);

// What a backend gives a media player: something that can sound (or show) a file from a position.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;
    virtual int durationMs() const = 0;
    virtual void start(int fromMs) = 0;
    virtual void halt() = 0;
};

// One media player of a form. Play rewinds a finished file and resumes one stopped part-way;
// every play asks for a completion notice, delivered after the current handler returns.
// The position is kept by the application clock, so a test's virtual clock drives it exactly.
class MediaPlayer {
public:
    explicit MediaPlayer(std::string name);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    const std::string& name() const { return name_; }

    std::string fileName;  // the game's name for it, e.g. "Sounds\\wall.wav"
    DeviceType deviceType = DeviceType::WaveAudio;
    bool wait = false;  // play returns only when the file has played to its end
    std::function<void()> onNotify;

    // Opens the device for fileName; a file that cannot be opened leaves a silent player.
    void open();
    bool isOpen() const { return device_ != nullptr; }
    void play();
    void stop();
    // Where a video is shown: a form and a rectangle of its client area.
    void setDisplay(Form* form, Rect area) {
        displayForm_ = form;
        displayArea_ = area;
    }

    bool playing() const { return playing_; }
    int positionMs() const;  // current position in the file
    int durationMs() const;

    // The application's loop: when does the running file end, and that it has.
    std::uint64_t endTick() const;
    void reachedEnd();

private:
    std::string name_;
    std::unique_ptr<MediaDevice> device_;
    bool playing_ = false;
    int position_ = 0;             // where a stopped player resumes
    std::uint64_t startTick_ = 0;  // clock tick at which position 0 would have played
    Form* displayForm_ = nullptr;
    Rect displayArea_{};
};

}  // namespace plat
