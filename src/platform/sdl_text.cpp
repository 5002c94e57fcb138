// Text with SDL_ttf: the fonts opened as regular files only, kept by size, and each line set into
// an alpha mask for the platform to blend.
#include "platform/sdl_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "platform/files.h"
#include "platform/sdl_ptrs.h"

namespace plat {

namespace {

// Open fonts by face and pixel size. The controls use only a handful of sizes, so a few are kept
// and the lot is dropped when a new size would pass that. Owned by whoever installed it, and so
// gone, with the font engine, before the program's end tears down what it stands on.
class TtfText : public TextEngine {
public:
    ~TtfText() override {
        fonts_.clear();
        if (ttfStarted_) TTF_Quit();
    }

    void setFontPath(const std::string& path, Face face) override {
        fonts_.clear();
        path_[index(face)] = path;
        toldMissing_ = false;
    }

    Size measure(const std::string& text, int px, Face face) override {
        TTF_Font* font = get(px, face);
        if (!font) return Size{};
        int w = 0, h = 0;
        if (!text.empty() && TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = 0;
        return Size{w, TTF_FontHeight(font)};
    }

    TextMask render(const std::string& text, int px, Face face) override {
        TextMask mask;
        TTF_Font* font = get(px, face);
        if (!font || text.empty()) return mask;
        const SDL_Color white{255, 255, 255, 255};
        SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), white));
        if (!rendered) return mask;
        SurfacePtr argb(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!argb || SDL_LockSurface(argb.get()) != 0) return mask;
        mask.width = argb->w;
        mask.height = argb->h;
        mask.alpha.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
        const auto* base = static_cast<const std::uint8_t*>(argb->pixels);
        for (int j = 0; j < argb->h; ++j) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(base + static_cast<size_t>(j) * argb->pitch);
            for (int i = 0; i < argb->w; ++i)
                mask.alpha[static_cast<size_t>(j) * argb->w + i] = static_cast<std::uint8_t>(row[i] >> 24);
        }
        SDL_UnlockSurface(argb.get());
        return mask;
    }

private:
    TTF_Font* get(int px, Face face) {
        if (px <= 0) return nullptr;
        const int key = px * 2 + index(face);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
        if (!ttfStarted_) {
            // No video needed: text can be drawn without any window.
            if (TTF_Init() != 0) {
                tell(std::string("cannot start the font engine: ") + TTF_GetError());
                return nullptr;
            }
            ttfStarted_ = true;
        }
        const std::string& path = path_[index(face)];
        std::string why;
        FontPtr font(open(path, px, &why));
        if (!font) {
            tell("cannot open the font " + path + ": " + why + "; controls show no text");
            return nullptr;
        }
        if (fonts_.size() >= kMaxSizes) fonts_.clear();
        TTF_Font* f = font.get();
        fonts_.emplace(key, std::move(font));
        return f;
    }

    static constexpr size_t kMaxSizes = 16;

    // Opened without waiting and only as a regular file (a FIFO at the name would hold the game
    // up), then read by FreeType as it needs the glyphs.
    static TTF_Font* open(const std::string& path, int px, std::string* why) {
        const int fd = openRegularFile(path, O_RDONLY, why);
        if (fd < 0) return nullptr;
        std::FILE* file = ::fdopen(fd, "rb");
        if (!file) {
            *why = std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
        if (!stream) {
            *why = SDL_GetError();
            std::fclose(file);
            return nullptr;
        }
        TTF_Font* font = TTF_OpenFontRW(stream, 1, px);  // the stream is closed with the font, or now
        if (!font) *why = TTF_GetError();
        return font;
    }
    static int index(Face face) { return face == Face::Bold ? 0 : 1; }

    // Once is enough: every paint would repeat it.
    void tell(const std::string& what) {
        if (toldMissing_) return;
        std::fprintf(stderr, "zorblix: %s\n", what.c_str());
        toldMissing_ = true;
    }

    std::string path_[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    std::map<int, FontPtr> fonts_;
    bool ttfStarted_ = false;
    bool toldMissing_ = false;
};

}  // namespace

std::unique_ptr<TextEngine> makeTtfText() { return std::make_unique<TtfText>(); }

}  // namespace plat
