#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Quorvel/Settings/SettingsTab.hpp"

class QWidget;

namespace quorvel {

// Which settings tabs have a page, and how each page is made. Each page registers its factory
// once at start-up, before the settings window is first made; the window lists only tabs with a
// page and calls a tab's factory the first time that tab is shown, then keeps the page for the
// rest of the run. Main thread only.
//
//     SettingsPages::shared().add(SettingsTab::privacy, [] { return std::make_unique<PrivacySettingsWidget>(); });
class SettingsPages {
public:
    // Makes a tab's page; the window takes it and gives it its parent.
    using Factory = std::function<std::unique_ptr<QWidget>()>;

    static SettingsPages& shared();

    // Registers (or replaces) the page of a tab.
    void add(SettingsTab tab, Factory factory);
    bool has(SettingsTab tab) const { return factories_.contains(tab); }
    // A new page of the tab; none for a tab without a page.
    std::unique_ptr<QWidget> make(SettingsTab tab) const;
    // The sidebar's sections holding only tabs with a page; sections left empty are dropped.
    std::vector<std::vector<SettingsTab>> listed(bool hasAccountServer) const;

private:
    std::map<SettingsTab, Factory> factories_;
};

} // namespace quorvel
