#pragma once
// A game left when the program ended (resume.zrun): offered at the next START, played back to
// where it was left and continued from there, paused.
#include <string>

#include "core/run_record.h"
#include "frontend/screens.h"

// The question "RESUME LEVEL n": yes plays the game on, no discards it and a new game starts.
extern const ScreenRules kResumeOfferScreen;

// START on the title: the game left to resume is offered when there is one; else a new game.
void startOrOfferResume();
// The record's game played back at once and continued, paused where it was left (Play on top);
// false with why when it cannot be, and nothing has changed.
bool resumeGame(run::Record r, std::string& why);
