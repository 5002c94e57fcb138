#pragma once
// The calls the rules make upward, to the screens above them. Only the game's end needs any: the
// name entry, the title menu's panel and cursor, or the way back to where a one-level game was
// started. The game window fills them in when it is made, so the rules call the front end without
// including it.
struct UpwardCalls {
    void (*startNameEntry)() = nullptr;
    void (*titlePanelList)() = nullptr;
    void (*titlePanelStore)() = nullptr;
    void (*titlePanelButtons)() = nullptr;
    void (*paintCursor)() = nullptr;
    // The game is over: the title menu is live again.
    void (*backToTitle)() = nullptr;
    // Whether the game in play has one level (the editor's test game): it ends when that level is
    // cleared, and its score never enters the high-score table.
    bool (*oneLevelGame)() = nullptr;
    // Such a game has ended: it goes, and what it was started from comes back.
    void (*endOneLevelGame)() = nullptr;
};

UpwardCalls& upward();
