// The notes panel on a real X display with a window manager, driven by xdotool: a click elsewhere
// in the window ends the note focus through the text-focus releaser, a click in another
// application's window keeps it for when the window is back.
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Notes/ContextNoteFocusReleaser.hpp"
#include "Quorvel/Views/Notes/ContextNoteComposerWidget.hpp"
#include "Quorvel/Views/Notes/ContextNoteEditorWidget.hpp"
#include "SharedUI/SymbolIcons.hpp"
#include "SharedUI/TextFocusReleaser.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/WallClock.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

// The X display with openbox, and the application on it, its main executor on Qt's loop.
class DesktopEnvironment : public ::testing::Environment {
public:
    static inline DesktopEnvironment* current = nullptr;

    const test::XvfbDesktop& desktop() const { return *desktop_; }

    void SetUp() override
    {
        desktop_ = std::make_unique<test::XvfbDesktop>();
        setenv("DISPLAY", desktop_->display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        application_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication* application = application_.get();
        MainExecutor::bind([application](MoveOnlyFunction<void()> work) {
            QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
        });
        setLocalizedStringTablesFolder(test::sourceDirectory() / "share");
        SymbolIcons::setFolder(test::sourcePath("share/icons"));
        current = this;
    }
    void TearDown() override
    {
        application_.reset();
        desktop_.reset();
    }

private:
    int argc_ = 1;
    char name_[32] = "QuorvelNotePanelDesktopTests";
    char* argv_[2] = { name_, nullptr };
    std::unique_ptr<test::XvfbDesktop> desktop_;
    std::unique_ptr<QApplication> application_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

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
        DesktopEnvironment::current->desktop().xdotool(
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
    const auto other = DesktopEnvironment::current->desktop().openXterm("OtherApp", "Other", 700, 100);
    DesktopEnvironment::current->desktop().xdotool({ "mousemove", "--sync", "900", "200", "click", "1" });
    EXPECT_TRUE(waitFor([this] { return !window.isActiveWindow(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->focus(), ContextNoteField::draft);

    DesktopEnvironment::current->desktop().activate(static_cast<std::uint32_t>(window.winId()));
    EXPECT_TRUE(waitFor([this] { return window.isActiveWindow() && composer->editor()->hasFocus(); }));
    EXPECT_EQ(panel->focus(), ContextNoteField::draft);
}

} // namespace
} // namespace quorvel
