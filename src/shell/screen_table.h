#pragma once
// Every screen of the game, one row each.
#include <span>

#include "frontend/screens.h"

std::span<const ScreenRules* const> screenTable();
