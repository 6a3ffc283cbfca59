// The inspector's copy all on the program's X display: what another X client reads from
// the clipboard, and the check mark on the copy button; the block menu of a usage row on a
// right click through the X server; a site row's open button through the desktop's handler.
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QWindow>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "Quorvel/Inspector/ContextDetailHeaderWidget.hpp"
#include "Quorvel/Inspector/ContextDetailViewWidget.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "Quorvel/Inspector/ContextSectionsWidget.hpp"
#include "Quorvel/Inspector/InspectorIconButton.hpp"
#include "Quorvel/Inspector/UsageListWidget.hpp"
#include "SharedUI/Menus/BlocklistModel.hpp"
#include "tests/Quorvel/Inspector/InspectorFixture.hpp"
#include "tests/SharedUI/ClipboardProbe.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/StandInBrowser.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

const auto* const desktop = test::DesktopApplication::install({});

class InspectorDesktopTest : public test::InspectorFixture {
protected:
    InspectorDesktopTest()
    {
        day.contexts[1].about = "Draft the launch notes";
        addSession(11, 1, "Outline", wall(2026, 3, 11, 9), wall(2026, 3, 11, 9, 30));
        addActivity(101, 1, 11, wall(2026, 3, 11, 9), wall(2026, 3, 11, 9, 30), "Outline the sections");
        recorded = { { wall(2026, 3, 11, 9), wall(2026, 3, 11, 9, 30) } };
    }

    ContextDetailViewWidget& show(std::optional<ContextSelection> selection)
    {
        auto services = environment();
        services.copyToClipboard = &ContextDetailViewWidget::copyToClipboard;
        services.openURL = openURL;
        const auto view = ContextDetailView::make(std::move(services), inputs(selection));
        views.push_back(view);
        widget = std::make_unique<ContextDetailViewWidget>(view, nullptr);
        widget->resize(280, 480);
        widget->show();
        settle();
        QApplication::processEvents();
        return *widget;
    }

    // A left click released over the button.
    static void click(QWidget& button)
    {
        const QPointF centre(button.width() / 2.0, button.height() / 2.0);
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, centre, button.mapToGlobal(centre), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&button, &event);
        }
    }

    // A right click in the middle of the widget, through the X server.
    static void rightClick(QWidget& target)
    {
        const QPoint at = target.mapToGlobal(QPoint(target.width() / 2, target.height() / 2));
        test::DesktopApplication::desktop().xdotool(
            { "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "3" });
    }

    // Counts the context-menu events a widget receives.
    struct ContextMenuCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ContextMenu)
                ++count;
            return false;
        }
    };

    std::string copyIcon() const { return widget->header()->copyButton()->symbol(); }

    void pass(double seconds)
    {
        clock->advance(seconds);
        settle();
        QApplication::processEvents();
    }

    std::function<void(const std::string&)> openURL;
    std::unique_ptr<ContextDetailViewWidget> widget;
};

TEST_F(InspectorDesktopTest, CopyAllPutsTheCopyTextOnTheClipboardForOtherClients)
{
    QApplication::clipboard()->setText("before");
    auto& shown = show(contextOf(1));
    click(*shown.header()->copyButton());
    EXPECT_EQ(test::clipboardOfOtherClient("text/plain"),
        "# Writing\nProductivity: Productive\nDraft the launch notes\nStarted 09:00 · 30 min recorded\n\n## Outline\n"
        "09:00–09:30 · 30 min recorded\n\nActivities\n- 09:00 Outline the sections");
    EXPECT_EQ(copyIcon(), "checkmark");
    EXPECT_EQ(clicks, std::vector { UsageEvent::Control::inspectorCopy });
}

TEST_F(InspectorDesktopTest, WithNothingToCopyTheClipboardKeepsWhatItHeld)
{
    for (const auto& selection : { std::optional<ContextSelection>(), std::optional(contextOf(9)) }) {
        QApplication::clipboard()->setText("kept");
        auto& shown = show(selection);
        click(*shown.header()->copyButton());
        EXPECT_EQ(test::clipboardOfOtherClient("text/plain"), "kept");
        EXPECT_EQ(copyIcon(), "doc.on.doc");
    }
}

TEST_F(InspectorDesktopTest, TheCheckMarkOfTwoCopiesASecondApartEndsOneAndAHalfSecondsAfterTheFirst)
{
    auto& shown = show(contextOf(1));
    click(*shown.header()->copyButton());
    pass(1);
    click(*shown.header()->copyButton());
    pass(0.4);
    EXPECT_EQ(copyIcon(), "checkmark");
    pass(0.1);
    EXPECT_EQ(copyIcon(), "doc.on.doc");
    pass(1);
    EXPECT_EQ(copyIcon(), "doc.on.doc");
}

TEST_F(InspectorDesktopTest, ARightClickOnASiteRowOpensItsBlockMenuAndOneOnANamelessRowNone)
{
    test::SettingsFixture settings;
    BlocklistModel blocklist(settings.app, settings.center, MainExecutor::get());
    day.hosts[2] = HostRecord { .name = "docs.example.com" };
    day.hosts[3] = HostRecord { .name = "" };
    contextUsage[1] = { { AppSiteUsage::Item::host(2), 120, Date(0) }, { AppSiteUsage::Item::host(3), 60, Date(0) } };
    auto& shown = show(contextOf(1));
    shown.setBlocklist(&blocklist);
    shown.view().pressUsageToggle(ContextDetailView::UsageListID::context(1));
    widget->resize(280, 900);
    widget->move(100, 50);
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return widget->windowHandle() && widget->windowHandle()->isExposed();
    }));
    ASSERT_NE(shown.sections()->contextUsage(), nullptr);
    const auto& rows = shown.sections()->contextUsage()->rows();
    ASSERT_EQ(rows.size(), 2u);

    rightClick(*rows[0]);
    ASSERT_TRUE(test::waitUntil([] {
        QCoreApplication::processEvents();
        return QApplication::activePopupWidget() != nullptr;
    }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text().toStdString(), "Don't Record docs.example.com");
    menu->close();
    QCoreApplication::processEvents();

    // The nameless row hears the click and opens nothing.
    ContextMenuCounter counter;
    rows[1]->installEventFilter(&counter);
    rightClick(*rows[1]);
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return counter.count > 0;
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(InspectorDesktopTest, TheOpenSiteButtonHandsExactlyTheSitesAddressToTheDesktopsHttpsHandler)
{
    // The stand-in's own fetch goes nowhere.
    const test::StandInBrowser browser({ .environment = { { "https_proxy", "http://127.0.0.1:9" } } });
    std::vector<std::shared_ptr<LaunchedProcess>> openers;
    openURL = [&openers](const std::string& address) { openers.push_back(WebBrowser::shared()->open(address)); };
    day.hosts[2] = HostRecord { .name = "example.com" };
    contextUsage[1] = { { AppSiteUsage::Item::host(2), 120, Date(0) } };
    auto& shown = show(contextOf(1));
    ASSERT_NE(shown.sections()->contextUsage(), nullptr);
    auto* button = shown.sections()->contextUsage()->rows().front()->openSiteButton();
    ASSERT_NE(button, nullptr);

    click(*button);
    EXPECT_EQ(clicks, std::vector { UsageEvent::Control::inspectorOpenSite });
    ASSERT_EQ(openers.size(), 1u);
    EXPECT_TRUE(test::waitUntil([&] { return !openers.front()->isRunning(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(test::waitUntil([&] { return !browser.visited().empty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(browser.visited(), std::vector<std::string> { "https://example.com" });
}

} // namespace
} // namespace quorvel
