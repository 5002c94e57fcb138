#pragma once
// A recorded game played back into the rules: all at once and silently (a resumed game, a check
// of a shared record), or at the record's own pace (watching it).
#include <string>

#include "core/run_record.h"
#include "frontend/screens.h"

// The game window's frame, which a record's Frame events run.
void setReplayFrame(void (*frame)());
// While a record is watched, the rules' timers tick from it alone: their own firings do nothing.
bool replayHoldsClock();
void holdClockForReplay(bool held);

// The record's game starts on `screen` (already on top) from the start it recorded; false with why
// in one line when this game cannot play it (another display mode).
bool beginPlayback(const run::Record& r, std::string& why);
// The record's next event handed to the rules; false at its end or where it stopped matching its
// game (then `playbackBroken()`).
bool playNextEvent();
bool playbackOn();
bool playbackBroken();
// The played-back game is over: the rules asked for the name entry or the title, which a record
// played back never gets; nothing more of it is played.
void playbackGameOver();
bool playbackOver();
// Every event has been played.
bool playbackAtEnd();
// Whether the next event is a frame of the game timer.
bool nextIsFrame();
// The time of the next event (ms since the game began); the end's time at the end.
std::uint32_t nextEventAt();
// The playback stops; the rules play on from where it left them.
void endPlayback();

// Every event of the record at once, with the sound off; false with why when it cannot be played
// or stopped matching. The game then stands where the record left it.
bool playWholeRecord(const run::Record& r, std::string& why);
