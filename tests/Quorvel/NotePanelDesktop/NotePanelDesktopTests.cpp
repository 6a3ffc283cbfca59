// The notes panel on a real X display with a window manager, driven by xdotool: a click elsewhere
// in the window ends the note focus through the text-focus releaser, a click in another
// application's window keeps it for when the window is back.
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Notes/ContextNoteFocusReleaser.hpp"
#include "Quorvel/Notes/ContextNoteComposerWidget.hpp"
#include "Quorvel/Notes/ContextNoteEditorWidget.hpp"
#include "SharedUI/Widgets/TextFocusReleaser.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

const auto* const desktop = test::DesktopApplication::install({ .mainExecutorOnQtLoop = true });

// A window with a label and the composer; the note focus releaser follows the panel's focus as
// the inspector has it do.
class NotePanelDesktopTest : public testing::Test {
protected:
    NotePanelDesktopTest()
    {
        auto* layout = new QVBoxLayout(&window);
        elsewhere = new QLabel("Elsewhere", &window);
        elsewhere->setMinimumHeight(200);
        layout->addWidget(elsewhere);
        composer = new ContextNoteComposerWidget(panel, &window);
        layout->addWidget(composer);
        textFocus.start();
        panel->listeners().add([this](ContextNotePanel::Change change) {
            if (change != ContextNotePanel::Change::focus)
                return;
            if (panel->focus())
                releaser.start(TextFocusReleaser::windowObject(&window), [this] { panel->setFocus(std::nullopt); });
            else
                releaser.stop();
        });
        window.resize(400, 400);
        window.move(100, 100);
        window.show();
        EXPECT_TRUE(waitFor([this] { return window.isActiveWindow(); }));
    }

    static bool waitFor(const std::function<bool()>& condition)
    {
        return test::waitUntil([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    static void click(QWidget* widget, QPoint at)
    {
        const QPoint point = widget->mapToGlobal(at);
        test::DesktopApplication::desktop().xdotool(
            { "mousemove", "--sync", std::to_string(point.x()), std::to_string(point.y()), "click", "1" });
    }

    void focusComposer()
    {
        click(composer->editor(), QPoint(20, 10));
        EXPECT_TRUE(waitFor([this] { return panel->focus() == ContextNoteField::draft; }));
        EXPECT_TRUE(releaser.isStarted());
    }

    const test::WallClock wall;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    TextFocusReleaser textFocus { center };
    ContextNoteFocusReleaser releaser { center, MainExecutor::get() };
    std::shared_ptr<ContextNotePanel> panel = ContextNotePanel::make({
        .executor = MainExecutor::get(),
        .now = [this] { return wall(2026, 3, 11, 12); },
        .calendar = [this] { return wall.calendar(); },
        .language = [] { return AppLanguage::Resolved::english; },
        .trackClick = [](UsageEvent::Control) {},
    });
    QWidget window;
    QLabel* elsewhere = nullptr;
    ContextNoteComposerWidget* composer = nullptr;
};

TEST_F(NotePanelDesktopTest, AClickElsewhereInTheWindowDropsTheNoteFocus)
{
    focusComposer();
    click(elsewhere, QPoint(50, 50));
    EXPECT_TRUE(waitFor([this] { return !panel->focus(); }));
    EXPECT_FALSE(composer->editor()->hasFocus());
    EXPECT_FALSE(releaser.isStarted());
}

TEST_F(NotePanelDesktopTest, AClickInAnotherApplicationsWindowKeepsIt)
{
    focusComposer();
    const auto other = test::DesktopApplication::desktop().openXterm("OtherApp", "Other", 700, 100);
    test::DesktopApplication::desktop().xdotool({ "mousemove", "--sync", "900", "200", "click", "1" });
    EXPECT_TRUE(waitFor([this] { return !window.isActiveWindow(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->focus(), ContextNoteField::draft);

    test::DesktopApplication::desktop().activate(static_cast<std::uint32_t>(window.winId()));
    EXPECT_TRUE(waitFor([this] { return window.isActiveWindow() && composer->editor()->hasFocus(); }));
    EXPECT_EQ(panel->focus(), ContextNoteField::draft);
}

} // namespace
} // namespace quorvel
