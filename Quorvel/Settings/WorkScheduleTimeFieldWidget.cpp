#include "Quorvel/Settings/WorkScheduleTimeFieldWidget.hpp"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Widgets/FieldBox.hpp"
#include "SharedUI/Widgets/NumberFieldClicks.hpp"

namespace quorvel {

namespace {

constexpr double cornerRadius = 6;

QTime time(int minute)
{
    return QTime(minute / 60, minute % 60);
}

QToolButton* stepButton(const char* symbol, const std::string& title, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(14, 11);
    button->setIconSize(QSize(8, 8));
    button->setIcon(SymbolIcons::icon(symbol, ColorToken::secondaryLabel));
    button->setAccessibleName(QString::fromStdString(title));
    return button;
}

} // namespace

WorkScheduleTimeFieldWidget::WorkScheduleTimeFieldWidget(const std::string& title, QWidget* parent)
    : QWidget(parent)
    , edit_(new QTimeEdit(this))
    , up_(stepButton("chevron.up", title, this))
    , down_(stepButton("chevron.down", title, this))
{
    setFixedHeight(fieldHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 2, 0);
    row->setSpacing(2);

    edit_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit_->setFrame(false);
    edit_->setFont(QtFonts::font(TextStyle::body));
    edit_->setAttribute(Qt::WA_TranslucentBackground);
    edit_->setStyleSheet("QTimeEdit { background: transparent; }");
    edit_->setKeyboardTracking(true);
    edit_->setAccessibleName(QString::fromStdString(title));
    row->addWidget(edit_);
    NumberFieldClicks::selectPartOnClick(*edit_);
    FieldBox::passClicks(*this, *edit_);

    auto* stepper = new QVBoxLayout;
    stepper->setContentsMargins(0, 0, 0, 0);
    stepper->setSpacing(0);
    stepper->addWidget(up_);
    stepper->addWidget(down_);
    row->addLayout(stepper);

    connect(edit_, &QTimeEdit::timeChanged, this, [this] { userEdited(); });
    connect(up_, &QToolButton::clicked, this, [this] { step(true); });
    connect(down_, &QToolButton::clicked, this, [this] { step(false); });
    setTimeLocale(QLocale());
    display();
}

void WorkScheduleTimeFieldWidget::setMinute(int minute)
{
    if (minute == minute_)
        return;
    minute_ = minute;
    display();
}

void WorkScheduleTimeFieldWidget::setRange(MinuteRange range)
{
    if (range == range_)
        return;
    range_ = range;
    display();
}

void WorkScheduleTimeFieldWidget::setTimeLocale(const QLocale& locale)
{
    // The time edit starts with the default locale and a format of its own, so its locale alone
    // cannot tell whether the field has been given the locale's format and width yet.
    if (shownLocale_ == locale)
        return;
    shownLocale_ = locale;
    isShowing_ = true;
    edit_->setLocale(locale);
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss")).remove(QStringLiteral(".ss"));
    edit_->setDisplayFormat(format);
    // As wide as the widest time, so that the fields of a list line up whatever they show.
    const QFontMetrics metrics(edit_->font());
    int widest = 0;
    for (const int hour : { 0, 11, 12, 23 })
        widest = std::max(widest, metrics.horizontalAdvance(locale.toString(QTime(hour, 59), format)));
    edit_->setFixedWidth(widest + 10);
    edit_->setTime(time(minute_));
    isShowing_ = false;
    updateGeometry();
}

void WorkScheduleTimeFieldWidget::step(bool up)
{
    const auto next = WorkScheduleTimeRange::stepped(minute_, up, range_);
    if (!next)
        return;
    minute_ = *next;
    display();
    if (onMinute)
        onMinute(minute_);
}

void WorkScheduleTimeFieldWidget::display()
{
    isShowing_ = true;
    const MinuteRange shown = WorkScheduleTimeRange::shownRange(minute_, range_);
    edit_->setTimeRange(time(shown.lower), time(shown.upper));
    if (edit_->time() != time(minute_))
        edit_->setTime(time(minute_));
    isShowing_ = false;
}

void WorkScheduleTimeFieldWidget::userEdited()
{
    if (isShowing_)
        return;
    const QTime value = edit_->time();
    const int minute = value.hour() * 60 + value.minute();
    if (minute == minute_)
        return;
    minute_ = minute;
    if (onMinute)
        onMinute(minute_);
}

void WorkScheduleTimeFieldWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, QtTheme::color(ColorToken::neutralFill));
}

} // namespace quorvel
