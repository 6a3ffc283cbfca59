#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NotificationCenter.hpp"

class QApplication;

namespace quorvel {

// The Qt application of a windowed program of the installation. The desktop knows the program's
// windows by the bundle identifier (the desktop file name and both parts of WM_CLASS); a window
// that shows without a title of its own is titled with the bundle's name ("CFBundleName"), never
// with the identifier, and the application is named with the bundle's name too (the title of a
// tray item). Every window carries the app's own icon and follows the app language
// (QtLanguage); Ctrl+Q quits from any of them where the program has a quit command (QuitCommand),
// and Ctrl+W closes and Ctrl+M minimises any but a dialog that its hints let be closed and
// minimised (WindowCloseCommand, WindowMinimizeCommand). The main executor posts to its event
// loop; the bundle's string tables and icons are in use, and other apps' icons come from their
// desktop entries (IconImages). Closing the window does not quit.
class ProgramApplication {
public:
    // `fallbackName` stands for the program's path when the system gave none.
    ProgramApplication(int argc, char** argv, std::string_view fallbackName);
    ~ProgramApplication();
    ProgramApplication(const ProgramApplication&) = delete;
    ProgramApplication& operator=(const ProgramApplication&) = delete;

    QApplication& application() { return *application_; }

    // Runs the event loop until the program quits and answers its status. Once the loop has
    // ended, work handed to the main executor is dropped: destroying the events still queued (a
    // store read's resumption, say) may hand it more, and posting while the application is torn
    // down would deadlock on Qt's event list. Other threads (the bus, the store's workers) may
    // still post after the application is gone; that work is dropped too.
    int exec();

private:
    class WindowSetup;
    struct EventLoopGate;

    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    int argc_ = 0;
    std::shared_ptr<EventLoopGate> gate_; // shared with the main executor, which outlives this object
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<WindowSetup> windowSetup_;
    NotificationObserver languageObserver_; // settings changes, which may change the app language
};

} // namespace quorvel
