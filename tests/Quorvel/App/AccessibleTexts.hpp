#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QRect>

namespace quorvel::test {

// An element of a program's window as an assistive technology finds it on the accessibility bus
// (AT-SPI): its role, the texts it reads out, and where it is on the screen.
struct AccessibleElement {
    int pid = 0;
    std::string role; // the role's name, such as "push button" or "label"
    std::string name;
    std::string description;
    std::string text; // a read-only text element's contents
    std::string typed; // an editable text element's contents
    std::string selected; // the selected part of its text; empty without a selection
    int caret = -1; // where its caret is, in characters; also in a password field, whose text reads out empty
    QRect frame; // screen coordinates
    bool isSelected = false;
    bool isFocused = false; // it has the keyboard focus
    bool isEditable = false; // it takes typing

    // The texts read out, each line on its own.
    std::vector<std::string> lines() const;
};

// The showing elements of the windows of the processes with these ids, read afresh from the
// accessibility bus of the session that DBUS_SESSION_BUS_ADDRESS names when first called (one
// session per process).
std::vector<AccessibleElement> showingElements(const std::set<int>& pids);

// Does the action of that name ("Press", "Toggle", ...) of the first showing element of these
// processes' windows that `which` picks, as assistive technology does: whether that element
// offered the action and did it.
bool doAction(const std::set<int>& pids, const std::function<bool(const AccessibleElement&)>& which,
    std::string_view action);

// Follows the element that takes the keyboard focus, as a screen reader does. A pop-up menu is
// no child of its program's windows on the accessibility bus: it is found only through its items
// as they take the focus.
class FocusFollower {
public:
    // Starts listening on the bus of the session that DBUS_SESSION_BUS_ADDRESS names.
    FocusFollower();
    FocusFollower(const FocusFollower&) = delete;
    FocusFollower& operator=(const FocusFollower&) = delete;
    ~FocusFollower();

    // The showing elements beside the element of these processes that took the focus last (the
    // items of its menu), read afresh; none before one took it.
    std::vector<AccessibleElement> focusedSiblings(const std::set<int>& pids);
    // The names of the elements of these processes that took the focus since the last call, in
    // the order they took it, as a reader announces them.
    std::vector<std::string> namesTaken(const std::set<int>& pids);

private:
    struct Listening;
    std::unique_ptr<Listening> listening_;
};

// The texts of one language's string table ("Localizable/en.json") that the other language's
// table does not hold too, as a reader recognises them in a window: a text is one when it is the
// table's text with any text in place of each placeholder.
class TableTexts {
public:
    TableTexts(const std::filesystem::path& table, const std::filesystem::path& otherTable);

    bool holds(std::string_view shown) const;

private:
    struct Pattern {
        std::vector<std::string> literals; // the pieces between placeholders, in order
    };

    std::set<std::string, std::less<>> plain_;
    std::vector<Pattern> patterns_;
};

} // namespace quorvel::test
