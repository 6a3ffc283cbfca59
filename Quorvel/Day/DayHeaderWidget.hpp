#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "Quorvel/Day/DayNavigationControl.hpp"
#include "Quorvel/Day/DayHeader.hpp"

namespace quorvel {

class DayNavigationControlWidget;

// Draws a DayHeader: the day's date in bold and its weekday, then the navigation at a place that
// stays put from day to day. Reports its padded natural width whenever it changes.
class DayHeaderWidget : public QWidget {
public:
    DayHeaderWidget(DayNavigationControl navigation, std::function<void(double)> onContentWidthChange,
        QWidget* parent = nullptr);

    // The day shown and the calendar and language of its texts.
    void setDate(Date date, const AppCalendar& calendar, AppLanguage::Resolved language);
    void setNavigation(DayNavigationControl navigation);
    DayNavigationControlWidget* navigation() const { return navigation_; }
    double contentWidth() const { return contentWidth_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DayNavigationControlWidget* navigation_;
    std::function<void(double)> onContentWidthChange_;
    DayHeader::Title title_;
    // The samples' width, measured again only for another year, language or calendar.
    struct Samples {
        int year = 0;
        AppLanguage::Resolved language = AppLanguage::Resolved::english;
        AppCalendar calendar;
        double width = 0;
    };
    std::optional<Samples> samples_;
    double titleAreaWidth_ = 0;
    double contentWidth_ = 0;
};

} // namespace quorvel
