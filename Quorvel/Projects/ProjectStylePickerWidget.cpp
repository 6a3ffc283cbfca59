#include "Quorvel/Projects/ProjectStylePickerWidget.hpp"

#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Quorvel/Projects/ProjectIconCircleWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"
#include "SharedUI/Widgets/FocusMark.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {

namespace {

using Move = ProjectStylePicker::Move;

// The move a plain arrow, Home or End key makes within a grid.
std::optional<Move> moveOf(const QKeyEvent& event)
{
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Left:
        return Move::back;
    case Qt::Key_Right:
        return Move::forward;
    case Qt::Key_Up:
        return Move::up;
    case Qt::Key_Down:
        return Move::down;
    case Qt::Key_Home:
        return Move::first;
    case Qt::Key_End:
        return Move::last;
    default:
        return std::nullopt;
    }
}

// A round cell of the grids; only the circle takes presses. The grid's keys go to its owner.
class Cell : public QAbstractButton {
public:
    explicit Cell(QWidget* parent)
        : QAbstractButton(parent)
    {
        const int side = static_cast<int>(ProjectStylePicker::cellSide);
        setFixedSize(side, side);
        FocusMark::round(*this);
        setCheckable(true); // carries the selected state for accessibility
    }

    void select(bool selected)
    {
        setChecked(selected);
        update();
    }

    void onMove(std::function<void(Move)> moved) { moved_ = std::move(moved); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (const auto move = moveOf(*event); move && moved_)
            moved_(*move); // at the grid's edge the key is spent all the same, as in a radio group
        else
            QAbstractButton::keyPressEvent(event);
    }

    bool hitButton(const QPoint& position) const override
    {
        const QPointF centre = QRectF(rect()).center();
        const double dx = position.x() + 0.5 - centre.x();
        const double dy = position.y() + 0.5 - centre.y();
        return dx * dx + dy * dy <= (width() / 2.0) * (width() / 2.0);
    }

private:
    std::function<void(Move)> moved_;
};

class ColorCellButton : public Cell {
public:
    ColorCellButton(ProjectStylePicker::ColorCell cell, QWidget* parent)
        : Cell(parent)
        , cell_(std::move(cell))
    {
        show(cell_);
    }

    void show(const ProjectStylePicker::ColorCell& cell)
    {
        cell_ = cell;
        setAccessibleName(QString::fromStdString(cell_.accessibleName));
        select(cell_.isSelected);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        const double inset = (ProjectStylePicker::cellSide - ProjectStylePicker::colorDot) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(ProjectIconCircle { {}, cell_.color, 0 }.fill()));
        painter.drawEllipse(bounds.adjusted(inset, inset, -inset, -inset));
        if (cell_.isSelected) {
            const double half = ProjectStylePicker::ringWidth / 2;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QtTheme::color(ColorToken::accent), ProjectStylePicker::ringWidth));
            painter.drawEllipse(bounds.adjusted(half, half, -half, -half));
        }
    }

private:
    ProjectStylePicker::ColorCell cell_;
};

class IconCellButton : public Cell {
public:
    IconCellButton(ProjectStylePicker::IconCell cell, QWidget* parent)
        : Cell(parent)
        , cell_(std::move(cell))
    {
        show(cell_);
    }

    void show(const ProjectStylePicker::IconCell& cell)
    {
        cell_ = cell;
        setAccessibleName(QString::fromStdString(cell_.accessibleName));
        select(cell_.isSelected);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        if (cell_.isSelected) {
            ProjectIconCircleWidget::paint(painter, bounds, cell_.circle, devicePixelRatioF());
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(ColorToken::quaternaryLabel, 0.6));
        painter.drawEllipse(bounds);
        ProjectIconCircleWidget::paintSymbol(painter, bounds.center(), cell_.symbol, ProjectStylePicker::iconGlyphPointSize,
            QtTheme::color(ColorToken::secondaryLabel), devicePixelRatioF());
    }

private:
    ProjectStylePicker::IconCell cell_;
};

// Only the stop of the grid takes the keyboard by Tab; the arrows move it from there.
void keepOneStop(const std::vector<QAbstractButton*>& grid, std::size_t stop)
{
    for (std::size_t index = 0; index < grid.size(); ++index)
        grid[index]->setFocusPolicy(index == stop ? NonTextControls::focusPolicy : Qt::NoFocus);
}

// The key's move from the cell at `from`: the cell it reaches is pressed, and takes the keyboard
// with its mark.
void moveWithin(const std::vector<QAbstractButton*>& grid, std::size_t from, Move move)
{
    const std::size_t to = ProjectStylePicker::moved(from, grid.size(), move);
    if (to == from)
        return;
    grid[to]->click();
    const bool backwards = move == Move::back || move == Move::up || move == Move::first;
    grid[to]->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

QGridLayout* grid(double rowSpacing)
{
    auto* layout = new QGridLayout; // owned by the layout it is added to
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(static_cast<int>(ProjectStylePicker::columnSpacing));
    layout->setVerticalSpacing(static_cast<int>(rowSpacing));
    for (int column = 0; column < ProjectStylePicker::columns; ++column)
        layout->setColumnStretch(column, 1);
    return layout;
}

} // namespace

ProjectStylePickerWidget::ProjectStylePickerWidget(ProjectStylePicker picker, QWidget* parent)
    : QWidget(parent)
    , picker_(std::move(picker))
{
    auto* column = new QVBoxLayout(this); // owned by this widget, as everything below
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* colors = grid(8);
    int index = 0;
    for (const auto& cell : picker_.colorCells()) {
        auto* button = new ColorCellButton(cell, this);
        QObject::connect(button, &QAbstractButton::clicked, this, [this, color = cell.color] {
            picker_.pressColor(color);
            refresh();
        });
        button->onMove([this, index](Move key) { moveWithin(colorButtons_, static_cast<std::size_t>(index), key); });
        colors->addWidget(button, index / ProjectStylePicker::columns, index % ProjectStylePicker::columns, Qt::AlignCenter);
        colorButtons_.push_back(button);
        ++index;
    }
    column->addLayout(colors);

    column->addWidget(SheetFields::divider(this));

    auto* icons = grid(6);
    index = 0;
    for (const auto& cell : picker_.iconCells()) {
        auto* button = new IconCellButton(cell, this);
        QObject::connect(button, &QAbstractButton::clicked, this, [this, symbol = cell.symbol] {
            picker_.pressIcon(symbol);
            refresh();
        });
        button->onMove([this, index](Move key) { moveWithin(iconButtons_, static_cast<std::size_t>(index), key); });
        icons->addWidget(button, index / ProjectStylePicker::columns, index % ProjectStylePicker::columns, Qt::AlignCenter);
        iconButtons_.push_back(button);
        ++index;
    }
    column->addLayout(icons);
    refresh();
}

void ProjectStylePickerWidget::refresh()
{
    const auto colors = picker_.colorCells();
    for (std::size_t index = 0; index < colors.size(); ++index)
        static_cast<ColorCellButton*>(colorButtons_[index])->show(colors[index]);
    keepOneStop(colorButtons_, ProjectStylePicker::tabStop(colors));
    const auto icons = picker_.iconCells();
    for (std::size_t index = 0; index < icons.size(); ++index)
        static_cast<IconCellButton*>(iconButtons_[index])->show(icons[index]);
    keepOneStop(iconButtons_, ProjectStylePicker::tabStop(icons));
}

} // namespace quorvel
