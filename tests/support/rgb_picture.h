#pragma once
// A generated picture loaded the way the game loads it (SDL_LoadBMP), as packed RGB.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

struct RgbPicture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    bool loaded() const { return w > 0 && h > 0; }
    const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
    bool black(int x, int y) const { return at(x, y)[0] == 0 && at(x, y)[1] == 0 && at(x, y)[2] == 0; }
};

// A picture that cannot be loaded is a test failure; the result is then empty.
inline RgbPicture loadRgbPicture(const std::filesystem::path& p) {
    RgbPicture pic;
    SDL_Surface* raw = SDL_LoadBMP(p.string().c_str());
    if (!raw) {
        ADD_FAILURE() << p << ": " << SDL_GetError();
        return pic;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        ADD_FAILURE() << p << ": " << SDL_GetError();
        return pic;
    }
    pic.w = s->w;
    pic.h = s->h;
    pic.rgb.resize(static_cast<size_t>(s->w) * s->h * 3);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&pic.rgb[static_cast<size_t>(y) * s->w * 3],
                    static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 3);
    SDL_FreeSurface(s);
    return pic;
}
