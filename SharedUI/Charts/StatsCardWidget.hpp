#pragma once

#include <QWidget>

#include "SharedUI/Charts/StatsCard.hpp"

namespace quorvel {

// A StatsCard: paints the surface, border and title, and places the controls, the accessory and
// the content it is given (each optional but the content, all taken over as children).
class StatsCardWidget : public QWidget {
public:
    StatsCardWidget(std::string title, QWidget* content, QWidget* controls = nullptr, QWidget* accessory = nullptr,
        bool wrapsAccessory = false, QWidget* parent = nullptr);

    // Replaces the accessory (the one before is deleted); none removes it.
    void setAccessory(QWidget* accessory);
    void setTitle(std::string title);

    StatsCard card() const;
    StatsCard::Layout cardLayout(double width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::string title_;
    QWidget* content_;
    QWidget* controls_;
    QWidget* accessory_;
    bool wrapsAccessory_;
};

} // namespace quorvel
