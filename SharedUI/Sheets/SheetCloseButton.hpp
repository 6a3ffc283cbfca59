#pragma once

#include <functional>

#include <QAbstractButton>

#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

// The small round close button a sheet lays over its top-trailing corner: an "xmark" on a quiet
// circle of 22 points, with 12 points of room around it that take no clicks. A click inside the
// circle or the Escape key in the button's window calls the owner's action.
class SheetCloseButton : public QAbstractButton {
public:
    static constexpr int circle = 22;
    static constexpr int padding = 12;

    SheetCloseButton(std::function<void()> action, AppLanguage::Resolved language, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> action_;
};

} // namespace quorvel
