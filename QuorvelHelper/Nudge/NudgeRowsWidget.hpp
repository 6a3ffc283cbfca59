#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include <QStringList>
#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "QuorvelHelper/Nudge/NudgeCard.hpp"
#include "SharedUI/Contexts/ContextNameLine.hpp"
#include "SharedUI/Widgets/AccessibleLabelStandIns.hpp"

namespace quorvel {

class AccessibleStandIn;
class ContextReturnButtonWidget;

// The card's rows: their backgrounds, marks, names, subtitles and times, one return button per
// row that has somewhere to go, row clicks and hover; a press below the rows goes on to the card
// (which clears the selection and moves the window). The return buttons are made anew each time the card has been hidden. A row's marks
// tell what they are in a tooltip, and stand for themselves to assistive technology as labels
// of their own over the painted marks. Each row stands for itself to assistive technology as a
// button named after its context, selected while the row is, which a reader presses to select
// only that row, as a click does, and off screen while the list has scrolled it out of view.
class NudgeRowsWidget : public QWidget {
public:
    NudgeRowsWidget(NudgeWindowModel& model, std::function<void(std::int64_t)> onReturn,
        std::function<void(std::int64_t)> onShowDetail, std::function<AppLanguage::Resolved()> language,
        QWidget* parent = nullptr);

    // The rows to draw, and the height to fill at least.
    void setRows(const std::vector<NudgeCard::Row>& rows, double minimumHeight);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Where a row draws its name with its marks, its subtitle and its time.
    struct RowText {
        Rect line; // the name's line, from the row's leading padding to the time
        ContextNameLine name;
        QStringList subtitle; // its lines under the name's
        double timeWidth = 0;
    };
    static RowText textOf(const NudgeCard::Row& row);
    std::optional<std::int64_t> rowAt(QPointF point) const;
    void placeRowStandIns();
    void followClipping();
    // A press (of `count` clicks) on a row is the row's; elsewhere it goes on to the card.
    void takePress(QMouseEvent& event, int count);

    NudgeWindowModel& model_;
    const std::function<void(std::int64_t)> onReturn_;
    const std::function<void(std::int64_t)> onShowDetail_;
    const std::function<AppLanguage::Resolved()> language_;
    std::vector<NudgeCard::Row> rows_;
    std::map<std::int64_t, ContextReturnButtonWidget*> buttons_;
    AccessibleLabelStandIns markStandIns_ { *this };
    std::vector<AccessibleStandIn*> rowStandIns_; // children, the first ones for the rows
    int buttonsHideCount_ = -1;
    int pressCount_ = 0;
};

} // namespace quorvel
