// The headless backend: a virtual clock, injected input and a log of media calls, for tests.
#include "platform/headless.h"

#include "platform/files.h"
#include "platform/media_length.h"

namespace plat {

namespace {

// A device that only knows its length: the media bookkeeping runs on the virtual clock.
class SilentDevice : public MediaDevice {
public:
    explicit SilentDevice(int ms) : ms_(ms) {}
    int durationMs() const override { return ms_; }
    void start(int) override {}
    void halt() override {}

private:
    int ms_;
};

}  // namespace

double HeadlessBackend::now() {
    // A fixed day in 2026 plus the virtual clock, in days.
    return 46000.0 + static_cast<double>(tick_) / 86400000.0;
}

void HeadlessBackend::messageBox(const std::string&, const std::string& text) { messages.push_back(text); }

void HeadlessBackend::waitEvents(std::uint64_t until) {
    if (until != UINT64_MAX && until > tick_) tick_ = until;
}

std::unique_ptr<MediaDevice> HeadlessBackend::openMedia(DeviceType type, const std::string& path, std::string* error) {
    if (std::string why; regularFileState(path, &why) != FileState::Read) {
        if (error) *error = "cannot open " + path + ": " + why;
        return nullptr;
    }
    int ms = -1;
    std::string why = "cannot read " + path;
    switch (mediaKindOf(path, type)) {
        case DeviceType::WaveAudio: ms = wavDurationMs(path); break;
        case DeviceType::Sequencer: ms = loopableTuneMs(path, &why); break;  // refused as the SDL backend does
        case DeviceType::AVIVideo: ms = aviFileDurationMs(path); break;      // never loads FFmpeg
    }
    if (ms < 0) {
        if (error) *error = why;
        return nullptr;
    }
    return std::make_unique<SilentDevice>(ms);
}

void HeadlessBackend::playVideo(MediaDevice& device, Form*, Rect) {
    if (videoTakesTime) tick_ += static_cast<std::uint64_t>(device.durationMs());
}

namespace {

KeyPress steeringKey(int way, std::uint64_t ms) {
    KeyPress k;
    k.key = way < 0 ? Key::Left : Key::Right;
    k.at = ms;
    return k;
}

}  // namespace

void HeadlessBackend::Keys::press(int way, std::uint64_t ms) const {
    if (hasApp() && app().mainForm) app().mainForm->keyDown(steeringKey(way, ms));
}

void HeadlessBackend::Keys::release(int way, std::uint64_t ms) const {
    if (hasApp() && app().mainForm) app().mainForm->keyUp(steeringKey(way, ms));
}

void HeadlessBackend::advance(Application& a, std::uint64_t ms) {
    const std::uint64_t target = tick_ + ms;
    a.processPending();
    while (!a.terminated()) {
        const std::uint64_t due = a.nextDue();
        if (due > target) break;
        if (due > tick_) tick_ = due;
        a.processPending();
    }
    if (tick_ < target) tick_ = target;  // a handler may have moved the clock past it
    a.processPending();
}

}  // namespace plat
