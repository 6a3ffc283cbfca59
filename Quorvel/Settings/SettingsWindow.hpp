#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Settings/SettingsSelection.hpp"

class QListWidget;
class QStackedWidget;

namespace quorvel {

class SettingsPages;

// The app's one settings window: 900 x 680, neither resizable nor minimizable, with a sidebar of
// the tabs that have a page and, beside it, the page of the selected tab. Closing only hides it;
// the selection and every page built so far live as long as the window. A page is built the first
// time its tab shows and only hidden and shown afterwards. The window's title is the tab's.
// Main thread only.
class SettingsWindow : public QWidget {
public:
    static constexpr int width = 900;
    static constexpr int height = 680;
    static constexpr int sidebarWidth = 210;

    struct Environment {
        const SettingsPages* pages;
        bool hasAccountServer;
        std::function<AppLanguage::Resolved()> language;
    };

    explicit SettingsWindow(Environment environment, QWidget* parent = nullptr);

    // Renders the glyphs of every tab's tile for the main screen's scale (2 without a screen) on
    // the worker pool, so that building the window later does not. Main thread.
    static boost::asio::awaitable<void> prewarmTiles(bool hasAccountServer);
    ~SettingsWindow() override;

    SettingsSelection& selection() { return selection_; }
    // Shows the window, also when it was minimised, and brings it to the front; the first time
    // centred on its screen.
    void open();

    // The tab whose page shows; none until a page has been shown.
    std::optional<SettingsTab> shownTab() const { return shown_; }
    // The page of a tab built so far, else null.
    QWidget* page(SettingsTab tab) const;
    QListWidget& sidebar() { return *sidebar_; }
    // The tabs as the sidebar lists them, in sections.
    const std::vector<std::vector<SettingsTab>>& sections() const { return sections_; }

private:
    void fillSidebar();
    void followSelection();
    void show(SettingsTab tab);
    void showTexts();

    Environment environment_;
    SettingsSelection selection_ = makeSettingsSelection();
    std::vector<std::vector<SettingsTab>> sections_;
    QListWidget* sidebar_;
    QStackedWidget* host_;
    std::map<SettingsTab, QWidget*> pages_; // owned by host_
    std::optional<SettingsTab> shown_;
    bool isSelectingRow_ = false;
    bool hasOpened_ = false;
    ChangeCallbacks::Id selectionListener_;
};

} // namespace quorvel
