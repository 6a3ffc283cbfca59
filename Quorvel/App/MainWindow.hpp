#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QMainWindow>

#include "Quorvel/App/HelperWatchdogBanner.hpp"
#include "Quorvel/MainWindowSelection.hpp"

namespace quorvel {

// One main window: 1200 x 760 with the window manager's decorations, the helper watchdog's banner
// at the top, and the content below. It registers with the main window selection when it is first
// shown, tells it when it becomes the active window, and takes the context that is pending for it
// (on first show and whenever one is asked for). Deletes itself when closed.
class MainWindow : public QMainWindow {
public:
    static constexpr int defaultWidth = 1200;
    static constexpr int defaultHeight = 760;

    MainWindow(MainWindowSelection& selection, HelperWatchdogBanner::Watchdog watchdog, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The context this window was last asked to show.
    std::optional<std::int64_t> shownContextID() const { return shownContextID_; }
    // How the selection sees this window.
    const MainWindowSelection::Window& selectionWindow() const;

protected:
    bool event(QEvent* event) override;

private:
    class SelectionWindow;

    void takePendingContext();

    MainWindowSelection& selection_;
    std::shared_ptr<SelectionWindow> selectionWindow_;
    MainWindowSelection::Listeners::Id listener_;
    bool registered_ = false;
    std::optional<std::int64_t> shownContextID_;
};

} // namespace quorvel
