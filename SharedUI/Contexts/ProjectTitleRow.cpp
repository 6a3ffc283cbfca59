#include "SharedUI/Contexts/ProjectTitleRow.hpp"

#include <algorithm>
#include <cmath>

#include <QWidget>

namespace quorvel {

ProjectTitleRow::ProjectTitleRow(double spacing, QWidget* parent)
    : QLayout(parent)
    , spacing_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

ProjectTitleRow::~ProjectTitleRow()
{
    for (auto* item : items_)
        delete item;
}

std::vector<double> ProjectTitleRow::widths(std::optional<double> width, double spacing, const std::vector<Size>& ideals)
{
    std::vector<double> widths;
    for (const auto& ideal : ideals)
        widths.push_back(width && ideals.size() != 2 ? std::min(*width, ideal.width) : ideal.width);
    if (!width || ideals.size() != 2)
        return widths;
    const double title = ideals[0].width;
    const double badge = ideals[1].width;
    const double available = *width - spacing;
    if (title + badge <= available || (available < 0 && title + badge <= 0))
        return widths;
    // The badge gives way first, down to half of the room; then the title.
    const double room = std::max(available, 0.0);
    const double badgeWidth = std::min(badge, std::max(room / 2, room - title));
    return { room - badgeWidth, badgeWidth };
}

std::vector<Rect> ProjectTitleRow::frames(std::optional<double> width, double spacing, const std::vector<Child>& children)
{
    std::vector<Size> ideals;
    for (const auto& child : children)
        ideals.push_back(child.ideal);
    const auto childWidths = widths(width, spacing, ideals);
    std::vector<Size> sizes;
    for (std::size_t index = 0; index < children.size(); ++index)
        sizes.push_back({ childWidths[index], children[index].heightForWidth(childWidths[index]) });
    if (children.size() != 2) {
        std::vector<Rect> frames;
        for (const auto& size : sizes)
            frames.push_back({ 0, 0, size.width, size.height });
        return frames;
    }
    const double firstLine = children[0].ideal.height;
    const auto& title = sizes[0];
    const auto& badge = sizes[1];
    return {
        { 0, 0, title.width, title.height },
        { spacing + title.width, (std::min(title.height, firstLine) - badge.height) / 2, badge.width, badge.height },
    };
}

Size ProjectTitleRow::size(const std::vector<Rect>& frames)
{
    Size size;
    for (const auto& frame : frames) {
        size.width = std::max(size.width, frame.x + frame.width);
        size.height = std::max(size.height, frame.y + frame.height);
    }
    return size;
}

void ProjectTitleRow::addItem(QLayoutItem* item)
{
    items_.push_back(item);
}

int ProjectTitleRow::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem* ProjectTitleRow::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* ProjectTitleRow::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    auto* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

std::vector<ProjectTitleRow::Child> ProjectTitleRow::children() const
{
    std::vector<Child> children;
    for (auto* item : items_) {
        const QSize hint = item->sizeHint();
        children.push_back({ { static_cast<double>(hint.width()), static_cast<double>(hint.height()) },
            [item, hint](double width) {
                return item->hasHeightForWidth() ? static_cast<double>(item->heightForWidth(static_cast<int>(std::ceil(width))))
                                                 : static_cast<double>(hint.height());
            } });
    }
    return children;
}

QSize ProjectTitleRow::sizeHint() const
{
    const Size size = ProjectTitleRow::size(frames(std::nullopt, spacing_, children()));
    return { static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)) };
}

QSize ProjectTitleRow::minimumSize() const
{
    return { 0, sizeHint().height() };
}

int ProjectTitleRow::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(size(frames(width, spacing_, children())).height));
}

void ProjectTitleRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const auto placed = frames(rect.width(), spacing_, children());
    for (std::size_t index = 0; index < items_.size(); ++index) {
        const auto& frame = placed[index];
        items_[index]->setGeometry(QRectF(rect.x() + frame.x, rect.y() + frame.y, frame.width, frame.height).toRect());
    }
}

} // namespace quorvel
