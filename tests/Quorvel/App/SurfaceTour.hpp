#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorvel::test {

// Every window, page, sheet, alert, popover and menu of the two windowed programs, each with the
// way a user opens it in the staged program and what the window it is may do: the desktop tests
// of the keys, the typing and the focus marks walk this one table, so that a surface added to it
// is checked by all of them.

// How the app is started for a surface.
enum class TourStart {
    pastFirstRun, // the main window comes at once
    firstRun, // onboarding shows instead of the main window
    recording, // the helper records, with its item in the tray
    recordingWithNudge, // the helper records and shows the nudge card at all times
    unreadableStore, // the store file holds no database
    withoutAccessibility, // the session's accessibility is off, which the helper's grant follows: the tour
                          // walks the surface by keys, and finds no element on the bus
    accountServer, // an account server on the loopback address, with the account "kim@example.com", "password1"
    signedIn, // the same, signed in: its session in the keyring, as a sign-in left it
};

// One step of the way to a surface, as a user takes it, in the window that is in front.
struct TourStep {
    enum class Kind {
        keys, // `what`: xdotool key names, pressed one after the other ("ctrl+comma", "Down Return")
        click, // `what`: an element's accessible name (a button, a menu bar's title, a page's row)
        rightClick, // `what`: the element to right-click
        hover, // `what`: the element to rest the pointer on (what shows under the pointer comes)
        monitorHotKey, // the context monitor's hot key, pressed until the helper takes it
        trayItem, // `what`: the label of the item of the helper's tray menu chosen, as a click does
    };
    Kind kind;
    std::string what;
    bool last = false; // the last element of that name, further down the window, not the first
};

// What a key does where the surface has the keyboard.
enum class KeyEffect {
    nothing, // every window stays as it was
    closes, // the surface goes; what it belongs to stays
    minimises, // its window is minimised
};

struct Surface {
    enum class Program { app, helper };
    enum class Kind { window, page, sheet, alert, popover, menu };

    std::string name; // a test parameter's name: letters and digits
    Program program;
    Kind kind;
    TourStart start = TourStart::pastFirstRun;
    std::vector<std::string> arguments; // the app's launch arguments
    std::vector<TourStep> open;
    std::string title; // the title its window shows once open; empty for a window more of the program
    std::string shows; // for a surface inside its window: an element's name that shows once it is open
    KeyEffect escape;
    KeyEffect ctrlW;
    KeyEffect ctrlM;
    bool takesKeyboard = true; // false for a card or panel that does not become the window in front
};

const std::vector<Surface>& tourSurfaces();

// The row's name, for a failure's message.
inline std::ostream& operator<<(std::ostream& stream, const Surface& surface) { return stream << surface.name; }

} // namespace quorvel::test
