#pragma once
// One headless game for a whole fuzzing run: started once (loading every picture is slow), then
// each input is written where the game reads it from.
#include <fstream>
#include <string>

#include "harness.h"

inline Harness& fuzzGame() {
    static Harness* h = [] {
        auto* g = new Harness;
        g->start(1024, 768, 1);
        g->form().testTimer.setEnabled(false);
        return g;
    }();
    return *h;
}

inline void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
}
