#include "Quorvel/Sidebar/SidebarRows.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {
namespace {

struct SectionRow {
    const char* titleKey;
    const char* symbol;
    UsageEvent::Control control;
};

SectionRow sectionRow(MainSection section)
{
    switch (section) {
    case MainSection::timeline:
        return { "sectionTimeline", "calendar.day.timeline.left", UsageEvent::Control::sectionTimeline };
    case MainSection::stats:
        return { "sectionStats", "chart.bar.fill", UsageEvent::Control::sectionStats };
    }
    return { "", "", UsageEvent::Control::sectionTimeline };
}

} // namespace

SidebarRows SidebarRows::sections(MainSection selected, AppLanguage::Resolved language,
    std::function<void(UsageEvent::Control)> track, std::function<void(MainSection)> select)
{
    std::vector<Row> rows;
    for (const MainSection section : allMainSections) {
        const auto row = sectionRow(section);
        rows.push_back({ localizedString(row.titleKey, language), row.symbol, section == selected, std::nullopt,
            row.control, [select, section] { select(section); } });
    }
    return SidebarRows(std::move(rows), std::move(track));
}

SidebarRows SidebarRows::footer(const std::optional<std::string>& updateVersion, AppLanguage::Resolved language,
    std::function<void(UsageEvent::Control)> track, std::function<void()> checkForUpdates,
    std::function<void()> showSettings)
{
    std::vector<Row> rows;
    if (updateVersion)
        rows.push_back({ localizedString("sidebarUpdateAvailable", language), "arrow.up.circle", false, updateVersion,
            UsageEvent::Control::sidebarUpdate, std::move(checkForUpdates) });
    rows.push_back({ localizedString("sidebarSettings", language), "gearshape", false, std::nullopt,
        UsageEvent::Control::sidebarSettings, std::move(showSettings) });
    return SidebarRows(std::move(rows), std::move(track));
}

double SidebarRows::height() const
{
    if (rows_.empty())
        return 0;
    return static_cast<double>(rows_.size()) * rowHeight + static_cast<double>(rows_.size() - 1) * spacing;
}

Rect SidebarRows::rowFrame(std::size_t index, double width) const
{
    return { stackPadding, static_cast<double>(index) * (rowHeight + spacing), std::max(0.0, width - 2 * stackPadding),
        rowHeight };
}

std::optional<std::size_t> SidebarRows::rowAt(Point point, double width) const
{
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        const Rect frame = rowFrame(index, width);
        if (point.x >= frame.minX() && point.x < frame.maxX() && point.y >= frame.minY() && point.y < frame.maxY())
            return index;
    }
    return std::nullopt;
}

SidebarRows::Fill SidebarRows::fill(std::size_t index) const
{
    if (index < rows_.size() && rows_[index].isSelected)
        return Fill::selected;
    return hovered_ == index ? Fill::hovered : Fill::none;
}

bool SidebarRows::hover(std::optional<Point> point, double width)
{
    const auto row = point ? rowAt(*point, width) : std::nullopt;
    if (row == hovered_)
        return false;
    hovered_ = row;
    return true;
}

bool SidebarRows::click(Point point, double width)
{
    const auto row = rowAt(point, width);
    if (row)
        press(*row);
    return row.has_value();
}

void SidebarRows::press(std::size_t index)
{
    if (index >= rows_.size())
        return;
    // Copies: the action may replace these rows.
    const auto track = track_;
    const auto control = rows_[index].control;
    const auto action = rows_[index].action;
    if (track)
        track(control);
    if (action)
        action();
}

} // namespace quorvel
