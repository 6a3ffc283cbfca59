#include "Quorvel/Settings/WorkScheduleEditorSheet.hpp"

#include <algorithm>
#include <tuple>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Settings/WorkScheduleTimeFieldWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

constexpr int rowHeight = 28;
constexpr int breakIndent = 20;

QToolButton* iconButton(const std::string& title, const char* symbol)
{
    auto* button = new QToolButton; // owned by the layout it is added to
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setIcon(SymbolIcons::icon(symbol, ColorToken::secondaryLabel));
    button->setToolTip(QString::fromStdString(title));
    button->setAccessibleName(QString::fromStdString(title));
    return button;
}

QLabel* secondaryLabel(const std::string& text)
{
    auto* label = new QLabel; // owned by the layout it is added to
    label->setTextFormat(Qt::PlainText);
    label->setFont(QtFonts::font(TextStyle::body));
    label->setText(QString::fromStdString(text));
    QtTheme::setColor(*label, QPalette::WindowText, ColorToken::secondaryLabel);
    return label;
}

} // namespace

// The scrolling list: as tall as its rows up to the limit.
class WorkScheduleEditorSheet::List : public QScrollArea {
public:
    List()
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
    }

    QSize sizeHint() const override
    {
        const int rows = widget() ? widget()->sizeHint().height() : 0;
        return { static_cast<int>(DialogSheet::points(DialogSheet::Width::wide)), std::min(rows, maximumListHeight) };
    }
};

WorkScheduleEditorSheet::WorkScheduleEditorSheet(const WorkSchedule& stored, Environment environment, QWidget* parent)
    : DialogSheetWidget(makeSheet(this, environment.language), std::make_unique<List>(), parent)
    , model_(std::make_unique<WorkScheduleEditor>(stored, environment.store))
    , list_(static_cast<List*>(content()))
    , environment_(std::move(environment))
{
    model_->listeners().add([this] { modelChanged(); });
    rebuild();
}

WorkScheduleEditorSheet::~WorkScheduleEditorSheet() = default;

DialogSheet WorkScheduleEditorSheet::makeSheet(WorkScheduleEditorSheet* sheet, AppLanguage::Resolved language)
{
    return DialogSheet(localizedString("workScheduleTitle", language), std::nullopt, DialogSheet::Width::wide,
        {
            { localizedString("commonCancel", language), DialogButton::Role::cancel, false, false, [sheet] { sheet->reject(); } },
            { localizedString("commonDone", language), DialogButton::Role::primary, false, false,
                [sheet] {
                    sheet->model_->save();
                    sheet->accept();
                } },
        });
}

WorkScheduleEditorSheet::Shape WorkScheduleEditorSheet::shape() const
{
    Shape shape { model_->rows(environment_.firstWeekday), {} };
    for (const auto& day : model_->schedule().days)
        shape.workdays.push_back(day.isWorkday);
    return shape;
}

void WorkScheduleEditorSheet::modelChanged()
{
    if (shape() == shownShape_)
        refresh();
    else
        rebuild();
}

std::pair<WorkScheduleTimeFieldWidget*, WorkScheduleTimeFieldWidget*> WorkScheduleEditorSheet::addTimeRange(QHBoxLayout* row)
{
    auto* range = new QHBoxLayout;
    range->setSpacing(6);
    auto* start = new WorkScheduleTimeFieldWidget(localizedString("workScheduleStart", environment_.language));
    auto* end = new WorkScheduleTimeFieldWidget(localizedString("workScheduleEnd", environment_.language));
    for (auto* field : { start, end })
        field->setTimeLocale(environment_.timeLocale);
    range->addWidget(start);
    range->addWidget(secondaryLabel("~"));
    range->addWidget(end);
    row->addLayout(range);
    return { start, end };
}

void WorkScheduleEditorSheet::rebuild()
{
    if (rows_) {
        // The old rows go once control returns to the event loop: one of them may be the sender
        // of the change that led here.
        list_->takeWidget();
        rows_->hide();
        rows_->deleteLater();
    }
    days_.clear();
    breaks_.clear();
    rows_ = new QWidget;
    rows_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(rows_);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(8);

    shownShape_ = shape();
    for (const auto& row : shownShape_.rows) {
        auto* line = new QHBoxLayout;
        const int weekday = row.weekday;
        if (row.kind == WorkScheduleEditor::Row::Kind::day) {
            DayControls controls { weekday };
            controls.workday = new QCheckBox(QString::fromStdString(WorkSchedule::weekdayName(weekday, environment_.language)));
            controls.workday->setFont(QtFonts::font(TextStyle::body));
            connect(controls.workday, &QCheckBox::toggled, this,
                [this, weekday](bool on) { model_->setWorkday(weekday, on); });
            line->addWidget(controls.workday);
            line->addStretch(1);
            if (model_->day(weekday).isWorkday) {
                std::tie(controls.start, controls.end) = addTimeRange(line);
                controls.start->onMinute = [this, weekday](int minute) { model_->setStart(weekday, minute); };
                controls.end->onMinute = [this, weekday](int minute) { model_->setEnd(weekday, minute); };
                controls.addBreak = iconButton(localizedString("workScheduleAddBreak", environment_.language), "plus.circle");
                connect(controls.addBreak, &QToolButton::clicked, this, [this, weekday] { model_->addBreak(weekday); });
                line->addWidget(controls.addBreak);
            }
            days_.push_back(controls);
        } else {
            const std::size_t index = row.breakIndex;
            BreakControls controls { weekday, index };
            auto* title = secondaryLabel(localizedString("workScheduleBreak", environment_.language));
            title->setContentsMargins(breakIndent, 0, 0, 0);
            line->addWidget(title);
            line->addStretch(1);
            std::tie(controls.start, controls.end) = addTimeRange(line);
            controls.start->onMinute = [this, weekday, index](int minute) {
                model_->setBreak(weekday, index, { minute, model_->breakInterval(weekday, index).end });
            };
            controls.end->onMinute = [this, weekday, index](int minute) {
                model_->setBreak(weekday, index, { model_->breakInterval(weekday, index).start, minute });
            };
            controls.remove = iconButton(localizedString("workScheduleDeleteBreak", environment_.language), "minus.circle");
            connect(controls.remove, &QToolButton::clicked, this,
                [this, weekday, index] { model_->deleteBreak(weekday, index); });
            line->addWidget(controls.remove);
            breaks_.push_back(controls);
        }
        auto* holder = new QWidget;
        holder->setMinimumHeight(rowHeight);
        holder->setLayout(line);
        line->setContentsMargins(0, 0, 0, 0);
        column->addWidget(holder);
    }
    list_->setWidget(rows_);
    rows_->setAutoFillBackground(false); // the sheet's background shows through
    refresh();
    list_->updateGeometry();
    relayout();
}

void WorkScheduleEditorSheet::refresh()
{
    using namespace WorkScheduleTimeRange;
    for (const auto& controls : days_) {
        const auto& day = model_->day(controls.weekday);
        {
            const QSignalBlocker blocker(controls.workday);
            controls.workday->setChecked(day.isWorkday);
        }
        if (!controls.start)
            continue;
        const MinuteRange bounds = WorkScheduleEditor::dayBounds;
        controls.start->setMinute(day.start);
        controls.start->setRange(startRange(bounds, day.end));
        controls.end->setMinute(day.end);
        controls.end->setRange(endRange(bounds, day.start));
        controls.addBreak->setEnabled(model_->suggestedBreak(controls.weekday).has_value());
    }
    for (const auto& controls : breaks_) {
        const auto interval = model_->breakInterval(controls.weekday, controls.index);
        const MinuteRange bounds = model_->breakBounds(controls.weekday);
        controls.start->setMinute(interval.start);
        controls.start->setRange(startRange(bounds, interval.end));
        controls.end->setMinute(interval.end);
        controls.end->setRange(endRange(bounds, interval.start));
    }
}

} // namespace quorvel
