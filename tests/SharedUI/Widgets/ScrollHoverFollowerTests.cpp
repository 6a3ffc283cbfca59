#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/KeyLedHover.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

constexpr int rowHeight = 40;

// A row that knows whether the pointer is over it, as the rows with hover marks do.
class HoverRow : public QWidget {
public:
    bool isHovered = false;

protected:
    void enterEvent(QEnterEvent*) override { isHovered = true; }
    void leaveEvent(QEvent*) override { isHovered = false; }
};

// Ten rows in a scroll area that shows four of them, its bar beside them, in a window of its own
// at a known place on the screen.
class ScrollHoverFollowerTest : public testing::Test {
protected:
    ScrollHoverFollowerTest()
    {
        auto* layout = new QVBoxLayout(&window); // owned by the window
        layout->setContentsMargins(0, 0, 0, 0);
        area = new QScrollArea; // owned by the window
        area->setFrameShape(QFrame::NoFrame);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* content = new QWidget; // owned by the area
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int index = 0; index < 10; ++index) {
            auto* row = new HoverRow; // owned by the content
            row->setFixedHeight(rowHeight);
            column->addWidget(row);
            rows.push_back(row);
        }
        area->setWidget(content);
        area->setWidgetResizable(true);
        layout->addWidget(area);
        window.setGeometry(100, 100, 200, 4 * rowHeight);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~ScrollHoverFollowerTest() override { QCursor::setPos(0, 0); }

    QScrollBar& bar() const { return *area->verticalScrollBar(); }

    // Puts the pointer at a point of the widget as the window system does: the pointer, then the
    // move that reports it.
    void movePointer(QWidget& widget, QPoint at)
    {
        const QPoint global = widget.mapToGlobal(at);
        QCursor::setPos(global);
        QTest::mouseMove(window.windowHandle(), window.mapFromGlobal(global));
    }

    // Runs the application's events until the condition holds; false when it never did.
    static bool pump(const std::function<bool()>& condition)
    {
        return test::waitUntil([&] {
            QApplication::processEvents();
            return condition();
        });
    }

    std::vector<int> hoveredRows() const
    {
        std::vector<int> hovered;
        for (int index = 0; index < static_cast<int>(rows.size()); ++index)
            if (rows[static_cast<std::size_t>(index)]->isHovered)
                hovered.push_back(index);
        return hovered;
    }

    QRect knob() const
    {
        QStyleOptionSlider option;
        option.initFrom(&bar());
        option.orientation = Qt::Vertical;
        option.minimum = bar().minimum();
        option.maximum = bar().maximum();
        option.pageStep = bar().pageStep();
        option.singleStep = bar().singleStep();
        option.sliderPosition = bar().value();
        option.sliderValue = bar().value();
        return bar().style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar());
    }

    // The bar as the screen shows it now, in the bar's coordinates: what was last painted, also
    // where a repaint left parts out.
    QImage shownBar() const
    {
        QApplication::processEvents();
        const QPoint at = bar().mapTo(&window, QPoint(0, 0));
        return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage().copy(QRect(at, bar().size()));
    }

    // Whether every pixel of the knob (its rounded ends left out) has the shade of the knob hovered
    // or of the knob at rest.
    bool knobShows(bool hovered) const
    {
        const QImage shown = shownBar();
        const QColor background = QtTheme::color(ColorToken::windowBackground);
        const QColor expected = test::over(
            QColor(0, 0, 0), hovered ? 0.4 : 0.25, background);
        const QRect inner = knob().adjusted(4, 8, -4, -8);
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                if (!test::near(shown.pixelColor(x, y), expected))
                    return false;
        return !inner.isEmpty();
    }

    QWidget window;
    QScrollArea* area = nullptr;
    std::vector<HoverRow*> rows;
};

// Rows that a scroll brings under a pointer that stays put take its hover, and the row that
// scrolled away gives it up, as after a move of the pointer.
TEST_F(ScrollHoverFollowerTest, RowsScrolledUnderARestingPointerTakeItsHover)
{
    movePointer(*area->viewport(), { 50, rowHeight + rowHeight / 2 });
    ASSERT_TRUE(pump([&] { return hoveredRows() == std::vector { 1 }; }));

    bar().setValue(2 * rowHeight);
    EXPECT_TRUE(pump([&] { return hoveredRows() == std::vector { 3 }; }));
    bar().setValue(bar().maximum());
    EXPECT_TRUE(pump([&] { return hoveredRows() == std::vector { 7 }; }));
}

// A list whose keys lead its hover keeps the hover where it was while a scroll passes under the
// resting pointer; the pointer's next move takes it to the row under it.
TEST_F(ScrollHoverFollowerTest, AScrollTheKeysLeadSendsTheRestingPointerNoMove)
{
    movePointer(*area->viewport(), { 50, rowHeight + rowHeight / 2 });
    ASSERT_TRUE(pump([&] { return hoveredRows() == std::vector { 1 }; }));

    KeyLedHover::keysLead(*area);
    bar().setValue(2 * rowHeight);
    QApplication::processEvents(); // where the follower's move would come
    EXPECT_EQ(hoveredRows(), std::vector { 1 });
    movePointer(*area->viewport(), area->viewport()->mapFromGlobal(QCursor::pos()) + QPoint(1, 0));
    EXPECT_TRUE(pump([&] { return hoveredRows() == std::vector { 3 }; }));
}

// The knob under a resting pointer lights up when a scroll brings it there and dims when a
// scroll takes it away, drawn whole in one shade; a small move of the pointer afterwards leaves
// it whole too.
TEST_F(ScrollHoverFollowerTest, TheKnobsShadeFollowsARestingPointerWhole)
{
    const int x = bar().width() / 2;
    movePointer(bar(), { x, knob().center().y() });
    ASSERT_TRUE(pump([&] { return knobShows(true); })) << "the knob under the pointer is not lit";

    bar().setValue(bar().maximum()); // the knob goes to the bar's far end
    EXPECT_TRUE(pump([&] { return knobShows(false); })) << "the knob that went away stays lit";
    movePointer(bar(), bar().mapFromGlobal(QCursor::pos()) + QPoint(0, 1));
    EXPECT_TRUE(pump([&] { return knobShows(false); })) << "a small move left the knob in two shades";

    const QPoint rest = bar().mapFromGlobal(QCursor::pos());
    bar().setValue(0); // back under the pointer
    ASSERT_TRUE(knob().contains(rest));
    EXPECT_TRUE(pump([&] { return knobShows(true); })) << "the knob that came under the pointer stays unlit";
}

} // namespace
} // namespace quorvel
