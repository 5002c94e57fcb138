#pragma once
// The line on the title menu that tells a newcomer how to begin, in the game's font. It is drawn
// over the canvas, never into it: the canvas stays the rules' picture.
#include <string>

#include "platform/bitmap.h"

class TitleLine {
public:
    // Shows it (two lines) at the foot of the field, naming the keyboard's keys or the
    // controller's buttons as the player last used one or the other; again with the other's
    // names when that changes.
    void show();
    void hide();
    bool shown() const { return on_; }
    // What it says now.
    static std::string text();

private:
    plat::Bitmap picture_;  // the canvas as it was, the line in it
    std::string shownText_;
    bool on_ = false;
};
