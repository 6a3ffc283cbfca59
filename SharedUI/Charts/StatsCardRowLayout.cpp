#include "SharedUI/Charts/StatsCardRowLayout.hpp"

#include <cmath>

#include <QWidget>

namespace quorvel {

StatsCardRowLayout::StatsCardRowLayout(StatsCardRow row, QWidget* parent)
    : QLayout(parent)
    , row_(row)
{
    setContentsMargins(0, 0, 0, 0);
}

StatsCardRowLayout::~StatsCardRowLayout() = default;

void StatsCardRowLayout::addItem(QLayoutItem* item)
{
    items_.emplace_back(item);
}

int StatsCardRowLayout::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem* StatsCardRowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

QLayoutItem* StatsCardRowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)].release();
    items_.erase(items_.begin() + index);
    return item;
}

std::vector<StatsCardRow::Card> StatsCardRowLayout::cards() const
{
    std::vector<StatsCardRow::Card> result;
    for (const auto& item : items_) {
        QLayoutItem* card = item.get();
        result.push_back({ [card] {
                              const QSize hint = card->sizeHint();
                              return Size { static_cast<double>(hint.width()), static_cast<double>(hint.height()) };
                          },
            [card](double width) {
                const int rounded = static_cast<int>(std::floor(width));
                return static_cast<double>(card->hasHeightForWidth() ? card->heightForWidth(rounded) : card->sizeHint().height());
            } });
    }
    return result;
}

QSize StatsCardRowLayout::sizeHint() const
{
    const Size size = row_.size(std::nullopt, cards());
    return { static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)) };
}

QSize StatsCardRowLayout::minimumSize() const
{
    return { 0, 0 };
}

int StatsCardRowLayout::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(row_.size(static_cast<double>(width), cards()).height));
}

void StatsCardRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const auto frames = row_.place({ static_cast<double>(rect.x()), static_cast<double>(rect.y()),
                                       static_cast<double>(rect.width()), static_cast<double>(rect.height()) },
        cards());
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const Rect& frame = frames[index];
        items_[index]->setGeometry(QRectF(frame.x, frame.y, frame.width, frame.height).toAlignedRect());
    }
}

} // namespace quorvel
