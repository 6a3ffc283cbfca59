#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Shortcuts/ShortcutAction.hpp"
#include "Quorvel/Commands/MainWindowRequests.hpp"
#include "Quorvel/MainWindow/ContentView.hpp"
#include "Quorvel/MainWindow/MainSection.hpp"

namespace quorvel {

// What the app's menus know of the key main window, built afresh from its content whenever
// anything it shows changes: the selected item, the section, whether a modal step of the window
// blocks its commands, its edit requests and the actions it performs for the menus.
struct MainWindowCommands {
    struct SelectedContext {
        ContextRecord record; // as the shown day holds it
        bool isFlagged = false;
        std::optional<std::string> returnBundleID; // the app of its work environment
    };

    struct Selection {
        enum class Kind { context, none, activity };
        Kind kind = Kind::none;
        std::optional<SelectedContext> context; // for `context`
    };

    // What the commands ask of the system.
    struct Environment {
        std::function<bool(const std::string& appID)> isInstalled;
        std::function<bool()> isRecordingEnabled;
        std::function<void()> toggleFlow;
    };

    Selection selection;
    MainSection section = MainSection::timeline;
    bool isBlocked = false;
    std::shared_ptr<ContextRenameRequest> renameRequest;
    std::shared_ptr<ContextMergeRequest> mergeRequest;
    std::shared_ptr<ContextDeleteRequest> deleteRequest;
    std::shared_ptr<ContextFlagRequest> flagRequest;
    std::shared_ptr<NewProjectRequest> newProjectRequest;
    std::function<void()> addContext;
    std::function<void()> showNow;
    std::function<void(int days)> moveDay;
    std::function<void(MainSection)> show;
    std::function<void()> copyAll;
    std::function<void()> toggleFlow;
    Environment environment;

    // The window's commands over its content and requests; the actions hold the content weakly.
    static MainWindowCommands make(const std::shared_ptr<ContentView>& content, const MainWindowRequests& requests,
        Environment environment);

    // Whether the menu command of the action may run now.
    bool isEnabled(ShortcutAction action) const;
};

} // namespace quorvel
