#pragma once
// The six backgrounds of the play field. All six are read at start-up, so a missing or damaged
// file is reported then, but only the ones in use stay decoded (3 MB each at 1024 x 768): a
// picture is read again from its file the first time it is wanted after it was let go.
#include <array>
#include <cstddef>
#include <string>

#include "platform/bitmap.h"

class Backgrounds {
public:
    // Reads each of files[1..6] once (reporting the first that cannot be read as any needed picture
    // is reported) and keeps the first; false when one could not be read.
    bool load(const std::array<std::string, 7>& files);

    // Background k (1..6), decoded now if it is not held; the two used last stay held, so a
    // reference to one stays good while one other is used. Empty before load() or after a failed
    // read (reported once).
    const plat::Bitmap& operator[](std::size_t k);

    // How many pictures are held decoded.
    int held() const;

private:
    struct Slot {
        std::size_t index = 0;
        plat::Bitmap picture;
    };
    std::array<std::string, 7> files_;
    std::array<Slot, 2> slots_;
    std::size_t last_ = 0;  // the slot used last
    bool failed_ = false;
    plat::Bitmap none_;
};
