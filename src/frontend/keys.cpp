// The key table, and the keys of the game's windows handed to the screens by it.
#include "frontend/keys.h"

#include <array>
#include <vector>

#include "core/settings.h"
#include "platform/app.h"
#include "platform/key_names.h"

namespace {

std::string rebindableName(int which) {
    const std::optional<std::string>& own = changeableSettings().keys[which];
    return own ? *own : kRebindableDefaults[which];
}

constexpr unsigned bit(Screen s) { return screenBit(s); }
// A binding that shares a bit with this mask is active during play; rebindKey uses the mask as
// well, to refuse keys that already do something there.
constexpr unsigned kInGame = bit(Screen::Play) | bit(Screen::TestGame);
// The screens where keys step the drawn hand. StartupTest shares these bindings but not the
// title's letters, such as S or R, which name Title alone.
constexpr unsigned kTitleHand = bit(Screen::Title) | bit(Screen::StartupTest);

// Searched in order, the first that takes a key wins: a binding naming Shift comes before the same
// key without it.
const Binding kBindings[] = {
    // Every screen.
    {.key = "Ctrl+Q", .screens = kEveryScreen, .action = Action::Quit, .fixed = true, .helpLine = 7},
    {.key = "F11",
     .screens = kEveryScreen,
     .action = Action::FullScreen,
     .anyModifier = true,
     .fixed = true,
     .helpLine = 3},
    {.key = "Alt+Return",
     .screens = kEveryScreen,
     .action = Action::FullScreen,
     .anyModifier = true,
     .fixed = true,
     .helpLine = 3},
    {.key = "Left",
     .screens = kEveryScreen,
     .action = Action::SteerLeft,
     .held = true,
     .anyModifier = true,
     .helpLine = 0,
     .rebind = 0},
    {.key = "Right",
     .screens = kEveryScreen,
     .action = Action::SteerRight,
     .held = true,
     .anyModifier = true,
     .helpLine = 0,
     .rebind = 1},
    {.key = "A",
     .screens = kEveryScreen,
     .action = Action::SteerLeft,
     .held = true,
     .anyModifier = true,
     .helpLine = 0},
    {.key = "D",
     .screens = kEveryScreen,
     .action = Action::SteerRight,
     .held = true,
     .anyModifier = true,
     .helpLine = 0},
    // The title menu.
    {.key = "S", .screens = bit(Screen::Title), .action = Action::Sound, .helpLine = 4},
    {.key = "M", .screens = bit(Screen::Title), .action = Action::Music, .helpLine = 4},
    {.key = "F1", .screens = bit(Screen::Title), .action = Action::Help, .fixed = true, .helpLine = 6},
    {.key = "Pad Back", .screens = bit(Screen::Title), .action = Action::Help},
    {.key = "L", .screens = bit(Screen::Title), .action = Action::SetList, .helpLine = 4},
    {.key = "Pad X", .screens = bit(Screen::Title), .action = Action::SetList},
    {.key = "O", .screens = bit(Screen::Title), .action = Action::OpenSettings, .helpLine = 4},
    {.key = "F2", .screens = bit(Screen::Title), .action = Action::OpenSettings, .helpLine = 4},
    {.key = "Pad Y", .screens = bit(Screen::Title), .action = Action::OpenSettings},
    {.key = "Left", .screens = kTitleHand, .action = Action::HandBack},
    {.key = "Up", .screens = kTitleHand, .action = Action::HandBack},
    {.key = "Pad Left", .screens = kTitleHand, .action = Action::HandBack},
    {.key = "Pad Up", .screens = kTitleHand, .action = Action::HandBack},
    {.key = "Right", .screens = kTitleHand, .action = Action::HandOn},
    {.key = "Down", .screens = kTitleHand, .action = Action::HandOn},
    {.key = "Pad Right", .screens = kTitleHand, .action = Action::HandOn},
    {.key = "Pad Down", .screens = kTitleHand, .action = Action::HandOn},
    {.key = "Pad A", .screens = kTitleHand, .action = Action::Press},
    {.key = "Return", .screens = kTitleHand, .action = Action::PressByHand},
    {.key = "Space", .screens = kTitleHand, .action = Action::PressByHand},
    // The list of level sets.
    {.key = "Up", .screens = bit(Screen::SetList), .action = Action::SetUp},
    {.key = "Pad Up", .screens = bit(Screen::SetList), .action = Action::SetUp},
    {.key = "Down", .screens = bit(Screen::SetList), .action = Action::SetDown},
    {.key = "Pad Down", .screens = bit(Screen::SetList), .action = Action::SetDown},
    {.key = "Return", .screens = bit(Screen::SetList), .action = Action::ChooseSet},
    {.key = "Space", .screens = bit(Screen::SetList), .action = Action::ChooseSet},
    {.key = "Pad A", .screens = bit(Screen::SetList), .action = Action::ChooseSet},
    {.key = "Escape", .screens = bit(Screen::SetList), .action = Action::CloseSetList},
    {.key = "L", .screens = bit(Screen::SetList), .action = Action::CloseSetList},
    {.key = "Pad B", .screens = bit(Screen::SetList), .action = Action::CloseSetList},
    {.key = "Pad X", .screens = bit(Screen::SetList), .action = Action::CloseSetList},
    // The demo: as a click ends it.
    {.key = "Pad A", .screens = bit(Screen::Demo), .action = Action::EndDemo},
    {.key = "Pad Start", .screens = bit(Screen::Demo), .action = Action::EndDemo},
    {.key = "Pad B", .screens = bit(Screen::Demo), .action = Action::EndDemo},
    // A game in play.
    {.key = "Space", .screens = kInGame, .action = Action::Launch, .helpLine = 1, .rebind = 2},
    {.key = "Up", .screens = kInGame, .action = Action::Launch},
    {.key = "Pad A", .screens = kInGame, .action = Action::Launch, .helpLine = 1},
    {.key = "P", .screens = kInGame, .action = Action::Pause, .helpLine = 2, .rebind = 3},
    {.key = "Escape", .screens = kInGame, .action = Action::Pause, .fixed = true, .helpLine = 2},
    {.key = "Pad Start", .screens = kInGame, .action = Action::Pause},
    {.key = "Pad B", .screens = kInGame, .action = Action::Pause},
    {.key = "Pad Unplugged", .screens = kInGame, .action = Action::Pause},
    {.key = "Pad Back", .screens = kInGame, .action = Action::PauseForHelp},
    // The pause dialog.
    {.key = "Return", .screens = bit(Screen::Paused), .action = Action::Continue},
    {.key = "Space", .screens = bit(Screen::Paused), .action = Action::Continue},
    {.key = "Escape", .screens = bit(Screen::Paused), .action = Action::Continue, .fixed = true},
    {.key = "Pad A", .screens = bit(Screen::Paused), .action = Action::Continue},
    {.key = "Pad B", .screens = bit(Screen::Paused), .action = Action::Continue},
    {.key = "Pad Start", .screens = bit(Screen::Paused), .action = Action::Continue},
    {.key = "E", .screens = bit(Screen::Paused), .action = Action::EndGame},
    {.key = "Pad X", .screens = bit(Screen::Paused), .action = Action::EndGame},
    {.key = "F1", .screens = bit(Screen::Paused), .action = Action::Help, .fixed = true},
    {.key = "Pad Back", .screens = bit(Screen::Paused), .action = Action::Help},
    // The title: watch the game behind the lit high score (the best when none is lit).
    {.key = "R", .screens = bit(Screen::Title), .action = Action::WatchReplay},
    {.key = "Pad B", .screens = bit(Screen::Title), .action = Action::WatchReplay},
    // Watching a recorded game.
    {.key = "Space", .screens = bit(Screen::Replay), .action = Action::ReplayPause},
    {.key = "Pad A", .screens = bit(Screen::Replay), .action = Action::ReplayPause},
    {.key = "Right", .screens = bit(Screen::Replay), .action = Action::Faster},
    {.key = "Pad Right", .screens = bit(Screen::Replay), .action = Action::Faster},
    {.key = "Left", .screens = bit(Screen::Replay), .action = Action::Slower},
    {.key = "Pad Left", .screens = bit(Screen::Replay), .action = Action::Slower},
    {.key = "Escape", .screens = bit(Screen::Replay), .action = Action::EndReplay, .fixed = true},
    {.key = "Pad B", .screens = bit(Screen::Replay), .action = Action::EndReplay},
    // The offer to resume the game left when the program ended.
    {.key = "Y", .screens = bit(Screen::ResumeOffer), .action = Action::Yes},
    {.key = "Return", .screens = bit(Screen::ResumeOffer), .action = Action::Yes},
    {.key = "Pad A", .screens = bit(Screen::ResumeOffer), .action = Action::Yes},
    {.key = "N", .screens = bit(Screen::ResumeOffer), .action = Action::No},
    {.key = "Escape", .screens = bit(Screen::ResumeOffer), .action = Action::No, .fixed = true},
    {.key = "Pad B", .screens = bit(Screen::ResumeOffer), .action = Action::No},
    {.key = "O", .screens = bit(Screen::Paused), .action = Action::OpenSettings},
    {.key = "F2", .screens = bit(Screen::Paused), .action = Action::OpenSettings},
    {.key = "Pad Y", .screens = bit(Screen::Paused), .action = Action::OpenSettings},
    // The settings screen.
    {.key = "Up", .screens = bit(Screen::Settings), .action = Action::EntryBack},
    {.key = "Pad Up", .screens = bit(Screen::Settings), .action = Action::EntryBack},
    {.key = "Down", .screens = bit(Screen::Settings), .action = Action::EntryOn},
    {.key = "Pad Down", .screens = bit(Screen::Settings), .action = Action::EntryOn},
    {.key = "Left", .screens = bit(Screen::Settings), .action = Action::ValueDown},
    {.key = "Pad Left", .screens = bit(Screen::Settings), .action = Action::ValueDown},
    {.key = "Right", .screens = bit(Screen::Settings), .action = Action::ValueUp},
    {.key = "Pad Right", .screens = bit(Screen::Settings), .action = Action::ValueUp},
    {.key = "Return", .screens = bit(Screen::Settings), .action = Action::Choose},
    {.key = "Space", .screens = bit(Screen::Settings), .action = Action::Choose},
    {.key = "Pad A", .screens = bit(Screen::Settings), .action = Action::Choose},
    {.key = "Escape", .screens = bit(Screen::Settings), .action = Action::LeaveSettings, .fixed = true},
    {.key = "Pad B", .screens = bit(Screen::Settings), .action = Action::LeaveSettings},
    // The name entry; the other keys type what they show.
    {.key = "Left", .screens = bit(Screen::NameEntry), .action = Action::GlyphBack},
    {.key = "Pad Left", .screens = bit(Screen::NameEntry), .action = Action::GlyphBack},
    {.key = "Right", .screens = bit(Screen::NameEntry), .action = Action::GlyphOn},
    {.key = "Pad Right", .screens = bit(Screen::NameEntry), .action = Action::GlyphOn},
    {.key = "Pad A", .screens = bit(Screen::NameEntry), .action = Action::TypeGlyph},
    {.key = "Backspace", .screens = bit(Screen::NameEntry), .action = Action::RubOut},
    {.key = "Pad B", .screens = bit(Screen::NameEntry), .action = Action::RubOut},
    {.key = "Return", .screens = bit(Screen::NameEntry), .action = Action::EndName},
    {.key = "Pad Start", .screens = bit(Screen::NameEntry), .action = Action::EndName},
    // The level editor.
    {.key = "F5", .screens = bit(Screen::Editor), .action = Action::TryLevel, .helpLine = 5},
    {.key = "Escape", .screens = bit(Screen::Editor), .action = Action::CloseEditor, .fixed = true},
    {.key = "Ctrl+Shift+Z", .screens = bit(Screen::Editor), .action = Action::Redo},
    {.key = "Ctrl+Z", .screens = bit(Screen::Editor), .action = Action::Undo, .helpLine = 5},
    {.key = "Ctrl+Y", .screens = bit(Screen::Editor), .action = Action::Redo, .helpLine = 5},
    // The editor's set names: typed, or picked glyph by glyph with a controller.
    {.key = "Pad X", .screens = bit(Screen::Editor), .action = Action::NewSet},
    {.key = "Pad Left", .screens = bit(Screen::Editor), .action = Action::GlyphBack},
    {.key = "Pad Right", .screens = bit(Screen::Editor), .action = Action::GlyphOn},
    {.key = "Pad A", .screens = bit(Screen::Editor), .action = Action::TypeGlyph},
    {.key = "Pad B", .screens = bit(Screen::Editor), .action = Action::RubOut},
    {.key = "Backspace", .screens = bit(Screen::Editor), .action = Action::RubOut},
    {.key = "Pad Start", .screens = bit(Screen::Editor), .action = Action::EndName},
    {.key = "Return", .screens = bit(Screen::Editor), .action = Action::EndName},
};

// The table's keys as keys, read from their names again whenever the player's own change.
const std::vector<plat::KeyPress>& boundKeys() {
    // keys[i] is the key of kBindings[i], and the callers walk both by the same index, so the two
    // must stay equal in length and order. The reference is to one static list, refilled in place
    // after a change of the player's keys, so what was read from it earlier may then be out of
    // date.
    static std::vector<plat::KeyPress> keys;
    static std::vector<std::string> readFrom;
    std::vector<std::string> now;
    for (int i = 0; i < kRebindableKeys; ++i) now.push_back(rebindableName(i));
    // Only the few changeable names are compared on each call; the whole table is parsed again
    // when one of them differs from the last reading.
    if (keys.empty() || now != readFrom) {
        keys.clear();
        // A name that cannot be read gets a default KeyPress rather than being left out, since
        // skipping it would shift each later key onto the wrong binding.
        for (const Binding& b : kBindings) keys.push_back(plat::keyNamed(boundKeyName(b)).value_or(plat::KeyPress{}));
        readFrom = std::move(now);
    }
    return keys;
}

// These four have the same Key value on the keyboard and on a controller, so takes also compares
// the pad flag for them: "Left" steers, "Pad Left" does not.
bool isDirection(plat::Key k) {
    return k == plat::Key::Left || k == plat::Key::Right || k == plat::Key::Up || k == plat::Key::Down;
}

bool takes(const Binding& b, const plat::KeyPress& want, const plat::KeyPress& k) {
    if (want.key == plat::Key::Character) {
        // A held letter is matched by k.place, whatever character the press gave, and other
        // letters by the character itself. This goes for a letter the player sets for steering
        // too, since held belongs to the binding and not to the key.
        if (b.held ? k.place != want.character : k.key != want.key || k.character != want.character) return false;
    } else if (k.key != want.key || (isDirection(want.key) && k.pad != want.pad)) {
        return false;
    }
    // Ctrl has to agree both ways unless the binding allows any modifier, while Shift and Alt are
    // only asked for when named. So Shift+F5 still tries the level and Ctrl+F5 does not. It also
    // means that Alt+Return fits a plain Return binding, so the order of kBindings decides between
    // the two.
    if (want.ctrl && !k.ctrl) return false;
    if (!want.ctrl && k.ctrl && !b.anyModifier) return false;
    return (!want.shift || k.shift) && (!want.alt || k.alt);
}

// Anything but SteerLeft counts as right, so this is for held bindings only, whose actions are the
// two steering ones.
int wayOf(Action a) { return a == Action::SteerLeft ? -1 : 1; }

}  // namespace

std::span<const Binding> keyBindings() { return kBindings; }

// For a changeable binding the name comes from the settings or kRebindableDefaults, and the key
// written in its table line is not used; a new default therefore belongs in kRebindableDefaults.
std::string boundKeyName(const Binding& b) { return b.rebind >= 0 ? rebindableName(b.rebind) : b.key; }

// Gives the changeable key number `which` the key k. Returns an empty string, or the reason for a
// refusal with no key changed. swapped may be null; otherwise it gets the number of the key that
// was exchanged, or -1. All checks come before the first write to the settings.
std::string rebindKey(int which, const plat::KeyPress& k, int* swapped) {
    if (swapped) *swapped = -1;
    if (which < 0 || which >= kRebindableKeys) return "no such key to set";
    const std::string name = plat::keyName(k);
    if (name.empty() || k.pad) return "that key cannot be set here";
    if (k.ctrl || k.alt || k.shift) return "keys with Ctrl, Shift or Alt cannot be set";
    const std::vector<plat::KeyPress>& keys = boundKeys();
    // The search does not stop at the first match, because a key can be free on one screen and
    // refused on another: Escape first matches the list of level sets, which lets it pass, and
    // then the fixed pause binding.
    for (size_t i = 0; i < keys.size(); ++i) {
        const Binding& b = kBindings[i];
        if (!takes(b, keys[i], k)) continue;
        if (b.fixed) return name + " stays as it is";
        // What a key does in play besides the four: the player would lose it without a word.
        if (b.rebind < 0 && (b.screens & kInGame) && b.screens != kEveryScreen) return name + " is taken in play";
        // The test above leaves out bindings of every screen, so that A or D gets this answer. The
        // four changeable lines have a rebind of 0 or more and pass, because a clash with one of
        // them is settled by the exchange below.
        if (b.rebind < 0 && b.held) return name + " already steers";
    }
    Settings& s = changeableSettings();
    // The key that already has this name takes over the old key of `which`, so the two do not end
    // up sharing one. With left on Left and launch on Space, setting left to Space puts launch on
    // Left. This must run before s.keys[which] is written, while rebindableName(which) still gives
    // the old key.
    for (int other = 0; other < kRebindableKeys; ++other) {
        if (other == which || rebindableName(other) != name) continue;
        s.keys[other] = rebindableName(which);
        if (swapped) *swapped = other;
    }
    s.keys[which] = name;
    return "";
}

// The first binding of this screen that takes the press decides. Held bindings are skipped, so
// Left on the title passes its steering line and reaches HandBack, and on the demo, where nothing
// else uses it, gives Action::None.
Action actionOf(Screen screen, const plat::KeyPress& k) {
    const std::vector<plat::KeyPress>& keys = boundKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const Binding& b = kBindings[i];
        if (!b.held && (b.screens & screenBit(screen)) && takes(b, keys[i], k)) return b.action;
    }
    return Action::None;
}

// Keys come in table order, which is the order the help prints them, so the table also has to suit
// the help's words: S, M, L for sound, music, sets.
std::vector<std::string> helpLineKeys(int line) {
    std::vector<std::string> out;
    for (const Binding& b : kBindings)
        if (b.helpLine == line) out.push_back(boundKeyName(b));
    return out;
}

bool controllerUsedLast() { return screens().controllerLast(); }
void noteMouseUsed() { screens().controllerLast() = false; }

// Handles one key press in three steps: it notes which kind of device was used, records steering,
// then runs the action or passes the key to the screen. A screen given in `shows` gets the press
// instead of the game window's own.
void handleKeyDown(const plat::KeyPress& k, std::optional<Screen> shows) {
    // An unplugged controller is no sign of one in hand.
    if (k.key != plat::Key::PadGone) screens().controllerLast() = k.pad;
    const std::vector<plat::KeyPress>& keys = boundKeys();
    // A press that carries its own time is recorded at that time; 0 stands for none, and the
    // current ticks are used.
    const std::uint64_t at = k.at ? k.at : plat::app().ticks();
    // Steering is recorded on every screen and does not use the key up: Left on the title is noted
    // here and still steps the hand below.
    for (size_t i = 0; i < keys.size(); ++i)
        if (kBindings[i].held && takes(kBindings[i], keys[i], k))
            screens().steeringKeys().press(wayOf(kBindings[i].action), at);
    const Screen screen = shows.value_or(screens().inGameWindow());
    switch (actionOf(screen, k)) {
        case Action::Quit: screens().quit(); return;
        case Action::FullScreen: plat::app().backend().toggleFullscreen(); return;
        // Only quitting and full screen are carried out here. Other presses, even those with no
        // action, go on as the raw key, since the help closes on keys the table does not give it;
        // a screen such as the demo calls actionOf again in its own handler. A screen without a
        // key handler ignores the press.
        default:
            if (const auto key = screens().rulesOf(screen).key) key(k);
            return;
    }
}

// Only steering needs releases, so no screen's rules are consulted here.
void handleKeyUp(const plat::KeyPress& k) {
    const std::vector<plat::KeyPress>& keys = boundKeys();
    const std::uint64_t at = k.at ? k.at : plat::app().ticks();
    // The release has to match as the press did. Held bindings all set anyModifier, so Left
    // pressed alone and let go with Ctrl down is still released.
    for (size_t i = 0; i < keys.size(); ++i)
        if (kBindings[i].held && takes(kBindings[i], keys[i], k))
            screens().steeringKeys().release(wayOf(kBindings[i].action), at);
}

// Asks the backend for the state of the keys at this moment instead of reading the recorded
// presses; one held binding in either direction is enough.
bool steeringKeyDown() {
    const std::vector<plat::KeyPress>& keys = boundKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (kBindings[i].held && plat::app().backend().keyIsDown(keys[i])) return true;
    return false;
}
