#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QLocale>
#include <QWidget>

#include "Quorvel/Settings/WorkScheduleTimeRange.hpp"

class QTimeEdit;
class QToolButton;

namespace quorvel {

// One time of day of the schedule editor: hours and minutes in the given locale, limited to a
// range, beside up and down buttons that step to the next or previous half hour, on a rounded
// fill 28 points high. Only the user's typing or a step reports a minute (onMinute); setting the
// minute, the range or the locale never does.
class WorkScheduleTimeFieldWidget : public QWidget {
public:
    static constexpr int fieldHeight = 28;

    WorkScheduleTimeFieldWidget(const std::string& title, QWidget* parent = nullptr);

    int minute() const { return minute_; }
    MinuteRange range() const { return range_; }
    void setMinute(int minute);
    void setRange(MinuteRange range);
    void setTimeLocale(const QLocale& locale);

    // Steps as the up or down button does.
    void step(bool up);

    std::function<void(int minute)> onMinute;

    QTimeEdit* timeEdit() const { return edit_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void display();
    void userEdited();

    QTimeEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    int minute_ = 0;
    MinuteRange range_ { 0, 1439 };
    bool isShowing_ = false;
    std::optional<QLocale> shownLocale_; // the locale whose format and width the field has
};

} // namespace quorvel
