// The sections of the inspector's selected context drawn offscreen: plain-text names, the status
// pill, the session rows with their flag buttons, the usage rows and the flag editor at its control.
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Views/ContextFlagPopoverWidget.hpp"
#include "Quorvel/Views/Inspector/ContextDetailHeaderWidget.hpp"
#include "Quorvel/Views/Inspector/ContextDetailViewWidget.hpp"
#include "Quorvel/Views/Inspector/ContextSectionsWidget.hpp"
#include "Quorvel/Views/Inspector/InspectorDisclosure.hpp"
#include "Quorvel/Views/Inspector/SessionBlockWidget.hpp"
#include "Quorvel/Views/Inspector/UsageListWidget.hpp"
#include "Quorvel/Views/Notes/ContextNoteListWidget.hpp"
#include "SharedUI/ColorMix.hpp"
#include "SharedUI/OneLineLabel.hpp"
#include "SharedUI/ProductivityPickerWidget.hpp"
#include "SharedUI/QtTheme.hpp"
#include "SharedUI/StatusPillButton.hpp"
#include "tests/Quorvel/Inspector/InspectorFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

using Section = ContextDetailView::Section;

class InspectorSectionsWidgetTest : public test::InspectorFixture {
protected:
    InspectorSectionsWidgetTest()
    {
        day.contexts[1].name = "<i>x</i>";
        day.contexts[1].about = "Drafting the <b>launch</b> note";
        day.apps[1] = AppRecord { .bundleID = "org.example.Editor", .name = "Editor" };
        day.hosts[2] = HostRecord { .name = "a-very-long-subdomain-name.documentation.example.com" };
        addSession(11, 1, "Morning", wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
        addSession(12, 1, "Noon", wall(2026, 3, 11, 12), wall(2026, 3, 11, 13));
        day.sessionFlags[12] = "too long";
        addActivity(101, 1, 11, wall(2026, 3, 11, 9), wall(2026, 3, 11, 9, 30), "Outline");
        contextUsage[1] = { { AppSiteUsage::Item::host(2), 3600, Date(0) }, { AppSiteUsage::Item::app(1), 60, Date(0) } };
    }

    ~InspectorSectionsWidgetTest() override
    {
        widgets.clear();
        QtTheme::apply(Appearance::light);
    }

    ContextDetailViewWidget& show(int width = 300, int height = 900)
    {
        const auto view = makeView(contextOf(1));
        widgets.push_back(std::make_unique<ContextDetailViewWidget>(view, language, nullptr));
        auto& widget = *widgets.back();
        widget.resize(width, height);
        widget.show();
        settle();
        QApplication::processEvents();
        return widget;
    }

    std::vector<std::unique_ptr<ContextDetailViewWidget>> widgets;
};

TEST_F(InspectorSectionsWidgetTest, NamesAreShownAsTheCharactersTheyHold)
{
    auto& widget = show();
    auto* sections = widget.sections();
    ASSERT_NE(sections, nullptr);
    auto* name = qobject_cast<QLabel*>(sections->titleName());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), "<i>x</i>");
    EXPECT_EQ(sections->sections().front(), Section::title);
}

TEST_F(InspectorSectionsWidgetTest, ThePressedProminentPillIsDarkerThanTheAccent)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        auto& widget = show();
        auto* pill = widget.sections()->statusButton();
        ASSERT_NE(pill, nullptr);
        const QColor accent = QtTheme::color(ColorToken::accent);
        EXPECT_TRUE(test::near(test::grabbed(*pill).pixelColor(3, pill->height() / 2), accent));
        pill->setDown(true);
        const QColor pressed = test::grabbed(*pill).pixelColor(3, pill->height() / 2);
        EXPECT_LT(oklabLightness({ static_cast<std::uint8_t>(pressed.red()), static_cast<std::uint8_t>(pressed.green()),
                      static_cast<std::uint8_t>(pressed.blue()) }),
            oklabLightness({ static_cast<std::uint8_t>(accent.red()), static_cast<std::uint8_t>(accent.green()),
                static_cast<std::uint8_t>(accent.blue()) }));
    }
}

TEST_F(InspectorSectionsWidgetTest, AFlaggedSessionShowsItsOrangeFlagAndAnUnflaggedOneOnlyWhileHovered)
{
    auto& widget = show();
    auto* sections = widget.sections();
    auto& flagged = sections->session(12)->flagButton();
    auto& unflagged = sections->session(11)->flagButton();
    EXPECT_TRUE(flagged.isShown());
    const QImage flag = test::grabbed(flagged);
    bool orange = false;
    for (int y = 0; y < flag.height() && !orange; ++y) {
        for (int x = 0; x < flag.width() && !orange; ++x)
            orange = test::near(flag.pixelColor(x, y), QtTheme::color(ColorToken::overBudget), 40);
    }
    EXPECT_TRUE(orange);

    EXPECT_FALSE(unflagged.isShown());
    EXPECT_TRUE(unflagged.testAttribute(Qt::WA_TransparentForMouseEvents));
    widget.view().sessionEntered(11);
    EXPECT_TRUE(sections->session(11)->flagButton().isShown());
    widget.view().sessionLeft(11);
    EXPECT_FALSE(sections->session(11)->flagButton().isShown());
}

TEST_F(InspectorSectionsWidgetTest, ALongNameIsCutInTheMiddleAndItsTimeIsNever)
{
    auto& widget = show(240);
    auto* sections = widget.sections();
    ASSERT_NE(sections->contextUsage(), nullptr);
    const auto& row = *sections->contextUsage()->rows().front();
    EXPECT_EQ(row.row().name, "a-very-long-subdomain-name.documentation.example.com");
    EXPECT_LT(row.name().width(), row.name().sizeHint().width());
    EXPECT_GE(row.duration().width(), row.duration().sizeHint().width());
    EXPECT_EQ(row.duration().text(), "1 h 0 min");
    EXPECT_NE(row.openSiteButton(), nullptr);
}

TEST_F(InspectorSectionsWidgetTest, TheFlagEditorHangsFromItsControlAndClosesWithTheView)
{
    auto& widget = show();
    widget.view().pressSessionFlag(day.sessions[11]);
    QApplication::processEvents();
    ASSERT_NE(widget.flagEditor(), nullptr);
    EXPECT_TRUE(widget.sections()->session(11)->flagButton().isShown());
    widget.view().setFlagPopover(std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(widget.flagEditor(), nullptr);

    widget.view().setFlagPopover(FlagPopover::context(1, FlagPopover::Anchor::moreButton));
    QApplication::processEvents();
    ASSERT_NE(widget.flagEditor(), nullptr);
    widget.flagEditor()->close(); // as a click outside does
    QApplication::processEvents();
    EXPECT_EQ(widget.view().flagPopover(), std::nullopt);
}

TEST_F(InspectorSectionsWidgetTest, BothPickerSegmentsAreEquallyWideInEitherLanguage)
{
    for (const auto resolved : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        language = resolved;
        auto& widget = show();
        auto* picker = widget.sections()->picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->segmentRect(0).width(), picker->segmentRect(1).width());
        EXPECT_EQ(picker->width(), static_cast<int>(std::ceil(2 * picker->segmentRect(0).width())));
        EXPECT_EQ(picker->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(picker->accessibleName().toStdString(), localizedString("contextProductivityLabel", resolved));
    }
}

TEST_F(InspectorSectionsWidgetTest, AClickedSegmentShowsAtOnceStaysWhenTheStoreFollowsAndReturnsASecondLaterWhenNot)
{
    auto& widget = show();
    const auto picker = [&] { return widget.sections()->picker(); };
    // The selected segment is the raised one, in the surface colour.
    const auto raised = [&](int segment) {
        const QImage image = test::grabbed(*picker());
        const QRectF rect = picker()->segmentRect(segment);
        return test::near(image.pixelColor(static_cast<int>(rect.left()) + 5, static_cast<int>(rect.center().y())),
            QtTheme::color(ColorToken::surface));
    };
    const auto clickOn = [&](int segment) {
        QTest::mouseClick(picker(), Qt::LeftButton, Qt::NoModifier, picker()->segmentRect(segment).center().toPoint());
    };
    const auto pass = [&](double seconds) {
        clock->advance(seconds);
        settle();
        QApplication::processEvents();
    };
    ASSERT_NE(picker(), nullptr);
    EXPECT_TRUE(raised(0));
    EXPECT_FALSE(raised(1));

    clickOn(1);
    EXPECT_TRUE(raised(1)); // at once
    EXPECT_FALSE(raised(0));
    runUntil([&] { return contextValue("productivity = 'unproductive'", 1) == 1; });
    // The day comes back with the stored value: no flicker, and nothing returns a second later.
    day.contexts[1].productivity = ContextProductivity::unproductive;
    widget.view().setInputs(inputs(contextOf(1)));
    QApplication::processEvents();
    EXPECT_TRUE(raised(1));
    pass(1);
    EXPECT_TRUE(raised(1));

    // The store does not follow this one: it shows for a second, then the shown value returns.
    clickOn(0);
    EXPECT_TRUE(raised(0));
    pass(0.9);
    EXPECT_TRUE(raised(0));
    pass(0.1);
    EXPECT_TRUE(raised(1));
    EXPECT_FALSE(raised(0));
}

TEST_F(InspectorSectionsWidgetTest, ContentTallerThanTheCardKeepsItsHeightAndScrolls)
{
    day.contexts[1].latest = "Comparing the three drafts of the launch note and moving the best lines into one";
    for (int note = 0; note < 4; ++note)
        insertNote(1, "A note with a few words on the card, long enough to wrap onto a second line", 1'773'234'000'000 + note);
    auto& widget = show(300, 320);
    widget.view().toggleSession(11);
    // A new size travels up one level of layouts per round of events.
    for (int round = 0; round < 10; ++round)
        QApplication::processEvents();
    ASSERT_EQ(widget.noteList()->cards().size(), 4u);

    // Every section, note card and text inside them, at the width it got.
    auto* content = widget.detailArea()->widget();
    for (QWidget* child : content->findChildren<QWidget*>()) {
        if (!child->isVisible())
            continue;
        const int needed = child->hasHeightForWidth() ? child->heightForWidth(child->width()) : child->sizeHint().height();
        EXPECT_GE(child->height(), needed) << child->metaObject()->className() << " at y " << child->mapTo(content, QPoint()).y();
    }

    const auto* scrollBar = widget.detailArea()->verticalScrollBar();
    const int viewport = widget.detailArea()->viewport()->height();
    const int noteEnd = widget.noteEnd()->y() + static_cast<int>(ContextDetailView::contentBottomPadding);
    EXPECT_GT(noteEnd, 2 * viewport);
    EXPECT_EQ(scrollBar->maximum(), noteEnd - viewport); // all of it, and no blank room after it
}

} // namespace
} // namespace quorvel
