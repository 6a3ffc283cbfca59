#include "Quorvel/Settings/SettingsPages.hpp"

#include <algorithm>

#include <QWidget>

namespace quorvel {

SettingsPages& SettingsPages::shared()
{
    static SettingsPages pages;
    return pages;
}

void SettingsPages::add(SettingsTab tab, Factory factory)
{
    factories_.insert_or_assign(tab, std::move(factory));
}

std::unique_ptr<QWidget> SettingsPages::make(SettingsTab tab) const
{
    const auto found = factories_.find(tab);
    return found == factories_.end() ? nullptr : found->second();
}

std::vector<std::vector<SettingsTab>> SettingsPages::listed(bool hasAccountServer) const
{
    auto sections = SettingsTabs::sections(hasAccountServer);
    for (auto& section : sections)
        std::erase_if(section, [this](SettingsTab tab) { return !has(tab); });
    std::erase_if(sections, [](const auto& section) { return section.empty(); });
    return sections;
}

} // namespace quorvel
