#include "QuorvelHelper/Nudge/NudgeCard.hpp"

#include <algorithm>

#include "AppSupport/NudgeWindowPolicy.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "SharedUI/ContextEditing/ContextPinTexts.hpp"
#include "SharedUI/FlowBar/ScheduleTexts.hpp"

namespace quorvel {

namespace {

const char* titleKey(std::optional<NudgeWindowPolicy::ReturnReason> reason)
{
    if (!reason)
        return "nudgeWindowTitle";
    return *reason == NudgeWindowPolicy::ReturnReason::desk ? "nudgeWindowTitleDesk" : "nudgeWindowTitleContextClose";
}

bool showsDetectedMark(const ContextRecord& context)
{
    return context.isDetected && !context.isNameSetByUser;
}

} // namespace

NudgeCard::NudgeCard(const NudgeWindowModel& model, const Inputs& inputs)
{
    const auto language = inputs.language;
    const auto& contexts = model.contexts();
    const auto& selection = model.selection();

    header_.title = localizedString(titleKey(model.returnReason()), language);
    header_.count = std::to_string(contexts.size());
    if (static_cast<std::size_t>(std::max(model.budget(), 0)) < contexts.size())
        header_.overBudget = localizedString("nudgeWindowOverBudget", language);
    header_.buttonsEnabled = !selection.empty();
    header_.closeTitle = localizedString("contextCloseAction", language);
    std::vector<bool> pinnedStates;
    for (const auto& context : contexts)
        if (selection.contains(context.id))
            pinnedStates.push_back(context.isPinned);
    header_.pinAction = pinAction(pinnedStates);
    const bool unpins = header_.pinAction == PinAction::unpin;
    header_.pinSymbol = unpins ? "pin.slash" : "pin";
    header_.pinTitle = contextPinActionTitle(unpins, language);
    header_.pinHelp = contextPinHelpText(unpins, language);

    const auto currentID = model.current() ? std::optional(model.current()->id) : std::nullopt;
    double y = 0;
    for (const auto& context : contexts) {
        Row row;
        row.id = context.id;
        row.name = context.name;
        const std::string& subtitle = context.latest.empty() ? context.about : context.latest;
        if (!subtitle.empty())
            row.subtitle = "→ " + subtitle;
        row.time = NudgeWindowPolicy::timeAgoText(context.lastActivityAt, inputs.now, currentID == context.id, language);
        row.showsDetectedMark = showsDetectedMark(context);
        row.showsPinnedMark = context.isPinned;
        row.isSelected = selection.contains(context.id);
        row.isHovered = model.hoveredID() == context.id;
        if (const auto found = model.environments().find(context.id); found != model.environments().end()
            && inputs.appExists && inputs.appExists(found->second.bundleID))
            row.returnBundleID = found->second.bundleID;
        if (row.isSelected) {
            row.fill = ColorToken::accent;
            row.fillOpacity = row.isHovered ? 0.28 : 0.22;
        } else if (row.isHovered) {
            row.fillOpacity = 0.07;
        }
        row.frame = { 0, y, 0, rowHeight };
        y += rowHeight + rowSpacing;
        rows_.push_back(std::move(row));
    }

    if (const auto& current = model.current(); current && current->productivity == ContextProductivity::unproductive) {
        Section section;
        section.id = current->id;
        section.name = current->name;
        section.showsDetectedMark = showsDetectedMark(*current);
        section.badge = title(ContextProductivity::unproductive, language);
        section.markProductiveTitle = localizedString("nudgeWindowMarkProductive", language);
        section.snoozeTitle = localizedString("nudgeWindowSnooze", language);
        section.snoozeLabel = localizedString("nudgeWindowSnoozeDuration", language);
        for (const int minutes : ContextSettings::snoozeChoices)
            section.snoozeOptions.emplace_back(minutes, ScheduleTexts::minutesDurationText(minutes, language));
        section.snoozeSelection = snoozeSelection(inputs.storedSnoozeMinutes);
        const auto measure = [&](const std::string& text) {
            return inputs.measure ? inputs.measure(text, TextStyle::body) : 7.0 * static_cast<double>(text.size());
        };
        markProductiveWidth_ = measure(section.markProductiveTitle) + 24;
        snoozeWidth_ = measure(section.snoozeTitle) + 24;
        for (const auto& [minutes, text] : section.snoozeOptions)
            snoozePickerWidth_ = std::max(snoozePickerWidth_, measure(text) + 34);
        section_ = std::move(section);
    }

    const double sectionSpace = section_ ? spacing + sectionHeight : 0;
    const double listTop = padding + headerHeight + spacing;
    double cardWidth = width;
    double listHeight = rowsHeight();
    if (model.fillsWindow()) {
        listMode_ = ListMode::filling;
        const Size offered = inputs.offered.value_or(Size { width, listTop + listHeight + sectionSpace + padding });
        cardWidth = offered.width;
        listHeight = std::max(0.0, offered.height - listTop - sectionSpace - padding);
    } else if (rows_.size() >= static_cast<std::size_t>(scrollingRowCount)) {
        listMode_ = ListMode::scrolling;
        listHeight = scrollHeight;
    }
    listFrame_ = { padding, listTop, cardWidth - 2 * padding, listHeight };
    for (auto& row : rows_)
        row.frame.width = listFrame_.width;
    size_ = { cardWidth, listTop + listHeight + sectionSpace + padding };
    if (model.fillsWindow() && inputs.offered)
        size_ = *inputs.offered;
}

double NudgeCard::rowsHeight() const
{
    if (rows_.empty())
        return 0;
    return static_cast<double>(rows_.size()) * (rowHeight + rowSpacing) - rowSpacing;
}

Rect NudgeCard::headerFrame() const
{
    return { padding, padding, size_.width - 2 * padding, headerHeight };
}

Rect NudgeCard::pinButtonFrame() const
{
    const Rect header = headerFrame();
    const double top = header.y + 4 + (header.height - 4 - headerButtonSide) / 2;
    return { header.maxX() - 4 - headerButtonSide, top, headerButtonSide, headerButtonSide };
}

Rect NudgeCard::closeButtonFrame() const
{
    Rect frame = pinButtonFrame();
    frame.x -= headerButtonSide + spacing;
    return frame;
}

Rect NudgeCard::sectionFrame() const
{
    if (!section_)
        return Rect::null();
    return { 0, listFrame_.maxY() + spacing, size_.width, sectionHeight };
}

Rect NudgeCard::sectionInfoFrame() const
{
    if (!section_)
        return Rect::null();
    const Rect frame = sectionFrame();
    return { frame.x + sectionInset, frame.y + 2 + 1 + sectionSpacing, frame.width - 2 * sectionInset, sectionInfoHeight };
}

Rect NudgeCard::sectionControlFrame(SectionControl control) const
{
    if (!section_)
        return Rect::null();
    const Rect info = sectionInfoFrame();
    const double y = info.maxY() + sectionSpacing;
    switch (control) {
    case SectionControl::markProductive:
        return { info.x, y, markProductiveWidth_, sectionControlHeight };
    case SectionControl::snooze:
        return { info.maxX() - snoozeWidth_, y, snoozeWidth_, sectionControlHeight };
    case SectionControl::snoozePicker:
        return { info.maxX() - snoozeWidth_ - spacing - snoozePickerWidth_, y, snoozePickerWidth_, sectionControlHeight };
    }
    return Rect::null();
}

NudgeCard::RowClick NudgeCard::rowClick(const std::optional<CurrentClick::Click>& click)
{
    if (click && click->button == CurrentClick::Click::Button::left && click->count > 1)
        return RowClick::showDetail;
    if (click && click->commandModifier)
        return RowClick::toggle;
    return RowClick::selectOnly;
}

void NudgeCard::clickRow(NudgeWindowModel& model, ContextID id, const std::function<void(ContextID)>& showDetail)
{
    if (model.isClosing())
        return;
    switch (rowClick(CurrentClick::current())) {
    case RowClick::showDetail:
        if (showDetail)
            showDetail(id);
        break;
    case RowClick::toggle:
        model.toggleSelection(id);
        break;
    case RowClick::selectOnly:
        model.setSelection({ id });
        break;
    }
}

int NudgeCard::snoozeSelection(std::int64_t stored)
{
    return ContextSettings::snoozeMinutes(stored);
}

std::string NudgeCard::accessibleDescription() const
{
    std::vector<std::string> lines;
    if (header_.overBudget)
        lines.push_back(*header_.overBudget);
    for (const auto& row : rows_)
        lines.push_back(row.name + " \u00B7 " + row.time);
    if (section_)
        lines.push_back(section_->name + " \u00B7 " + section_->badge);
    std::string text;
    for (const auto& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace quorvel
