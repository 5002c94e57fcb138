#pragma once
// Files for the tune tests: a sound font, if the system has one, and a short tune of our own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// The General MIDI font the game would pick, or "" when none is installed.
inline std::string installedSoundFont() {
    for (const char* p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                          "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return "";
}

// A folder of files for one test, removed with it.
class TuneDir {
public:
    TuneDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zorblix-tune-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TuneDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TuneDir(const TuneDir&) = delete;
    TuneDir& operator=(const TuneDir&) = delete;

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::filesystem::path p = path_ / name;
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    // A FIFO standing where a tune should be.
    std::string fifo(const std::string& name) const {
        const std::filesystem::path p = path_ / name;
        ::mkfifo(p.c_str(), 0644);
        return p.string();
    }

    // One piano note held for the whole tune: 720 ticks at 480 a beat and 120 beats a minute.
    static constexpr int kShortTuneMs = 750;
    std::string shortTune() const {
        return write("short.mid", {'M',  'T',  'h',  'd', 0, 0, 0, 6,  0, 0, 0, 1, 0x01, 0xE0,  // format 0, 480 a beat
                                   'M',  'T',  'r',  'k', 0, 0, 0, 13,                          //
                                   0x00, 0x90, 60,   100,                                       // note on
                                   0x85, 0x50, 0x80, 60,  0,                                    // 720 ticks later: off
                                   0x00, 0xFF, 0x2F, 0x00});                                    // end of track
    }

    // A good MIDI file timed in SMPTE frames (25 a second, 40 ticks each), which FluidSynth
    // cannot play: 2500 ticks, 2.5 s.
    std::string smpteTune() const {
        return write("smpte.mid", {'M',  'T',  'h', 'd', 0,    0,    0,    6,  0, 0,    0,    1,    0xE7, 0x28,  //
                                   'M',  'T',  'r', 'k', 0,    0,    0,    13,                                   //
                                   0x00, 0x90, 60,  100, 0x93, 0x44, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    }

private:
    std::filesystem::path path_;
};
