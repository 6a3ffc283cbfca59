// The flag popover on a real X display with a window manager, driven by xdotool: a click outside
// and Escape close it without saving, Return saves the reason as typed.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "Quorvel/ContextEditing/ContextFlagPopoverWidget.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/Quorvel/ContextEditing/EditingFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

const auto* const desktop = test::DesktopApplication::install({});

// A window with the control that opens the popover of context 1, as the inspector has it.
class FlagPopoverDesktopTest : public test::EditingFixture {
protected:
    FlagPopoverDesktopTest()
    {
        insertContext({ .id = 1, .name = "Report" });
        window.resize(600, 400);
        window.move(100, 100);
        anchor->move(20, 20);
        window.show();
        EXPECT_TRUE(exposed(window));
    }

    ~FlagPopoverDesktopTest() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QCoreApplication::processEvents();
    }

    static bool exposed(const QWidget& widget)
    {
        return test::waitUntil([&] {
            QCoreApplication::processEvents();
            return widget.windowHandle() && widget.windowHandle()->isExposed();
        });
    }

    // Opens the popover for a new flag; it closes itself on commit, cancel and remove.
    ContextFlagPopoverWidget& open()
    {
        auto holder = std::make_shared<QPointer<ContextFlagPopoverWidget>>();
        auto actions = ContextFlagPopover::forContext(MainContextEditActions(services()), 1,
            DateInterval { Date(0), Date(1'800'000'000) },
            [holder] {
                if (*holder)
                    (*holder)->close();
            },
            [](UsageEvent::Control) {});
        auto* popover = new ContextFlagPopoverWidget(
            ContextFlagPopover("", false, std::move(actions), AppLanguage::Resolved::english), [this] { ++closings; }, &window);
        popover->setAttribute(Qt::WA_DeleteOnClose);
        *holder = popover;
        popover->popUp(*anchor);
        EXPECT_TRUE(exposed(*popover));
        EXPECT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            return QApplication::focusWidget() == &popover->reasonField();
        }));
        return *popover;
    }

    void xdotool(std::vector<std::string> arguments) const
    {
        test::DesktopApplication::desktop().xdotool(std::move(arguments));
    }

    // Waits until the popover has closed and anything it started has reached the store.
    void waitClosed(int count)
    {
        ASSERT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            test::runMainExecutor();
            return closings >= count;
        }));
        test::runMainExecutor();
    }

    std::optional<std::int64_t> flags() { return value("SELECT COUNT(*) FROM context_flags"); }

    QWidget window;
    QPushButton* anchor = new QPushButton("More", &window); // owned by the window
    int closings = 0;
};

TEST_F(FlagPopoverDesktopTest, AClickOutsideAndEscapeSaveNothingAndReturnSavesTheReason)
{
    ContextFlagPopoverWidget* popover = &open();
    xdotool({ "type", "--delay", "20", "lost" });
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return popover->reasonField().text() == "lost";
    }));
    const QPoint outside = window.mapToGlobal(QPoint(500, 350));
    xdotool({ "mousemove", "--sync", std::to_string(outside.x()), std::to_string(outside.y()), "click", "1" });
    waitClosed(1);
    EXPECT_EQ(flags(), 0);

    popover = &open();
    xdotool({ "type", "--delay", "20", "lost" });
    xdotool({ "key", "Escape" });
    waitClosed(2);
    EXPECT_EQ(flags(), 0);

    popover = &open();
    xdotool({ "type", "--delay", "20", "wrong app" });
    xdotool({ "key", "Return" });
    waitClosed(3);
    ASSERT_TRUE(test::waitUntil([&] {
        test::runMainExecutor();
        return flags() == 1;
    }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_flags WHERE context_id = 1 AND reason = 'wrong app'"), 1);
}

} // namespace
} // namespace quorvel
