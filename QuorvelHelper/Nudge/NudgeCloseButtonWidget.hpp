#pragma once

#include <functional>

#include <QAbstractButton>

#include "ContextCore/Text/AppLanguage.hpp"
#include "QuorvelHelper/Nudge/NudgeWindowModel.hpp"

namespace quorvel {

// The small round close button at the card's top-left corner: an "xmark" on a disc with a thin
// border. Tells the model while the pointer is over it and takes no click while the card closes.
// Its title follows the app language. A button for assistive technology too, which presses it.
class NudgeCloseButtonWidget : public QAbstractButton {
public:
    static constexpr int side = 20;

    NudgeCloseButtonWidget(NudgeWindowModel& model, std::function<void()> onClose,
        std::function<AppLanguage::Resolved()> language, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    NudgeWindowModel& model_;
};

} // namespace quorvel
