// Sounds, the tune and the intro video through SDL_mixer, FluidSynth and FFmpeg.
#include "platform/sdl_media.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ffmpeg_length.h"
#include "platform/files.h"
#include "platform/media_length.h"
#include "platform/sdl_ptrs.h"
#include "platform/sound_api.h"
#include "platform/tune_render.h"
#include "platform/video_reader.h"

namespace plat::sdl {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kMixChannels = 16;

// A stop that comes this close to a file's end lets the tail play out: the mixer runs a buffer
// or two behind the clock, and cutting there would clip the last notes.
constexpr int kTailMs = 100;

// The tune is rendered with a General MIDI sound font; without one there is no music.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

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
            if (regularFileState(candidate, nullptr) == FileState::Read) {
                font = candidate;
                break;
            }
        }
        if (font.empty())
            std::fprintf(stderr, "zorblix: no General MIDI sound font (%s not found); music is off\n", kSoundFonts[0]);
        std::string missing;
        if (!snd::mixer(&missing)) {
            std::fprintf(stderr, "zorblix: no sound mixer (%s); playing without sound\n", missing.c_str());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        if (snd::mix().OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
            std::fprintf(stderr, "zorblix: no sound device (%s); playing without sound\n", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        if (!snd::mix().QuerySpec(&rate_, &format_, &channels_) || rate_ <= 0 || channels_ <= 0) {
            std::fprintf(stderr, "zorblix: the sound device gave no format; playing without sound\n");
            snd::mix().CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
        allocated_ = snd::mix().AllocateChannels(kMixChannels);
        channelInUse_.assign(static_cast<size_t>(allocated_), false);
        open_ = true;
        font_ = font;
    }

    ~AudioSession() {
        if (!open_) return;
        snd::mix().HaltChannel(-1);
        snd::mix().CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    bool open() const { return open_; }
    bool music() const { return !font_.empty(); }
    const std::string& soundFont() const { return font_; }
    int rate() const { return rate_; }
    Uint16 format() const { return format_; }
    int channels() const { return channels_; }
    int frameBytes() const { return frameBytes_; }

    // How long a sound effect waits before it is heard: the picture it belongs to may come later
    // than the game's frame that cued it (smooth motion shows the way there first).
    int effectDelayMs = 0;
    // Each kind's volume on the mixer's scale, set on a channel before it plays.
    int effectsVolume = MIX_MAX_VOLUME, musicVolume = MIX_MAX_VOLUME;

    // Every wave device gets a channel of its own, so one sound never cuts off another.
    int claimChannel() {
        for (size_t i = 0; i < channelInUse_.size(); ++i) {
            if (!channelInUse_[i]) {
                channelInUse_[i] = true;
                return static_cast<int>(i);
            }
        }
        allocated_ = snd::mix().AllocateChannels(allocated_ + kMixChannels);
        channelInUse_.resize(static_cast<size_t>(allocated_), false);
        return claimChannel();
    }
    void releaseChannel(int channel) {
        if (channel < 0 || static_cast<size_t>(channel) >= channelInUse_.size()) return;
        snd::mix().HaltChannel(channel);
        channelInUse_[static_cast<size_t>(channel)] = false;
    }

    // The tune devices, for settle().
    std::vector<MidiDevice*> tunes;

    void settle();

private:
    bool open_ = false;
    std::string font_;  // empty when music is off
    int rate_ = kRate;
    Uint16 format_ = AUDIO_S16SYS;
    int channels_ = kChannels;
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
    // The longest wait a start can be given: room for it is kept in silence before the samples.
    static constexpr int kMaxLeadMs = 200;

    WaveDevice(std::shared_ptr<AudioSession> session, ChunkPtr chunk, int durationMs)
        : session_(std::move(session)), durationMs_(durationMs) {
        if (!chunk) return;
        channel_ = session_->claimChannel();
        // Silence first, so that a start made to wait is one play of a later part of one buffer;
        // a halt in the meantime cancels it like any sound.
        const SDL_AudioFormat f = session_->format();
        const Uint8 silence = SDL_AUDIO_ISSIGNED(f) ? 0 : 0x80;
        leadBytes_ = static_cast<std::size_t>(kMaxLeadMs) * session_->rate() / 1000 * session_->frameBytes();
        samples_.assign(leadBytes_, silence);
        if (!SDL_AUDIO_ISSIGNED(f) && SDL_AUDIO_BITSIZE(f) == 16) {
            // Unsigned 16-bit silence is 0x8000 in the device's byte order.
            for (std::size_t b = 0; b + 1 < leadBytes_; b += 2)
                SDL_memcpy(&samples_[b], SDL_AUDIO_ISBIGENDIAN(f) ? "\x80\x00" : "\x00\x80", 2);
        }
        samples_.insert(samples_.end(), chunk->abuf, chunk->abuf + chunk->alen);
    }
    ~WaveDevice() override {
        if (channel_ >= 0) session_->releaseChannel(channel_);
        view_.reset();
    }

    int durationMs() const override { return durationMs_; }

    void start(int fromMs) override {
        head_.started(fromMs);
        if (channel_ < 0) return;
        snd::mix().HaltChannel(channel_);
        view_.reset();
        const std::size_t fb = static_cast<std::size_t>(session_->frameBytes());
        waitMs_ = std::clamp(session_->effectDelayMs, 0, kMaxLeadMs);
        const std::size_t wait = static_cast<std::size_t>(waitMs_) * session_->rate() / 1000 * fb;
        const std::size_t from = static_cast<std::size_t>(std::max(fromMs, 0)) * session_->rate() / 1000 * fb;
        if (leadBytes_ + from >= samples_.size()) return;
        const std::size_t offset = leadBytes_ - wait + from;
        // A view into the samples; it must outlive the playback, so it is kept.
        view_.reset(snd::mix().QuickLoad_RAW(samples_.data() + offset, static_cast<Uint32>(samples_.size() - offset)));
        if (!view_) return;
        snd::mix().Volume(channel_, session_->effectsVolume);
        if (snd::mix().PlayChannelTimed(channel_, view_.get(), 0, -1) < 0)
            std::fprintf(stderr, "zorblix: cannot play a sound (%s)\n", SDL_GetError());
    }

    void halt() override {
        // The mixer is that much behind the clock, and a wait before it more.
        const bool atEnd = head_.running() && head_.position() >= durationMs_ + waitMs_ - kTailMs;
        head_.stopped();
        if (channel_ >= 0 && !atEnd) snd::mix().HaltChannel(channel_);
    }

private:
    std::shared_ptr<AudioSession> session_;
    std::vector<Uint8> samples_;  // the lead's silence, then the sound; empty with no sound device
    std::size_t leadBytes_ = 0;
    int waitMs_ = 0;  // how long the last start waits before it is heard
    ChunkPtr view_;   // what the channel plays: the part from the start (and the wait) on
    int channel_ = -1;
    int durationMs_;
    Playhead head_;
};

// One round of the tune, from 16-bit stereo to the device's channel count (Mix_OpenAudio keeps the
// sample format and lets only the rate and the channel count change; the rate is rendered to).
std::vector<std::int16_t> toDeviceChannels(std::vector<std::int16_t> stereo, int channels) {
    if (channels == 2) return stereo;
    const std::size_t frames = stereo.size() / 2;
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        const int l = stereo[2 * f], r = stereo[2 * f + 1];
        std::int16_t* at = out.data() + f * static_cast<std::size_t>(channels);
        if (channels == 1) {
            at[0] = static_cast<std::int16_t>((l + r) / 2);
        } else {
            at[0] = static_cast<std::int16_t>(l);  // front left and right; the rest stay silent
            at[1] = static_cast<std::int16_t>(r);
        }
    }
    return out;
}

// Starts `channel` looping the whole of `loop`, turned first (in place) so that it begins at
// `frame` of the tune: the rounds after a start part-way then follow on seamlessly too. `turnedTo`
// is the frame the buffer begins with. Only a start elsewhere than there moves any samples.
int loopFrom(int channel, Mix_Chunk& loop, std::uint64_t& turnedTo, std::uint64_t frame, int frameBytes) {
    snd::mix().HaltChannel(channel);  // from here the mixer reads nothing of the buffer
    const std::uint64_t fb = static_cast<std::uint64_t>(frameBytes);
    const std::uint64_t frames = loop.alen / fb;
    if (frame >= frames) return 0;  // past the end: the clock ends the round in silence
    if (frame != turnedTo) {
        const std::uint64_t shift = (frame + frames - turnedTo) % frames * fb;
        std::rotate(loop.abuf, loop.abuf + shift, loop.abuf + frames * fb);
        turnedTo = frame;
    }
    return snd::mix().PlayChannelTimed(channel, &loop, -1, -1);
}

}  // namespace

// The tune is rendered once, on a thread of its own, into samples that a mixer channel loops
// seamlessly at their end. A tune whose end was reached by the clock keeps running into its next
// round until settle(): a start(0) by then carries on where the channel already is, and without
// one the tune stops before its next round is heard.
//
// The game starts the music at once and then shows the intro video, during which nothing of the
// game runs; so a start that comes before the samples are ready is left with the render thread,
// which starts the channel itself, where the clock then stands, the moment they are. Until the
// device takes the samples over, that start (or a halt) and the thread's result meet under one
// lock; afterwards only this thread touches them.
class MidiDevice : public MediaDevice {
public:
    MidiDevice(std::shared_ptr<AudioSession> session, std::string path, int durationMs)
        : session_(std::move(session)), durationMs_(durationMs) {
        session_->tunes.push_back(this);
        if (!session_->open() || !session_->music()) return;
        if (session_->format() != AUDIO_S16SYS) {
            std::fprintf(stderr, "zorblix: the sound device takes no 16-bit samples; music is off\n");
            return;
        }
        musicOn_ = true;
        channel_ = session_->claimChannel();
        render_.thread =
            std::thread([this, path = std::move(path), font = session_->soundFont(), rate = session_->rate(),
                         channels = session_->channels(), frameBytes = session_->frameBytes()] {
                RenderedTune tune;
                std::string error;
                const bool ok = renderTune(path, font, rate, durationMs_, &tune, &error, &render_.cancel, channels);
                // Folding the ring-out into the start keeps every loop seamless. The very first round
                // then opens with the tail of a last chord that was never played, but that is 18 dB
                // under the tune and gone within a second; a separate first-round copy would need a
                // second start at the loop point, which is the gap this is here to avoid.
                if (ok) foldRingOut(tune.frames, tune.ringOut);
                std::vector<std::int16_t> samples;
                if (ok) samples = toDeviceChannels(std::move(tune.frames), channels);
                tune = {};
                // The synthesiser and its sound font are gone: what they took goes back to the system
                // now, not whenever this thread's malloc arena happens to be trimmed.
                malloc_trim(0);
                const std::lock_guard<std::mutex> lock(render_.mutex);
                render_.done = true;
                if (!ok) {
                    render_.error = "cannot render the music (" + error + ")";
                    return;
                }
                render_.samples = std::move(samples);
                render_.loop.reset(
                    snd::mix().QuickLoad_RAW(reinterpret_cast<Uint8*>(render_.samples.data()),
                                             static_cast<Uint32>(render_.samples.size() * sizeof(std::int16_t))));
                if (!render_.loop) {
                    render_.error = std::string("cannot play music (") + SDL_GetError() + ")";
                    return;
                }
                if (!render_.pending) return;
                const std::uint64_t ms =
                    static_cast<std::uint64_t>(std::max(render_.pendingFromMs, 0)) + (nowMs() - render_.pendingAt);
                if (loopFrom(channel_, *render_.loop, render_.turnedTo, ms * static_cast<std::uint64_t>(rate) / 1000,
                             frameBytes) < 0)
                    render_.error = std::string("cannot play music (") + SDL_GetError() + ")";
            });
    }
    ~MidiDevice() override {
        if (render_.thread.joinable()) {
            render_.cancel = true;
            render_.thread.join();
        }
        if (channel_ >= 0) session_->releaseChannel(channel_);
        loop_.reset();
        render_.loop.reset();
        auto& tunes = session_->tunes;
        tunes.erase(std::remove(tunes.begin(), tunes.end(), this), tunes.end());
    }

    int durationMs() const override { return durationMs_; }

    void start(int fromMs) override {
        if (leftWithRender(true, fromMs)) {
            head_.started(fromMs);
            return;
        }
        if (fromMs == 0 && rolledOver_ && loop_ && snd::mix().Playing(channel_) && !snd::mix().Paused(channel_)) {
            rolledOver_ = false;
            head_.started(0);
            return;
        }
        rolledOver_ = false;
        // Resuming where this tune was paused keeps the channel's place: no restart, no gap.
        if (fromMs > 0 && loop_ && paused_ && std::abs(fromMs - pausedAt_) <= kResumeSlackMs) {
            snd::mix().Volume(channel_, session_->musicVolume);
            snd::mix().Resume(channel_);
            paused_ = false;
            head_.started(pausedAt_);
            return;
        }
        head_.started(fromMs);
        paused_ = false;
        if (loop_) playFrom(fromMs);
    }

    void halt() override {
        if (leftWithRender(false, 0)) {
            head_.stopped();
            return;
        }
        if (!head_.running()) return;
        const int pos = head_.position();
        head_.stopped();
        if (!loop_) return;
        if (pos >= durationMs_ - kTailMs) {
            rolledOver_ = true;
            return;
        }
        snd::mix().Pause(channel_);
        paused_ = true;
        pausedAt_ = pos;
    }

    int channel() const { return channel_; }

    void awaitRender() {
        if (render_.thread.joinable()) render_.thread.join();
        takeOver();
    }

    // Called once the game has had its chance to restart the tune after its end.
    void settle() {
        takeOver();
        if (!rolledOver_) return;
        rolledOver_ = false;
        snd::mix().HaltChannel(channel_);
    }

private:
    static constexpr int kResumeSlackMs = 250;

    // Shared with the render thread until takeOver(); all but `thread` and `cancel` under `mutex`.
    struct Render {
        std::thread thread;
        std::atomic<bool> cancel{false};
        std::mutex mutex;
        bool done = false;
        std::string error;  // set when done without music
        std::vector<std::int16_t> samples;
        ChunkPtr loop;
        std::uint64_t turnedTo = 0;
        bool pending = false;         // started before the samples were ready ...
        int pendingFromMs = 0;        // ... at this position ...
        std::uint64_t pendingAt = 0;  // ... at this tick
    };

    // While the samples are still being rendered, a start or a halt is left with the render
    // thread and true is returned; once they are ready they are taken over and false is returned.
    bool leftWithRender(bool start, int fromMs) {
        if (!musicOn_ || loop_) return false;
        {
            const std::lock_guard<std::mutex> lock(render_.mutex);
            if (!render_.done) {
                render_.pending = start;
                render_.pendingFromMs = fromMs;
                render_.pendingAt = nowMs();
                return true;
            }
        }
        takeOver();
        return false;
    }

    // Takes the rendered samples (and the channel the thread may have started) once they are there.
    void takeOver() {
        if (!musicOn_ || loop_) return;
        {
            const std::lock_guard<std::mutex> lock(render_.mutex);
            if (!render_.done) return;
            if (!render_.error.empty()) {
                std::fprintf(stderr, "zorblix: %s; music is off\n", render_.error.c_str());
                musicOn_ = false;
            }
            samples_ = std::move(render_.samples);
            loop_ = std::move(render_.loop);
            turnedTo_ = render_.turnedTo;
        }
        if (render_.thread.joinable()) render_.thread.join();  // it has finished its work
        if (!musicOn_) musicOff();
    }

    void playFrom(int fromMs) {
        const std::uint64_t frame = static_cast<std::uint64_t>(std::max(fromMs, 0)) * session_->rate() / 1000;
        snd::mix().Volume(channel_, session_->musicVolume);
        if (loopFrom(channel_, *loop_, turnedTo_, frame, session_->frameBytes()) < 0) {
            // The game asks again at every round of the tune: say it once and stay silent.
            std::fprintf(stderr, "zorblix: cannot play music (%s); music is off\n", SDL_GetError());
            musicOff();
        }
    }

    void musicOff() {
        musicOn_ = false;
        snd::mix().HaltChannel(channel_);
        loop_.reset();
        samples_ = {};
    }

    std::shared_ptr<AudioSession> session_;
    int durationMs_;
    Playhead head_;
    bool musicOn_ = false;  // a sound device and a font, and nothing has failed yet
    int channel_ = -1;
    Render render_;
    std::vector<std::int16_t> samples_;  // one round, the ring-out folded into its start
    ChunkPtr loop_;                      // over the samples; null until taken over
    std::uint64_t turnedTo_ = 0;         // the frame of the tune the buffer now begins with
    bool paused_ = false;
    int pausedAt_ = 0;
    bool rolledOver_ = false;  // ended by the clock, already playing its next round
};

void AudioSession::settle() {
    for (MidiDevice* tune : tunes) tune->settle();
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
    // Read here, not by SDL: what stands at the name may have changed since it was looked at.
    std::string bytes, why;
    if (readWholeFileAt(path, kMaxMediaFile, &bytes, &why) != FileState::Read) {
        if (error) *error = "cannot open " + path + ": " + why;
        return nullptr;
    }
    ChunkPtr chunk(snd::mix().LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
    if (!chunk) {
        if (error) *error = "cannot load " + path + ": " + SDL_GetError();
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
    // A tune that could not be looped sensibly is never rendered: the player stays silent.
    const int ms = loopableTuneMs(path, error);
    if (ms < 0) return nullptr;
    return std::make_unique<MidiDevice>(session, path, ms);
}

std::unique_ptr<MediaDevice> openVideo(const std::string& path, std::string* error) {
    // A video unfit to play is refused here, once, rather than at every game and demo start.
    if (!videoFileFit(path, error)) return nullptr;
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

void setEffectDelay(AudioSession& session, int ms) { session.effectDelayMs = ms; }

void setVolume(AudioSession& session, Volume which, int percent) {
    const int v = std::clamp(percent, 0, 100) * MIX_MAX_VOLUME / 100;
    if (which == Volume::Effects) {
        // A sound already under way plays out at the volume it began with: they are short.
        session.effectsVolume = v;
        return;
    }
    session.musicVolume = v;
    if (!session.open()) return;
    for (MidiDevice* t : session.tunes)
        if (t->channel() >= 0) snd::mix().Volume(t->channel(), v);
}

std::unique_ptr<MediaDevice> openMediaDevice(const std::shared_ptr<AudioSession>& session, DeviceType type,
                                             const std::string& path, std::string* error) {
    if (std::string why; regularFileState(path, &why) != FileState::Read) {
        if (error) *error = "cannot open " + path + ": " + why;
        return nullptr;
    }
    switch (mediaKindOf(path, type)) {
        case DeviceType::WaveAudio: return openWave(session, path, error);
        case DeviceType::Sequencer: return openMidi(session, path, error);
        case DeviceType::AVIVideo: return openVideo(path, error);
    }
    return nullptr;
}

void awaitTuneRendering(MediaDevice& device) {
    if (auto* tune = dynamic_cast<MidiDevice*>(&device)) tune->awaitRender();
}

const std::string* videoFileOf(const MediaDevice& device) {
    const auto* video = dynamic_cast<const VideoDevice*>(&device);
    return video ? &video->path() : nullptr;
}

}  // namespace plat::sdl
