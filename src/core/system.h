#pragma once
// The calls the rules make upward, to the screens above them. Only the game's end needs any: the
// name entry, the title menu's panel and cursor, or the way back into the level editor. The game
// window fills them in when it is made, so the rules call the front end without including it.
struct UpwardCalls {
    void (*startNameEntry)() = nullptr;
    void (*titlePanelList)() = nullptr;
    void (*titlePanelStore)() = nullptr;
    void (*titlePanelButtons)() = nullptr;
    void (*paintCursor)() = nullptr;
    void (*endTestGame)() = nullptr;
};

UpwardCalls& upward();
