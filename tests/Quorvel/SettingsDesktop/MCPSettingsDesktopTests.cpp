// The MCP page on the program's X display with a window manager: its copy buttons as other X
// clients read the clipboard (xclip), and the clients read again when the page's own window
// becomes the focused one, never for another window.
#include <algorithm>
#include <memory>
#include <string>

#include <QApplication>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Settings/MCPSettingsPage.hpp"
#include "Quorvel/Settings/MCPSettingsWidget.hpp"
#include "Quorvel/Settings/MCPUsageExamplesWidget.hpp"
#include "tests/AppSupport/MCPStandInClients.hpp"
#include "tests/SharedUI/ClipboardProbe.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

bool pumpUntil(const std::function<bool()>& done)
{
    return test::waitUntil([&] {
        QCoreApplication::processEvents();
        test::runMainExecutor();
        return done();
    });
}

// Shows a window at the top left and makes it the focused one.
void focus(QWidget& window)
{
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    test::DesktopApplication::desktop().activate(static_cast<std::uint32_t>(window.winId()));
    ASSERT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
}

TEST(MCPSettingsDesktopTest, CopiesReachOtherClientsAndOnlyTheSettingsWindowsFocusReadsAgain)
{
    test::MCPStandInClients standIns;
    standIns.install("codex");
    *standIns.desktopInstalled = false;
    const auto clients = standIns.make(MainExecutor::get());
    int refreshes = 0; // each refresh clears the failure texts first
    const auto observer = clients->addObserver([&](MCPClients::Field field) {
        if (field == MCPClients::Field::failures)
            ++refreshes;
    });

    QWidget window;
    auto* page = new MCPSettingsWidget(std::make_unique<MCPSettingsPage>(MCPSettingsPage::Sources {
        clients, true, MainExecutor::get(), [] { return AppLanguage::Resolved::english; } }));
    (new QVBoxLayout(&window))->addWidget(page); // the layout gives the window the page
    window.resize(690, 680);
    focus(window);
    ASSERT_TRUE(pumpUntil([&] { return clients->statuses().size() == 3 && clients->actions().empty(); }));

    // The configuration: exactly the seven lines shown, as plain text.
    page->copyButton().click();
    const std::string snippet = test::clipboardOfOtherClient("UTF8_STRING");
    EXPECT_EQ(snippet, page->page().snippet());
    EXPECT_EQ(std::count(snippet.begin(), snippet.end(), '\n'), 6);
    EXPECT_EQ(snippet.back(), '}');
    // An example: its text without the quotation marks the card shows.
    auto* card = page->examples().cards().front();
    card->copyButton().click();
    EXPECT_EQ(test::clipboardOfOtherClient("UTF8_STRING"), card->example().text);

    // Another window taking the focus reads nothing; the settings window taking it back reads.
    const int before = refreshes;
    QWidget other;
    other.resize(200, 200);
    focus(other);
    test::runMainExecutor();
    EXPECT_EQ(refreshes, before);
    test::DesktopApplication::desktop().activate(static_cast<std::uint32_t>(window.winId()));
    ASSERT_TRUE(pumpUntil([&] { return refreshes > before; }));
    // Its reads end: then only the page and the test hold the clients.
    ASSERT_TRUE(pumpUntil([&] { return clients.use_count() == 2; }));
    EXPECT_EQ(refreshes, before + 1);
    clients->removeObserver(observer);
}

} // namespace
} // namespace quorvel
