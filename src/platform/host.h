#pragma once
// What the forms, timers and media players ask of the application they run in: to be known to it,
// its clock, its backend's windows, media and videos, posted work and the log of media calls. The
// application (platform/app.h) is the host; before one is made, they are known to nobody.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/geometry.h"

namespace plat {

class Form;
class Timer;
class MediaPlayer;
class MediaDevice;
enum class DeviceType;
enum class Volume;

class Host {
public:
    virtual void add(Form* f) = 0;
    virtual void remove(Form* f) = 0;
    virtual void add(Timer* t) = 0;
    virtual void remove(Timer* t) = 0;
    virtual void add(MediaPlayer* m) = 0;
    virtual void remove(MediaPlayer* m) = 0;
    virtual std::uint64_t ticks() = 0;
    // Runs `f` after the current handler has returned.
    virtual void post(std::function<void()> f) = 0;
    virtual bool terminated() const = 0;
    // A form was shown, hidden, resized or destroyed.
    virtual void formChanged(Form& form) = 0;
    virtual void formDestroyed(Form& form) = 0;
    virtual std::unique_ptr<MediaDevice> openMedia(DeviceType type, const std::string& path, std::string* error) = 0;
    virtual void playVideo(MediaDevice& device, Form* form, Rect area) = 0;
    // A volume of every player, 0..100 %.
    virtual void setVolume(Volume which, int percent) = 0;
    // One media call, for the log that tests read.
    virtual void logMedia(const std::string& player, const char* action, int position) = 0;

protected:
    ~Host() = default;
};

// The host of the process's application; null while there is none.
Host* host();

}  // namespace plat
