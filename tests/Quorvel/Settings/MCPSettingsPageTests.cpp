// The MCP page's model and its drawing over real client registrations: the stand-in "claude" and
// "codex" tools of a private home and Claude Desktop's file in a temporary folder.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Settings/MCPSettingsPage.hpp"
#include "Quorvel/Settings/MCPSettingsWidget.hpp"
#include "Quorvel/Settings/MCPUsageExamplesWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/AppSupport/MCPStandInClients.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using RowControl = MCPSettingsPage::Control;
using Tool = MCPClientTool;

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Keeps a picture of each drawing for a look by eye: MCP_SETTINGS_PICTURES names a folder.
class MCPSettingsPageTest : public testing::Test {
protected:
    // The tasks a page started end before the next test: every instance made goes away.
    ~MCPSettingsPageTest() override
    {
        QtTheme::apply(Appearance::light);
        clients.reset();
        EXPECT_TRUE(pumpUntil(
            [&] { return std::ranges::all_of(made, [](const auto& instance) { return instance.expired(); }); }));
    }

    std::shared_ptr<MCPClients> makeClients(const test::MCPStandInClients& from, AppLanguage::Resolved language)
    {
        auto instance = from.make(context.get_executor(), language);
        made.push_back(instance);
        return instance;
    }

    std::unique_ptr<MCPSettingsPage> makePage(
        bool isShared = true, AppLanguage::Resolved language = AppLanguage::Resolved::english)
    {
        clients = makeClients(standIns, language);
        return std::make_unique<MCPSettingsPage>(
            MCPSettingsPage::Sources { clients, isShared, context.get_executor(), [language] { return language; } });
    }

    bool pumpUntil(const std::function<bool()>& condition)
    {
        return test::runUntil(
            context,
            [&] {
                QApplication::processEvents();
                return condition();
            },
            std::chrono::seconds(60));
    }

    static MCPSettingsPage::Row row(const MCPSettingsPage& page, Tool tool)
    {
        return page.rows().at(static_cast<std::size_t>(tool));
    }

    // Claude Code installed without this server, Codex listing another copy of the app, Claude
    // Desktop's file damaged.
    void setUpMixedClients()
    {
        standIns.install("claude");
        standIns.install("codex");
        write(standIns.home / "codex-servers.json",
            R"([{"name": "quorvel", "transport": {"type": "stdio", "command": "/opt/Other/bin/quorvel-mcp"}}])");
        write(standIns.desktopConfig, "{ not json");
    }

    boost::asio::io_context& context = MainExecutor::defaultContext();
    test::MCPStandInClients standIns;
    std::shared_ptr<MCPClients> clients;
    std::vector<std::weak_ptr<MCPClients>> made;
};

TEST_F(MCPSettingsPageTest, RowsFollowTheClientsThroughReadsAndChanges)
{
    setUpMixedClients();
    auto page = makePage();
    for (const auto& row : page->rows()) {
        EXPECT_EQ(row.control, RowControl::checking) << row.title;
        EXPECT_EQ(row.label, "Checking…");
        EXPECT_EQ(row.button, std::nullopt);
    }
    EXPECT_EQ(page->snippet(), MCPClientConfig::snippet("quorvel", standIns.command.string()));

    page->appear();
    ASSERT_TRUE(pumpUntil([&] { return clients->statuses().size() == 3; }));
    const std::string desktopUnreadable = "Claude Desktop's configuration file could not be read.";
    EXPECT_EQ(row(*page, Tool::claudeCode),
        (MCPSettingsPage::Row {
            Tool::claudeCode, "Claude Code", RowControl::connect, std::nullopt, "Connect", std::nullopt, {} }));
    EXPECT_EQ(row(*page, Tool::codex),
        (MCPSettingsPage::Row { Tool::codex, "Codex", RowControl::reconnect, std::nullopt, "Reconnect",
            "Connected to another copy of Quorvel. Reconnect to use this one.", {} }));
    EXPECT_EQ(row(*page, Tool::claudeDesktop),
        (MCPSettingsPage::Row { Tool::claudeDesktop, "Claude Desktop", RowControl::connect, std::nullopt, "Connect",
            std::nullopt, { desktopUnreadable } }));

    // A failed change shows its text beside the unreadable configuration's.
    page->connect(Tool::claudeDesktop);
    ASSERT_TRUE(pumpUntil([&] { return clients->failures().contains(Tool::claudeDesktop); }));
    EXPECT_EQ(row(*page, Tool::claudeDesktop).warnings,
        (std::vector<std::string> { desktopUnreadable, "Claude Desktop could not be changed." }));

    // Connected: the mark, Disconnect and the restart note; Reconnect replaces the other copy.
    page->connect(Tool::claudeCode);
    page->connect(Tool::codex);
    ASSERT_TRUE(pumpUntil([&] { return clients->actions().empty() && clients->justConnected().size() == 2; }));
    for (const Tool tool : { Tool::claudeCode, Tool::codex }) {
        const auto connected = row(*page, tool);
        EXPECT_EQ(connected.control, RowControl::connected);
        EXPECT_EQ(connected.label, "Connected");
        EXPECT_EQ(connected.button, "Disconnect");
        EXPECT_EQ(connected.note, MCPClientTools::restartNote(tool, AppLanguage::Resolved::english));
    }

    // While a change runs its row shows it, whatever its status; the others stay as they are.
    write(standIns.home / "codex.hang", "");
    page->disconnect(Tool::codex);
    ASSERT_TRUE(pumpUntil([&] { return row(*page, Tool::codex).control == RowControl::disconnecting; }));
    EXPECT_EQ(row(*page, Tool::codex).label, "Disconnecting…");
    EXPECT_EQ(row(*page, Tool::codex).button, std::nullopt);
    EXPECT_EQ(row(*page, Tool::claudeCode).control, RowControl::connected);
    fs::remove(standIns.home / "codex.hang");
    ASSERT_TRUE(pumpUntil([&] { return clients->actions().empty(); }));
    EXPECT_EQ(row(*page, Tool::codex).control, RowControl::connect);

    // The settings window becoming key reads again, which ends the notes and failure texts.
    page->settingsWindowBecameKey();
    ASSERT_TRUE(pumpUntil([&] { return clients->justConnected().empty() && clients->failures().empty(); }));
    EXPECT_EQ(row(*page, Tool::claudeCode).note, std::nullopt);
    EXPECT_EQ(row(*page, Tool::claudeDesktop).warnings, std::vector<std::string> { desktopUnreadable });
}

TEST_F(MCPSettingsPageTest, ClaudeCodeIsReadFromItsOwnConfigurationFolderWhenOneIsSet)
{
    standIns.claudeConfigFolder = standIns.root / "claude-config";
    standIns.install("claude");
    *standIns.desktopInstalled = false;
    auto page = makePage();
    page->appear();
    ASSERT_TRUE(pumpUntil([&] { return clients->statuses().size() == 3; }));
    EXPECT_EQ(row(*page, Tool::claudeCode).control, RowControl::connect);

    page->connect(Tool::claudeCode);
    ASSERT_TRUE(pumpUntil([&] { return clients->actions().empty() && clients->justConnected().size() == 1; }));
    EXPECT_TRUE(fs::exists(*standIns.claudeConfigFolder / ".claude.json"));
    EXPECT_FALSE(fs::exists(standIns.home / ".claude.json"));

    // Shown again, the row reads the file the tool wrote: still connected, so nobody connects twice.
    page->disappear();
    page->appear();
    test::runUntilDone(context, clients->refresh(), std::chrono::seconds(60));
    EXPECT_EQ(row(*page, Tool::claudeCode).control, RowControl::connected);
    page->disconnect(Tool::claudeCode);
    ASSERT_TRUE(pumpUntil([&] { return standIns.log("claude").size() == 2 && clients->actions().empty(); }));
    EXPECT_EQ(row(*page, Tool::claudeCode).control, RowControl::connect);
    EXPECT_TRUE(clients->failures().empty());
    EXPECT_EQ(standIns.log("claude"),
        (std::vector<std::string> {
            "mcp add --scope user quorvel -- " + standIns.command.string(), "mcp remove --scope user quorvel" }));
}

TEST_F(MCPSettingsPageTest, AnotherInstanceIsShownButNeverDrivenAndAHiddenPageIgnoresTheKeyWindow)
{
    standIns.install("codex");
    *standIns.desktopInstalled = false;
    auto other = makePage(false);
    other->appear();
    other->connect(Tool::codex);
    other->settingsWindowBecameKey();
    test::runUntilDone(context, clients->refresh(), std::chrono::seconds(60));
    // Only this refresh ran the tool: no connect, no second read.
    EXPECT_EQ(standIns.log("codex"), std::vector<std::string> { "mcp list --json" });
    for (const Tool tool : { Tool::claudeCode, Tool::claudeDesktop }) {
        EXPECT_EQ(row(*other, tool).control, RowControl::notFound);
        EXPECT_EQ(row(*other, tool).label, "Not installed");
        EXPECT_EQ(row(*other, tool).button, std::nullopt);
    }
    EXPECT_EQ(row(*other, Tool::codex).control, RowControl::connect);

    // Over the app's own instance, a page off screen does not read on a key-window change.
    auto shared = std::make_unique<MCPSettingsPage>(MCPSettingsPage::Sources {
        clients, true, context.get_executor(), [] { return AppLanguage::Resolved::english; } });
    shared->settingsWindowBecameKey();
    shared->appear();
    ASSERT_TRUE(pumpUntil([&] { return standIns.log("codex").size() == 2; }));
    shared->disappear();
    shared->settingsWindowBecameKey();
    test::runUntilDone(context, clients->refresh(), std::chrono::seconds(60));
    EXPECT_EQ(standIns.log("codex").size(), 3u);
}

TEST_F(MCPSettingsPageTest, ThePageAndItsExamplesDrawInEveryStateAndLanguage)
{
    for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        for (const auto appearance : { Appearance::light, Appearance::dark }) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(language) << " " << static_cast<int>(appearance));
            QtTheme::apply(appearance);
            test::MCPStandInClients fresh;
            fresh.install("codex");
            write(fresh.home / "codex-servers.json",
                R"([{"name": "quorvel", "transport": {"type": "stdio", "command": "/opt/Other/bin/quorvel-mcp"}}])");
            write(fresh.desktopConfig, "[]");
            clients = makeClients(fresh, language);
            MCPSettingsWidget widget(std::make_unique<MCPSettingsPage>(
                MCPSettingsPage::Sources { clients, true, context.get_executor(), [language] { return language; } }));
            widget.resize(690, 680);
            widget.show();
            ASSERT_TRUE(pumpUntil([&] { return clients->statuses().size() == 3; }));
            ASSERT_TRUE(
                pumpUntil([&] { return widget.row(Tool::claudeCode) && widget.row(Tool::claudeCode)->isVisible(); }));
            const std::string suffix = std::string(language == AppLanguage::Resolved::korean ? "-ko" : "-en")
                + (appearance == Appearance::dark ? "-dark" : "-light");
            test::keepPicture(widget, "MCP_SETTINGS_PICTURES", "mcp-page" + suffix);

            // A missing client shows no button but keeps the Connect button's width.
            const auto* missing = widget.row(Tool::claudeCode);
            const auto* reconnect = widget.row(Tool::codex);
            const auto* unreadable = widget.row(Tool::claudeDesktop);
            EXPECT_EQ(missing->button(), nullptr);
            EXPECT_EQ(unreadable->button()->text().toStdString(), widget.page().text("mcpConnect"));
            EXPECT_EQ(missing->trailingControl().width(), unreadable->trailingControl().width());
            ASSERT_NE(missing->overlaidMark(), nullptr);
            EXPECT_TRUE(missing->overlaidMark()->isVisible());
            EXPECT_EQ(missing->overlaidMark()->geometry().right(), missing->trailingControl().geometry().right());
            EXPECT_EQ(reconnect->button()->text().toStdString(), widget.page().text("mcpReconnect"));
            ASSERT_EQ(unreadable->warnings().size(), 1u);
            EXPECT_EQ(
                unreadable->warnings()[0]->palette().color(QPalette::WindowText), QtTheme::color(ColorToken::redInk));
            EXPECT_EQ(widget.snippetLabel().text().toStdString(), widget.page().snippet());

            // The example cards: quoted texts except the instruction, which can be selected.
            const auto& cards = widget.examples().cards();
            ASSERT_EQ(cards.size(), 8u);
            for (const auto* card : cards) {
                const bool instruction = card->example().isInstruction;
                EXPECT_EQ(card->textLabel().text().toStdString(),
                    instruction ? card->example().text : "\u201C" + card->example().text + "\u201D");
                EXPECT_EQ(card->textLabel().textInteractionFlags().testFlag(Qt::TextSelectableByMouse), instruction);
                // Never cut off: as tall as its text needs at its width.
                EXPECT_GE(card->textLabel().height(), card->textLabel().heightForWidth(card->textLabel().width()));
            }
            EXPECT_EQ(cards[3]->width(), cards[0]->width() + 8 + cards[1]->width()); // spans two columns
        }
    }
}

TEST_F(MCPSettingsPageTest, CopyingMarksTheButtonAndEveryCardWithTheCopiedText)
{
    auto page = makePage(false);
    MCPSettingsWidget widget(std::move(page));
    widget.resize(690, 680);
    widget.show();
    QApplication::processEvents();

    EXPECT_FALSE(widget.showsCopied());
    widget.copyButton().click();
    EXPECT_TRUE(widget.showsCopied());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), widget.page().snippet());

    const auto& cards = widget.examples().cards();
    const auto plain = test::grabbed(cards[0]->copyButton());
    cards[2]->copyButton().click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), cards[2]->example().text);
    EXPECT_NE(test::grabbed(cards[2]->copyButton()), test::grabbed(cards[1]->copyButton()));
    EXPECT_EQ(test::grabbed(cards[0]->copyButton()), test::grabbed(cards[1]->copyButton()));
    cards[5]->copyButton().click(); // the mark moves to the newest copy
    EXPECT_EQ(test::grabbed(cards[2]->copyButton()), plain);
    EXPECT_NE(test::grabbed(cards[5]->copyButton()), plain);
}

} // namespace
} // namespace quorvel
