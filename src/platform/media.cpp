// Media players: open, play, resume, rewind, stop and play-and-wait on the application clock.
#include "platform/media.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/host.h"
#include "platform/paths.h"

namespace plat {

DeviceType mediaKindOf(const std::string& path, DeviceType asked) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == ".wav") return DeviceType::WaveAudio;
    if (ext == ".mid" || ext == ".midi" || ext == ".rmi") return DeviceType::Sequencer;
    if (ext == ".avi") return DeviceType::AVIVideo;
    return asked;
}

void setVolume(Volume which, int percent) {
    percent = std::clamp(percent, 0, 100);
    Host* h = host();
    if (!h) return;
    h->logMedia(which == Volume::Effects ? "effects" : "music", "volume", percent);
    h->setVolume(which, percent);
}

MediaPlayer::MediaPlayer(std::string name) : name_(std::move(name)) {
    if (Host* h = host()) h->add(this);
}

MediaPlayer::~MediaPlayer() {
    if (Host* h = host()) h->remove(this);
}

void MediaPlayer::open() {
    std::string error;
    device_ = host()->openMedia(deviceType, resolvePath(fileName), &error);
    if (!device_) std::fprintf(stderr, "zorblix: %s: %s\n", fileName.c_str(), error.c_str());
    playing_ = false;
    position_ = 0;
}

int MediaPlayer::durationMs() const { return device_ ? device_->durationMs() : 0; }

int MediaPlayer::positionMs() const {
    if (!playing_) return position_;
    const std::uint64_t now = host()->ticks();
    const long long pos = static_cast<long long>(now) - static_cast<long long>(startTick_);
    return static_cast<int>(std::min<long long>(pos, durationMs()));
}

std::uint64_t MediaPlayer::endTick() const { return startTick_ + static_cast<std::uint64_t>(durationMs()); }

void MediaPlayer::play() {
    Host& a = *host();
    if (!device_) {
        // A player whose file could not be opened stays silent, but a waiting caller must still go on.
        a.logMedia(name_, wait ? "playwait" : "play", 0);
        return;
    }
    if (playing_) {
        // Playing already: the device keeps going; the request only renews the completion notice.
        a.logMedia(name_, "play", positionMs());
        return;
    }
    // A file that has reached its end starts again from the beginning; one stopped part-way resumes.
    int from = position_;
    if (from >= durationMs()) from = 0;
    a.logMedia(name_, wait ? "playwait" : "play", from);
    if (wait) {
        position_ = from;
        a.playVideo(*device_, displayForm_, displayArea_);
        position_ = durationMs();
        return;
    }
    startTick_ = a.ticks() - static_cast<std::uint64_t>(from);
    playing_ = true;
    device_->start(from);
}

void MediaPlayer::stop() {
    Host& a = *host();
    if (playing_) {
        position_ = positionMs();
        playing_ = false;
        device_->halt();
    }
    a.logMedia(name_, "stop", position_);
    // Stopping a file also ends the request, so the owner hears of it like of a natural end.
    if (onNotify && device_) a.post(onNotify);
}

void MediaPlayer::reachedEnd() {
    if (!playing_) return;
    playing_ = false;
    position_ = durationMs();
    device_->halt();
    Host& a = *host();
    a.logMedia(name_, "notify", position_);
    if (onNotify) a.post(onNotify);
}

}  // namespace plat
