#pragma once

#include <memory>
#include <vector>

#include <QLayout>

#include "SharedUI/Charts/StatsCardRow.hpp"

namespace quorvel {

// A StatsCardRow as a Qt layout: the cards side by side in equal columns, or stacked, as the row
// decides for the width it gets.
class StatsCardRowLayout : public QLayout {
public:
    explicit StatsCardRowLayout(StatsCardRow row = {}, QWidget* parent = nullptr);
    ~StatsCardRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<StatsCardRow::Card> cards() const;

    StatsCardRow row_;
    std::vector<std::unique_ptr<QLayoutItem>> items_;
};

} // namespace quorvel
