// --help and --version: printed instead of playing, whatever else the command line holds.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/about.h"

namespace {

std::optional<std::string> asked(std::vector<std::string> args) {
    args.insert(args.begin(), "zorblix");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return informationAsked(static_cast<int>(argv.size()), argv.data());
}

TEST(About, HelpAndVersionAreAnsweredAndEverythingElsePlays) {
    struct Case {
        std::vector<std::string> args;
        const char* starts;  // null: the game is to play
    };
    const Case cases[] = {
        {{}, nullptr},
        {{"--fullscreen", "--scale", "2"}, nullptr},
        {{"--help"}, "Usage: zorblix"},
        {{"-h"}, "Usage: zorblix"},
        {{"--scale", "9", "--help"}, "Usage: zorblix"},  // a bad option does not hide the help
        {{"--version"}, "zorblix " ZORBLIX_VERSION "\n"},
        {{"--version", "--help"}, "zorblix "},
        {{"--helpme"}, nullptr},  // left to the option parser, which refuses it
    };
    for (const Case& c : cases) {
        const auto text = asked(c.args);
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
        ASSERT_EQ(text.has_value(), c.starts != nullptr);
        if (text) {
            EXPECT_EQ(text->rfind(c.starts, 0), 0u) << *text;
        }
    }
    // The help names every option the parser takes.
    const std::string help = *asked({"--help"});
    for (const char* option : {"--fullscreen", "--window", "--scale N", "--levels FILE", "--reset-levels",
                               "--import-set FILE", "--export-set NAME FILE", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // ... and fits a terminal of 80 columns.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
