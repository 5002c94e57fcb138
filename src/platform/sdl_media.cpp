#include "platform/sdl_media.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/media_length.h"

namespace plat::sdl {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kMixChannels = 16;

// A stop that comes this close to a file's end lets the tail play out: the mixer runs a buffer
// or two behind the clock, and cutting there would clip the last notes.
constexpr int kTailMs = 100;

// FluidSynth needs a General MIDI sound font; without one SDL_mixer falls back to a MIDI player
// that is mute on most systems, so music is switched off instead.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicFree {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};
using Chunk = std::unique_ptr<Mix_Chunk, ChunkFree>;
using Music = std::unique_ptr<Mix_Music, MusicFree>;

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

std::uint64_t nowMs() { return SDL_GetTicks64(); }

}  // namespace

class MidiDevice;

class AudioSession {
public:
    AudioSession() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "zorblix: no sound device (%s); playing without sound\n", SDL_GetError());
            return;
        }
        std::string font;
        for (const char* candidate : kSoundFonts) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) {
                font = candidate;
                break;
            }
        }
        if (font.empty()) {
            std::fprintf(stderr, "zorblix: no General MIDI sound font (%s not found); music is off\n", kSoundFonts[0]);
        } else if (!Mix_SetSoundFonts(font.c_str())) {
            std::fprintf(stderr, "zorblix: cannot use the sound font %s (%s); music is off\n", font.c_str(),
                         Mix_GetError());
            font.clear();
        }
        Mix_Init(MIX_INIT_MID);
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
            std::fprintf(stderr, "zorblix: no sound device (%s); playing without sound\n", Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        int channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&rate_, &format, &channels) || rate_ <= 0 || channels <= 0) {
            std::fprintf(stderr, "zorblix: the sound device gave no format; playing without sound\n");
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
        allocated_ = Mix_AllocateChannels(kMixChannels);
        channelInUse_.assign(static_cast<size_t>(allocated_), false);
        open_ = true;
        music_ = !font.empty();
        // The synthesiser's tune peaks close to full scale; leave headroom for the effects on top.
        Mix_VolumeMusic(MIX_MAX_VOLUME * 3 / 4);
    }

    ~AudioSession() {
        if (!open_) return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    bool open() const { return open_; }
    bool music() const { return music_; }
    int rate() const { return rate_; }
    int frameBytes() const { return frameBytes_; }

    // Every wave device gets a channel of its own, so one sound never cuts off another.
    int claimChannel() {
        for (size_t i = 0; i < channelInUse_.size(); ++i) {
            if (!channelInUse_[i]) {
                channelInUse_[i] = true;
                return static_cast<int>(i);
            }
        }
        allocated_ = Mix_AllocateChannels(allocated_ + kMixChannels);
        channelInUse_.resize(static_cast<size_t>(allocated_), false);
        return claimChannel();
    }
    void releaseChannel(int channel) {
        if (channel < 0 || static_cast<size_t>(channel) >= channelInUse_.size()) return;
        Mix_HaltChannel(channel);
        channelInUse_[static_cast<size_t>(channel)] = false;
    }

    // SDL_mixer has one music stream; the device whose tune is on it.
    MidiDevice* musicOwner = nullptr;

    void settle();

private:
    bool open_ = false;
    bool music_ = false;
    int rate_ = kRate;
    int frameBytes_ = 4;
    int allocated_ = 0;
    std::vector<bool> channelInUse_;
};

namespace {

// Device time shared by the sound devices: where the file stands by the clock, so that a halt
// near the end can tell a natural end from a stop part-way.
class Playhead {
public:
    void started(int fromMs) {
        from_ = fromMs;
        at_ = nowMs();
        running_ = true;
    }
    void stopped() { running_ = false; }
    bool running() const { return running_; }
    int position() const { return from_ + static_cast<int>(std::min<std::uint64_t>(nowMs() - at_, 1u << 30)); }

private:
    int from_ = 0;
    std::uint64_t at_ = 0;
    bool running_ = false;
};

class WaveDevice : public MediaDevice {
public:
    WaveDevice(std::shared_ptr<AudioSession> session, Chunk chunk, int durationMs)
        : session_(std::move(session)), chunk_(std::move(chunk)), durationMs_(durationMs) {
        if (chunk_) channel_ = session_->claimChannel();
    }
    ~WaveDevice() override {
        if (channel_ >= 0) session_->releaseChannel(channel_);
        view_.reset();
    }

    int durationMs() const override { return durationMs_; }

    void start(int fromMs) override {
        head_.started(fromMs);
        if (!chunk_) return;
        Mix_HaltChannel(channel_);
        view_.reset();
        Mix_Chunk* play = chunk_.get();
        if (fromMs > 0) {
            const int fb = session_->frameBytes();
            const std::uint64_t frame = static_cast<std::uint64_t>(fromMs) * session_->rate() / 1000;
            const std::uint64_t offset = frame * fb;
            if (offset >= chunk_->alen) return;
            // A view into the loaded samples; it must outlive the playback, so it is kept.
            view_.reset(Mix_QuickLoad_RAW(chunk_->abuf + offset, static_cast<Uint32>(chunk_->alen - offset)));
            if (!view_) return;
            play = view_.get();
        }
        if (Mix_PlayChannel(channel_, play, 0) < 0)
            std::fprintf(stderr, "zorblix: cannot play a sound (%s)\n", Mix_GetError());
    }

    void halt() override {
        const bool atEnd = head_.running() && head_.position() >= durationMs_ - kTailMs;
        head_.stopped();
        if (chunk_ && !atEnd) Mix_HaltChannel(channel_);
    }

private:
    std::shared_ptr<AudioSession> session_;
    Chunk chunk_;  // null when there is no sound device
    Chunk view_;   // the part from a resume position on
    int channel_ = -1;
    int durationMs_;
    Playhead head_;
};

}  // namespace

// Tunes loop inside the synthesiser, which restarts them seamlessly at their end; a fresh start
// of the synthesiser would leave tens of milliseconds of silence at every loop. A tune whose end
// was reached keeps running into its next round until settle(): a start(0) by then carries on
// where the synthesiser already is, and without one the tune stops before its next round is heard.
class MidiDevice : public MediaDevice {
public:
    MidiDevice(std::shared_ptr<AudioSession> session, Music music, int durationMs)
        : session_(std::move(session)), music_(std::move(music)), durationMs_(durationMs) {}
    ~MidiDevice() override {
        if (session_->musicOwner == this) {
            Mix_HaltMusic();
            session_->musicOwner = nullptr;
        }
    }

    int durationMs() const override { return durationMs_; }

    void start(int fromMs) override {
        const bool mine = music_ && session_->musicOwner == this;
        if (fromMs == 0 && mine && rolledOver_ && Mix_PlayingMusic() && !Mix_PausedMusic()) {
            rolledOver_ = false;
            head_.started(0);
            return;
        }
        rolledOver_ = false;
        // Resuming where this tune was paused keeps the synthesiser's state: no restart, no gap.
        if (fromMs > 0 && mine && paused_ && std::abs(fromMs - pausedAt_) <= kResumeSlackMs) {
            Mix_ResumeMusic();
            paused_ = false;
            head_.started(pausedAt_);
            return;
        }
        head_.started(fromMs);
        paused_ = false;
        if (!music_) return;
        if (Mix_PlayMusic(music_.get(), -1) != 0) {
            // The game asks again at every round of the tune: say it once and stay silent.
            std::fprintf(stderr, "zorblix: cannot play music (%s); music is off\n", Mix_GetError());
            if (mine) session_->musicOwner = nullptr;
            music_.reset();
            return;
        }
        session_->musicOwner = this;
        // FluidSynth cannot seek; the tune then starts over, and the clock still ends it on time.
        if (fromMs > 0 && Mix_SetMusicPosition(fromMs / 1000.0) != 0) head_.started(0);
    }

    void halt() override {
        if (!head_.running()) return;
        const int pos = head_.position();
        head_.stopped();
        if (!music_ || session_->musicOwner != this) return;
        if (pos >= durationMs_ - kTailMs) {
            rolledOver_ = true;
            return;
        }
        Mix_PauseMusic();
        paused_ = true;
        pausedAt_ = pos;
    }

    // Called once the game has had its chance to restart the tune after its end.
    void settle() {
        if (!rolledOver_) return;
        rolledOver_ = false;
        Mix_HaltMusic();
    }

private:
    static constexpr int kResumeSlackMs = 250;
    std::shared_ptr<AudioSession> session_;
    Music music_;  // null when music is off
    int durationMs_;
    Playhead head_;
    bool paused_ = false;
    int pausedAt_ = 0;
    bool rolledOver_ = false;  // ended by the clock, already playing its next round
};

void AudioSession::settle() {
    if (musicOwner) musicOwner->settle();
}

namespace {

// The intro video: it is shown by the backend's playVideo, so the device only knows its length.
class VideoDevice : public MediaDevice {
public:
    VideoDevice(std::string path, int durationMs) : path_(std::move(path)), durationMs_(durationMs) {}
    int durationMs() const override { return durationMs_; }
    void start(int) override {}
    void halt() override {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int durationMs_;
};

std::unique_ptr<MediaDevice> openWave(const std::shared_ptr<AudioSession>& session, const std::string& path,
                                      std::string* error) {
    if (!session->open()) {
        const int ms = wavDurationMs(path);
        if (ms < 0) {
            if (error) *error = "not a readable WAVE file: " + path;
            return nullptr;
        }
        return std::make_unique<WaveDevice>(session, nullptr, ms);
    }
    Chunk chunk(Mix_LoadWAV(path.c_str()));
    if (!chunk) {
        if (error) *error = "cannot load " + path + ": " + Mix_GetError();
        return nullptr;
    }
    const std::uint64_t frames = chunk->alen / static_cast<Uint32>(session->frameBytes());
    const int rate = session->rate();
    const int ms = static_cast<int>((frames * 1000 + static_cast<std::uint64_t>(rate) / 2) / rate);
    return std::make_unique<WaveDevice>(session, std::move(chunk), ms);
}

std::unique_ptr<MediaDevice> openMidi(const std::shared_ptr<AudioSession>& session, const std::string& path,
                                      std::string* error) {
    // The length comes from the file, not the synthesiser, which ends seconds after the last note.
    // A tune it could not loop sensibly is never handed to it: the player stays silent.
    const int ms = loopableTuneMs(path, error);
    if (ms < 0) return nullptr;
    Music music;
    if (session->open() && session->music()) {
        music.reset(Mix_LoadMUS(path.c_str()));
        if (!music) std::fprintf(stderr, "zorblix: cannot load music %s (%s)\n", path.c_str(), Mix_GetError());
    }
    return std::make_unique<MidiDevice>(session, std::move(music), ms);
}

std::unique_ptr<MediaDevice> openVideo(const std::string& path, std::string* error) {
    const int ms = videoDurationMs(path);
    if (ms < 0) {
        if (error) *error = "not a readable video: " + path;
        return nullptr;
    }
    return std::make_unique<VideoDevice>(path, ms);
}

}  // namespace

std::shared_ptr<AudioSession> openAudio() { return std::make_shared<AudioSession>(); }

void settleAudio(AudioSession& session) { session.settle(); }

std::unique_ptr<MediaDevice> openMediaDevice(const std::shared_ptr<AudioSession>& session, DeviceType type,
                                             const std::string& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "no such file " + path;
        return nullptr;
    }
    const std::string ext = lowerExtension(path);
    if (ext == ".wav") return openWave(session, path, error);
    if (ext == ".mid" || ext == ".midi" || ext == ".rmi") return openMidi(session, path, error);
    switch (type) {
        case DeviceType::WaveAudio: return openWave(session, path, error);
        case DeviceType::Sequencer: return openMidi(session, path, error);
        case DeviceType::AVIVideo: return openVideo(path, error);
    }
    return nullptr;
}

const std::string* videoFileOf(const MediaDevice& device) {
    const auto* video = dynamic_cast<const VideoDevice*>(&device);
    return video ? &video->path() : nullptr;
}

}  // namespace plat::sdl
