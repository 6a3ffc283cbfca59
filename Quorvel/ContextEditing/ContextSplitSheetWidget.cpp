#include "Quorvel/ContextEditing/ContextSplitSheetWidget.hpp"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/ContextEditing/SplitList.hpp"
#include "SharedUI/Widgets/OneLineLabel.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"
#include "SharedUI/Theme/SystemColors.hpp"
#include "SharedUI/Widgets/KeyLedHover.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {

namespace {

QLabel* secondaryText(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(parent); // owned by the parent
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(QtFonts::font(TextStyle::subheadline));
    QtTheme::setColor(*label, QPalette::WindowText, ColorToken::secondaryLabel);
    label->setText(QString::fromStdString(text));
    return label;
}

} // namespace

// One destination: the radio mark, the row's content and a spacer, tinted while chosen; a click
// anywhere on it chooses it.
class ContextSplitSheetWidget::ChoiceRow : public QWidget {
public:
    ChoiceRow(SessionSplitForm::Choice choice, std::shared_ptr<ContextSplitSheet> sheet, QWidget* parent)
        : QWidget(parent)
        , choice_(choice)
        , sheet_(std::move(sheet))
    {
        setMinimumHeight(44);
        row_ = new QHBoxLayout(this); // owned by the row
        row_->setContentsMargins(8 + markSide + 8, 0, 8, 0);
        row_->setSpacing(8);
    }

    QHBoxLayout& content() const { return *row_; }
    const SessionSplitForm::Choice& choice() const { return choice_; }

    void setChosen(bool isChosen)
    {
        if (isChosen_ == isChosen)
            return;
        isChosen_ = isChosen;
        update();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            sheet_->form().select(choice_);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChosen_) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 8, 8);
            painter.fillPath(shape, QtTheme::color(ColorToken::accent, 0.16));
        }
        const QRectF mark(8, (height() - markSide) / 2.0, markSide, markSide);
        if (isChosen_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QtTheme::color(ColorToken::accent));
            painter.drawEllipse(mark);
            painter.setBrush(QColor(Qt::white));
            painter.drawEllipse(QRectF(mark.center().x() - 3, mark.center().y() - 3, 6, 6));
        } else {
            painter.setBrush(QtTheme::color(ColorToken::controlFill));
            painter.setPen(QPen(QtTheme::color(ColorToken::label, 0.3), 1));
            painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    static constexpr int markSide = 14;

    SessionSplitForm::Choice choice_;
    std::shared_ptr<ContextSplitSheet> sheet_;
    QHBoxLayout* row_;
    bool isChosen_ = false;
};

// One session: its check box, then its time range and name, the box's label: a click on them
// toggles the box as a click on it does.
class ContextSplitSheetWidget::SessionRow : public QWidget {
public:
    SessionRow(const std::string& range, const std::string& name, QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(22);
        NonTextControls::mark(*this);
        auto* parts = new QHBoxLayout(this); // owned by the row
        parts->setContentsMargins(0, 0, 0, 0);
        parts->setSpacing(6);
        box_ = new QCheckBox(this);
        box_->setAccessibleName(QString::fromStdString(range + " " + name));
        parts->addWidget(box_);
        auto* times = new OneLineLabel(range, TextStyle::body, ColorToken::secondaryLabel, this);
        times->setTabularDigits(true);
        parts->addWidget(times);
        parts->addWidget(new OneLineLabel(name, TextStyle::body, ColorToken::label, this), 1);
    }

    QCheckBox& box() const { return *box_; }

protected:
    // The labels leave the pointer to the row.
    void mousePressEvent(QMouseEvent* event) override { event->setAccepted(event->button() == Qt::LeftButton); }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            box_->click();
    }

private:
    QCheckBox* box_;
};

ContextSplitSheetWidget::ContextSplitSheetWidget(
    std::shared_ptr<ContextSplitSheet> sheet, AppCalendar calendar, Date now, QWidget* parent)
    : DialogSheetWidget(sheet->dialog(), std::make_unique<QWidget>(), parent)
    , sheet_(std::move(sheet))
    , calendar_(std::move(calendar))
    , now_(now)
{
    const auto language = sheet_->language();
    auto* layout = new QVBoxLayout(content()); // owned by the content
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* sessionSection = new QVBoxLayout; // owned by the layout once added
    sessionSection->setSpacing(6);
    sessions_ = new SplitList(sessionsHeight, sessionColumn(), content()); // owned by the content
    sessionSection->addWidget(sessions_);
    keepOne_ = secondaryText(localizedString("sessionSplitKeepOne", language), content());
    sessionSection->addWidget(keepOne_);
    layout->addLayout(sessionSection);

    auto* destinationSection = new QVBoxLayout; // owned by the layout once added
    destinationSection->setSpacing(6);
    destinationSection->addWidget(secondaryText(localizedString("sessionSplitDestination", language), content()));
    destinations_ = new SplitList(destinationsHeight, destinationColumn(), content()); // owned by the content
    destinationSection->addWidget(destinations_);
    layout->addLayout(destinationSection);

    error_ = SheetFields::errorLine(content());
    layout->addWidget(error_);
    content()->installEventFilter(this);

    listener_ = sheet_->onChange().add([this] { refresh(); });
    refresh();
}

ContextSplitSheetWidget::~ContextSplitSheetWidget()
{
    sheet_->onChange().remove(listener_);
}

QWidget* ContextSplitSheetWidget::sessionColumn()
{
    const auto language = sheet_->language();
    auto* column = new QWidget; // owned by its list
    auto* lines = new QVBoxLayout(column); // owned by the column
    lines->setContentsMargins(10, 10, 10, 10);
    lines->setSpacing(4);
    bool isFirstDay = true;
    for (const auto& day : sheet_->form().days(calendar_)) {
        auto* header = new OneLineLabel(SessionSplitForm::dayLabel(day.id, now_, calendar_, language),
            TextStyle::subheadline, ColorToken::secondaryLabel, column);
        header->setContentsMargins(0, isFirstDay ? 0 : 6, 0, 0);
        lines->addWidget(header);
        isFirstDay = false;
        for (const auto& session : day.sessions) {
            const std::string range = CalendarDates::clockText(session.start, false, calendar_, language) + "\u2013"
                + CalendarDates::clockText(session.end, false, calendar_, language);
            auto* row = new SessionRow(range, session.name, column); // owned by the column
            QObject::connect(&row->box(), &QCheckBox::toggled, this,
                [this, id = session.id](bool isOn) { sheet_->form().setChecked(id, isOn); });
            lines->addWidget(row);
            checkBoxes_.push_back(&row->box());
            checkBoxIDs_.push_back(session.id);
        }
    }
    lines->addStretch();
    return column;
}

QWidget* ContextSplitSheetWidget::destinationColumn()
{
    const auto language = sheet_->language();
    auto* column = new QWidget; // owned by its list
    auto* rows = new QVBoxLayout(column); // owned by the column
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(0);

    auto* newRow = new ChoiceRow(SessionSplitForm::Choice::newContext(), sheet_, column); // owned by the column
    auto* newTitle
        = new OneLineLabel(localizedString("sessionSplitNewContext", language), TextStyle::body, ColorToken::label, newRow);
    newTitle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // never cut
    newRow->content().addWidget(newTitle);
    name_ = SheetFields::nameField(localizedString("sessionSplitNamePlaceholder", language), newRow);
    name_->installEventFilter(this);
    QObject::connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { sheet_->form().setName(text.toStdString()); });
    newRow->content().addWidget(name_, 1);
    rows->addWidget(newRow);
    choiceRows_.push_back(newRow);

    for (const auto& context : sheet_->form().mergedContexts()) {
        auto* row = new ChoiceRow(SessionSplitForm::Choice::restored(context.id), sheet_, column); // owned by the column
        auto* lines = new QVBoxLayout; // owned by the row once added
        lines->setSpacing(2);
        lines->addWidget(new OneLineLabel(context.name, TextStyle::headlineSemibold, ColorToken::label, row));
        const std::string detail = quorvel::title(context.productivity, language) + " · "
            + CalendarDates::startedAtText(context.createdAt, now_, calendar_, language);
        lines->addWidget(new OneLineLabel(detail, TextStyle::subheadline, ColorToken::secondaryLabel, row));
        row->content().addLayout(lines, 1);
        rows->addWidget(row);
        choiceRows_.push_back(row);
    }
    rows->addStretch();
    return column;
}

void ContextSplitSheetWidget::showEvent(QShowEvent* event)
{
    DialogSheetWidget::showEvent(event);
    name_->setFocus();
}

bool ContextSplitSheetWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == name_) {
        if (event->type() == QEvent::FocusIn && !sheet_->form().isNameFocused())
            sheet_->form().setNameFocused(true);
        else if (event->type() == QEvent::FocusOut && sheet_->form().isNameFocused())
            sheet_->form().setNameFocused(false);
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                KeyLedHover::keysLead(destinations_->scrollArea());
                sheet_->form().moveChoice(key == Qt::Key_Down ? 1 : -1);
                return true;
            }
        }
    }
    if (watched == content() && event->type() == QEvent::LayoutRequest)
        relayout();
    return DialogSheetWidget::eventFilter(watched, event);
}

void ContextSplitSheetWidget::refresh()
{
    const auto& form = sheet_->form();
    for (std::size_t index = 0; index < checkBoxes_.size(); ++index) {
        const QSignalBlocker quiet(checkBoxes_[index]);
        checkBoxes_[index]->setChecked(form.checked().contains(checkBoxIDs_[index]));
    }
    keepOne_->setVisible(form.isEveryoneChecked());
    for (auto* row : choiceRows_) {
        row->setChosen(row->choice() == form.choice());
        if (row->choice() == form.choice())
            destinations_->show(*row);
    }
    if (!form.isNameFocused() && name_->hasFocus())
        setFocus();
    else if (form.isNameFocused() && !name_->hasFocus() && isVisible())
        name_->setFocus();
    SheetFields::showError(*error_, sheet_->error());
    setSheet(sheet_->dialog());
}

} // namespace quorvel
