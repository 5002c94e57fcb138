// The key table and what tells players about it: every key it binds is named in --help and in the
// manual page's controls, the manual page names no key it lacks, the help screen shows the keys
// that never move, and every key's name reads back as the same key in any case.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/help.h"
#include "frontend/keys.h"
#include "harness.h"
#include "platform/key_names.h"
#include "shell/about.h"

namespace {

std::string manualPageControls() {
    std::ifstream in(ZORBLIX_MANUAL_PAGE);
    const std::string page((std::istreambuf_iterator<char>(in)), {});
    const size_t from = page.find(".SH CONTROLS"), to = page.find(".SH FILES");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    return from == std::string::npos || to == std::string::npos ? "" : page.substr(from, to - from);
}

std::string usage() {
    char name[] = "zorblix", help[] = "--help";
    char* argv[] = {name, help, nullptr};
    return informationAsked(2, argv).value_or("");
}

// The words of a text: what lies between blanks and punctuation, keeping the "+" of "Ctrl+Q" and
// the "-" of "d-pad".
std::set<std::string> wordsOf(const std::string& text) {
    std::set<std::string> words;
    std::string w;
    auto flush = [&] {
        while (!w.empty() && (w.back() == '-' || w.back() == '+')) w.pop_back();
        if (!w.empty()) words.insert(w);
        w.clear();
    };
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '_') w += c;
        else flush();
    }
    flush();
    return words;
}

// How people write a key the table names otherwise.
std::vector<std::string> spellings(const std::string& key) {
    static const std::map<std::string, std::vector<std::string>> other = {
        {"Alt+Return", {"Alt+Enter", "Alt+Return"}},
        {"Down", {"Down", "arrows", "arrow"}},
        {"Pad Left", {"d-pad"}},
        {"Pad Right", {"d-pad"}},
        {"Pad Up", {"d-pad"}},
        {"Pad Down", {"d-pad"}},
        {"Pad Unplugged", {"Unplugging"}},
    };
    if (const auto it = other.find(key); it != other.end()) return it->second;
    if (key.rfind("Pad ", 0) == 0) return {key.substr(4)};
    return {key};
}

TEST(KeyDocs, EveryKeyOfTheTableIsNamedInTheHelpTextAndTheManualPage) {
    const std::string manual = manualPageControls();
    struct Doc {
        const char* name;
        std::set<std::string> words;
    };
    const Doc docs[] = {{"--help", wordsOf(usage())}, {"the manual page", wordsOf(manual)}};
    for (const Doc& d : docs)
        for (const Binding& b : keyBindings()) {
            bool named = false;
            for (const std::string& s : spellings(b.key)) named = named || d.words.count(s) > 0;
            EXPECT_TRUE(named) << d.name << " does not name " << b.key;
        }
}

TEST(KeyDocs, TheManualPageNamesNoKeyTheTableLacks) {
    std::set<std::string> bound;
    for (const Binding& b : keyBindings())
        for (const std::string& s : spellings(b.key)) bound.insert(s);
    // The keys set in bold in the keys' part of the page.
    const std::string manual = manualPageControls();
    const size_t from = manual.find(".SS Keys"), to = manual.find(".SS Game controllers");
    ASSERT_NE(from, std::string::npos);
    std::istringstream lines(manual.substr(from, to - from));
    int keys = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".B ", 0) != 0 && line.rfind(".BR ", 0) != 0) continue;
        for (const std::string& w : wordsOf(line.substr(line.find(' '))))
            if (plat::keyNamed(w) || w == "Alt+Return") {
                ++keys;
                EXPECT_TRUE(bound.count(w)) << "the manual page names " << w << ", which no binding has";
            }
    }
    EXPECT_GT(keys, 10);
}

TEST(KeyDocs, TheHelpScreenShowsTheKeysThatNeverMove) {
    Harness h;
    h.start(1280, 1024);
    std::string shown;
    for (const HelpItem& item : helpLayout(1024, 768).items) shown += item.text + "\n";
    for (const char* key : {"Ctrl+Q", "F1", "F11", "Alt+Enter", "Esc"})
        EXPECT_NE(shown.find(key), std::string::npos) << key;
    // Every key that never moves has a line of its own there.
    std::set<std::string> fixed, onALine;
    for (const Binding& b : keyBindings()) {
        if (b.fixed) fixed.insert(b.key);
        if (b.helpLine >= 0) onALine.insert(b.key);
    }
    for (const std::string& key : fixed) EXPECT_TRUE(onALine.count(key)) << key;
}

// Every thing a player does by a key has at least one of its keys on a line of the F1 help.
TEST(KeyDocs, TheHelpScreenNamesAKeyForEveryActionAPlayerTakes) {
    struct Case {
        Action action;
        const char* what;
    };
    const Case cases[] = {
        {Action::SteerLeft, "steer left"},
        {Action::SteerRight, "steer right"},
        {Action::Launch, "launch"},
        {Action::Pause, "pause"},
        {Action::FullScreen, "full screen"},
        {Action::Sound, "sound"},
        {Action::Music, "music"},
        {Action::Help, "help"},
        {Action::OpenSettings, "settings"},
        {Action::Quit, "quit"},
        {Action::TryLevel, "try the level"},
        {Action::Undo, "undo"},
        {Action::Redo, "redo"},
    };
    for (const Case& c : cases) {
        bool onALine = false;
        for (const Binding& b : keyBindings()) onALine = onALine || (b.action == c.action && b.helpLine >= 0);
        EXPECT_TRUE(onALine) << c.what;
    }
}

TEST(KeyNames, EveryBoundKeyReadsBackInAnyCase) {
    for (const Binding& b : keyBindings()) {
        SCOPED_TRACE(b.key);
        const std::optional<plat::KeyPress> k = plat::keyNamed(b.key);
        ASSERT_TRUE(k.has_value());
        EXPECT_EQ(plat::keyName(*k), b.key);
        std::string lower = b.key;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::optional<plat::KeyPress> again = plat::keyNamed(lower);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(plat::keyName(*again), b.key);
    }
    for (const char* bad : {"", "+", "Ctrl+", "Hyper+Q", "Keypad 5", "AB", "Pad", "Pad Z", "Ctrl++"})
        EXPECT_FALSE(plat::keyNamed(bad).has_value()) << bad;
}

}  // namespace
