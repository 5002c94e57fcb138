#pragma once
// What --help and --version print.
#include <optional>
#include <string>

// What --help or --version ask to be printed (the first of them on the command line wins), or
// nothing when the command line asks to play.
std::optional<std::string> informationAsked(int argc, char** argv);
