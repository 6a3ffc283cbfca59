// The inspector's card drawn offscreen: the header row for each kind of selection, the project
// badge as the room shrinks, the return button from desktop entries, and the detail area.
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>

#include <gtest/gtest.h>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Quorvel/MainWindow/ReturnToContext.hpp"
#include "Quorvel/Inspector/ContextDetailHeaderWidget.hpp"
#include "Quorvel/Inspector/ContextDetailViewWidget.hpp"
#include "Quorvel/Inspector/ContextSectionsWidget.hpp"
#include "Quorvel/Inspector/InspectorIconButton.hpp"
#include "Quorvel/Inspector/InspectorProjectBadgeWidget.hpp"
#include "Quorvel/Notes/ContextNoteComposerWidget.hpp"
#include "SharedUI/ContextEditing/ContextPinTexts.hpp"
#include "SharedUI/ContextEditing/ContextReturnButton.hpp"
#include "SharedUI/ContextEditing/ContextReturnButtonWidget.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/Quorvel/Inspector/InspectorFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

class ContextDetailViewWidgetTest : public test::InspectorFixture {
protected:
    ContextDetailViewWidgetTest()
    {
        addActivity(101, 1, std::nullopt, wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
        day.contexts[2].status = ContextStatus::closed;
        projects.push_back({ .id = 7, .name = "Launch", .color = "green", .icon = "folder.fill" });
        day.contexts[1].projectID = 7;
    }

    ~ContextDetailViewWidgetTest() override
    {
        widgets.clear();
        QtTheme::apply(Appearance::light);
    }

    ContextDetailViewWidget& show(std::optional<ContextSelection> selection, std::optional<std::string> returnApp = std::nullopt,
        int width = 280, const ShortcutStore* shortcuts = nullptr)
    {
        const auto view = makeView(selection, 0, std::move(returnApp));
        widgets.push_back(std::make_unique<ContextDetailViewWidget>(view, shortcuts));
        auto& widget = *widgets.back();
        widget.resize(width, 520);
        widget.show();
        settle();
        QApplication::processEvents();
        return widget;
    }

    std::vector<std::unique_ptr<ContextDetailViewWidget>> widgets;
};

TEST_F(ContextDetailViewWidgetTest, TheHeaderShowsWhatTheSelectionAllows)
{
    struct Case {
        const char* name;
        std::optional<ContextSelection> selection;
        bool pin;
        bool more;
        bool badge;
    };
    for (const auto& [name, selection, pin, more, badge] : {
             Case { "open context", contextOf(1), true, true, true },
             Case { "closed context", contextOf(2), false, true, false },
             Case { "activity", activityOf(101), false, false, false },
             Case { "context not on the day", contextOf(9), false, false, false },
         }) {
        SCOPED_TRACE(name);
        auto& widget = show(selection, "org.example.Editor");
        const auto* header = widget.header();
        EXPECT_EQ(header->pinButton() != nullptr, pin);
        EXPECT_EQ(header->moreButton() != nullptr, more);
        EXPECT_EQ(header->projectBadge() != nullptr, badge);
        EXPECT_EQ(header->returnButton() != nullptr, more); // a context of the day returns
        ASSERT_NE(header->copyButton(), nullptr);
        ASSERT_NE(header->closeButton(), nullptr);
        EXPECT_EQ(header->copyButton()->accessibleName().toStdString(), "Copy All");
        EXPECT_EQ(header->closeButton()->accessibleName().toStdString(), "Close");
        EXPECT_EQ(widget.composer()->isVisibleTo(&widget), selection == contextOf(1) || selection == contextOf(2));
    }
}

// A pinned context shows the filled pin, and the slashed one only while the pointer is over it;
// an unpinned one shows the plain pin either way. The help texts name the user's shortcuts.
TEST_F(ContextDetailViewWidgetTest, ThePinShowsThePinnedStateAndOffersUnpinningUnderThePointer)
{
    ShortcutStore shortcuts({ settings, center });
    shortcuts.setShortcuts({ { ShortcutAction::pin, GlobalShortcut { 35, { GlobalShortcut::Modifiers::command } } },
        { ShortcutAction::returnToContext, GlobalShortcut { 31, { GlobalShortcut::Modifiers::command } } } });
    for (const bool pinned : { true, false }) {
        SCOPED_TRACE(pinned);
        day.contexts[1].isPinned = pinned;
        auto& widget = show(contextOf(1), "org.example.Editor", 280, &shortcuts);
        InspectorIconButton* pin = widget.header()->pinButton();
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->shownSymbol(), pinned ? "pin.fill" : "pin");
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), pin->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(pin, &enter);
        pin->setAttribute(Qt::WA_UnderMouse);
        EXPECT_EQ(pin->shownSymbol(), pinned ? "pin.slash" : "pin");
        pin->setAttribute(Qt::WA_UnderMouse, false);
        const std::string help = pin->toolTip().toStdString();
        EXPECT_EQ(help.substr(0, help.find('\n')), contextPinActionTitle(pinned, language) + " Ctrl+P");
        EXPECT_EQ(widget.header()->returnButton()->toolTip().toStdString(),
            ContextReturnButton::help(language) + " Ctrl+O");
        // A language switch keeps the key in the return button's help, in the new language.
        for (const auto switched : { AppLanguage::Resolved::korean, AppLanguage::Resolved::english }) {
            language = switched;
            QtLanguage::apply(switched);
            QApplication::processEvents();
            EXPECT_EQ(widget.header()->returnButton()->toolTip().toStdString(),
                ContextReturnButton::help(switched) + " Ctrl+O");
            EXPECT_EQ(widget.header()->returnButton()->accessibleName().toStdString(), ContextReturnButton::help(switched));
        }
    }
    widgets.clear(); // they listen to the store, which goes first
}

// A shortcut changed in the settings while the inspector shows reaches its help texts at once.
TEST_F(ContextDetailViewWidgetTest, TheHelpTextsFollowAChangedShortcut)
{
    ShortcutStore shortcuts({ settings, center });
    shortcuts.setShortcuts({ { ShortcutAction::returnToContext, GlobalShortcut { 31, { GlobalShortcut::Modifiers::command } } } });
    auto& widget = show(contextOf(1), "org.example.Editor", 280, &shortcuts);
    EXPECT_EQ(widget.header()->returnButton()->toolTip().toStdString(), ContextReturnButton::help(language) + " Ctrl+O");

    shortcuts.setShortcuts({ { ShortcutAction::returnToContext, GlobalShortcut { 35, { GlobalShortcut::Modifiers::command } } } });
    QApplication::processEvents();
    EXPECT_EQ(widget.header()->returnButton()->toolTip().toStdString(), ContextReturnButton::help(language) + " Ctrl+P");
    shortcuts.setShortcuts({});
    QApplication::processEvents();
    EXPECT_EQ(widget.header()->returnButton()->toolTip().toStdString(), ContextReturnButton::help(language));
    widgets.clear(); // they listen to the store, which goes first
}

TEST_F(ContextDetailViewWidgetTest, ALongProjectNameIsShortenedThenDroppedAndMovesAwayFromTheReturnButton)
{
    projects[0].name = "A project with a very long name that does not fit";
    struct Case {
        int width;
        InspectorProjectBadgeWidget::Shown shown;
    };
    for (const auto& [width, shown] : { Case { 600, InspectorProjectBadgeWidget::Shown::full },
             Case { 220, InspectorProjectBadgeWidget::Shown::shortened },
             Case { 150, InspectorProjectBadgeWidget::Shown::mark } }) {
        SCOPED_TRACE(width);
        auto& widget = show(contextOf(1), std::nullopt, width);
        EXPECT_EQ(widget.header()->projectBadge()->shown(), shown);
        EXPECT_LE(widget.header()->projectBadge()->geometry().right(), widget.header()->pinButton()->x());
    }

    auto& plain = show(contextOf(1));
    EXPECT_EQ(plain.header()->projectBadge()->x(), 16);
    auto& returning = show(contextOf(1), "org.example.Editor");
    const auto* returnButton = returning.header()->returnButton();
    EXPECT_EQ(returnButton->x(), 13);
    EXPECT_EQ(returning.header()->projectBadge()->x(), returnButton->geometry().right() + 1 + 2 + 4);
}

TEST_F(ContextDetailViewWidgetTest, AnInstalledDesktopEntryNamedExactlyTheIdBringsTheReturnButton)
{
    const auto applications = folder / "applications";
    std::filesystem::create_directories(applications);
    const auto entry = applications / "org.example.Writer.desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Writer\nExec=true\n";
    std::ofstream(applications / "org.example.desktop") << "[Desktop Entry]\nType=Application\nName=Other\nExec=true\n";
    installedApps.clear();
    const auto environmentWithEntries = [&] {
        auto services = environment();
        services.isInstalled = [applications](const std::string& appID) {
            return ReturnToContext::isInstalled(DesktopApps({ applications }), appID);
        };
        return services;
    };
    const auto view = ContextDetailView::make(environmentWithEntries(), inputs(contextOf(1), 0, "org.example.Writer"));
    views.push_back(view);
    ContextDetailViewWidget widget(view, nullptr);
    widget.resize(280, 400);
    widget.show();
    const auto laidOut = [&] { QApplication::processEvents(); };
    laidOut();
    ASSERT_NE(widget.header()->returnButton(), nullptr);
    EXPECT_EQ(widget.header()->returnButton()->x(), 13);

    std::filesystem::remove(entry);
    view->setInputs(inputs(contextOf(1), 0, "org.example.Writer"));
    laidOut();
    EXPECT_EQ(widget.header()->returnButton(), nullptr);
    EXPECT_EQ(widget.header()->projectBadge()->x(), 16);

    for (const char* id : { "org.example/Writer", "org.example.Writer.desktop", "org.example.writer", "" }) {
        view->setInputs(inputs(contextOf(1), 0, id));
        EXPECT_EQ(widget.header()->returnButton(), nullptr) << id;
    }
    view->setInputs(inputs(contextOf(1), 0, "org.example"));
    EXPECT_NE(widget.header()->returnButton(), nullptr);
}

TEST_F(ContextDetailViewWidgetTest, TheDetailAreaGivesItsContentTheRoomTheScrollBarLeaves)
{
    auto& widget = show(contextOf(1));
    const int scrollBar = widget.detailArea()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(widget.contentWidth(), 280 - 32 - scrollBar);
    ASSERT_NE(widget.noteEnd(), nullptr);
    EXPECT_EQ(widget.noteEnd()->height(), 0);

    auto& activity = show(activityOf(101));
    EXPECT_EQ(activity.noteEnd(), nullptr);
    EXPECT_FALSE(activity.composer()->isVisibleTo(&activity));
}

// What floating windows keep clear of: the header row, and the row with the context's name and
// its whole description under it; told again as the detail area scrolls the title away.
TEST_F(ContextDetailViewWidgetTest, TheHeaderBlockTakesInTheNameAndTheDescriptionAsFarAsTheyShow)
{
    day.contexts[1].about = "Drafting the launch notes for the spring release, with the reviewers' comments worked in "
                            "and the open questions listed at the end for the team to answer.";
    for (int session = 0; session < 12; ++session) // enough to scroll
        addSession(11 + session, 1, "Session " + std::to_string(session), wall(2026, 3, 11, 9, session * 4),
            wall(2026, 3, 11, 9, session * 4 + 3));
    auto& widget = show(contextOf(1));
    int told = 0;
    widget.setHeaderBlockListener([&] { ++told; });
    ASSERT_NE(widget.sections(), nullptr);
    const QWidget& title = *widget.sections()->titleBlock();
    const QRect row(widget.header()->mapTo(&widget, QPoint(0, 0)), widget.header()->size());
    const QRect shownTitle(title.mapTo(&widget, QPoint(0, 0)), title.size());
    auto areas = widget.headerBlockAreas();
    ASSERT_EQ(areas.size(), 2U);
    EXPECT_EQ(areas[0], row);
    EXPECT_TRUE(areas[1].contains(shownTitle)) << "the block leaves out part of the name or the description";
    EXPECT_EQ(areas[1].bottom(), shownTitle.bottom());
    EXPECT_GT(shownTitle.height(), 3 * widget.sections()->titleName()->height()) << "the description wraps";

    QScrollBar& scroll = *widget.detailArea()->verticalScrollBar();
    ASSERT_GT(scroll.maximum(), shownTitle.height());
    scroll.setValue(shownTitle.height() / 2);
    QApplication::processEvents();
    EXPECT_GT(told, 0);
    areas = widget.headerBlockAreas();
    ASSERT_EQ(areas.size(), 2U);
    EXPECT_EQ(areas[1].bottom(), shownTitle.bottom() - shownTitle.height() / 2);
    scroll.setValue(scroll.maximum());
    QApplication::processEvents();
    EXPECT_EQ(widget.headerBlockAreas(), std::vector<QRect> { row }) << "the title is scrolled away";

    EXPECT_EQ(show(activityOf(101)).headerBlockAreas().size(), 1U);
}

TEST_F(ContextDetailViewWidgetTest, EscapeClosesOnlyWhileNoNoteAreaOrFlagEditorTakesIt)
{
    auto& widget = show(contextOf(1));
    EXPECT_TRUE(widget.escapeShortcut()->isEnabled());
    widget.view().notePanel()->setFocus(ContextNoteField::draft);
    EXPECT_FALSE(widget.escapeShortcut()->isEnabled());
    widget.view().notePanel()->setFocus(std::nullopt);
    widget.view().setFlagPopover(FlagPopover::context(1, FlagPopover::Anchor::moreButton));
    EXPECT_FALSE(widget.escapeShortcut()->isEnabled());
    widget.view().setFlagPopover(std::nullopt);
    EXPECT_TRUE(widget.escapeShortcut()->isEnabled());
    widget.escapeShortcut()->activated();
    EXPECT_EQ(closes, 1);
}

TEST_F(ContextDetailViewWidgetTest, TheCardIsARoundedSurfaceWithAHairlineBorderInBothAppearances)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        for (const auto shownLanguage : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
            language = shownLanguage;
            insertNote(1, "A note on the card", 1'773'234'000'000);
            auto& widget = show(contextOf(1), "org.example.Editor");
            const QImage image = test::grabbed(widget);
            const std::string name = std::string("/tmp/in3-inspector-") + (appearance == Appearance::light ? "light" : "dark")
                + (shownLanguage == AppLanguage::Resolved::english ? "-en" : "-ko") + ".png";
            image.save(QString::fromStdString(name));
            // Beside the composer, under the sections.
            EXPECT_TRUE(test::near(image.pixelColor(6, image.height() - 40), QtTheme::color(ColorToken::surface)));
            const QColor separator = QtTheme::color(ColorToken::separator);
            EXPECT_TRUE(test::near(image.pixelColor(140, 0),
                test::over(separator, separator.alphaF(), QtTheme::color(ColorToken::surface))));
            EXPECT_FALSE(test::near(image.pixelColor(1, 1), QtTheme::color(ColorToken::surface))); // the corner is cut
        }
    }
}

} // namespace
} // namespace quorvel
