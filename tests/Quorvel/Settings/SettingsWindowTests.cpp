#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include "ContextStorage/AppLanguageObservation.hpp"
#include "Quorvel/Settings/SettingsPages.hpp"
#include "Quorvel/Settings/SettingsWindow.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/WaitUntil.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {
namespace {

using Tab = SettingsTab;

class SettingsWindowTest : public testing::Test {
protected:
    SettingsWindowTest()
    {
        for (const Tab tab : { Tab::account, Tab::general, Tab::flow, Tab::mcp }) {
            pages.add(tab, [this, tab] {
                ++built[tab];
                auto page = std::make_unique<QWidget>();
                auto* layout = new QVBoxLayout(page.get());
                layout->addWidget(new QLineEdit);
                return page;
            });
        }
    }

    std::unique_ptr<SettingsWindow> makeWindow(bool hasAccountServer = false)
    {
        return std::make_unique<SettingsWindow>(SettingsWindow::Environment { &pages, hasAccountServer,
            [this] { return appLanguage(*settings.app).resolved(std::vector<std::string> { "en" }); } });
    }

    // Lets the window handle what is queued for it.
    static void settle() { QApplication::processEvents(); }

    static std::vector<std::string> rows(SettingsWindow& window)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < window.sidebar().count(); ++row)
            texts.push_back(window.sidebar().item(row)->text().toStdString());
        return texts;
    }

    test::SettingsFixture settings;
    SettingsPages pages;
    std::map<Tab, int> built;
};

TEST_F(SettingsWindowTest, ListsOnlyTabsWithAPageAndStartsOnGeneral)
{
    auto window = makeWindow(true);
    EXPECT_EQ(window->sections(),
        (std::vector<std::vector<Tab>> { { Tab::account }, { Tab::general }, { Tab::flow }, { Tab::mcp } }));
    // Section gaps are rows without text.
    EXPECT_EQ(rows(*window), (std::vector<std::string> { "Account", "", "General", "", "Flow", "", "MCP" }));
    EXPECT_EQ(window->shownTab(), Tab::general);
    EXPECT_EQ(window->windowTitle().toStdString(), "General");
    EXPECT_EQ(window->size(), QSize(900, 680));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->sidebar().width(), SettingsWindow::sidebarWidth);
    EXPECT_EQ(built, (std::map<Tab, int> { { Tab::general, 1 } }));

    EXPECT_EQ(makeWindow(false)->sections(), (std::vector<std::vector<Tab>> { { Tab::general }, { Tab::flow }, { Tab::mcp } }));
}

TEST_F(SettingsWindowTest, ATabSelectedWhileHiddenShowsOnOpeningAndPagesAreBuiltOnce)
{
    auto window = makeWindow();
    window->selection().set(Tab::flow);
    EXPECT_EQ(window->shownTab(), Tab::general) << "handled one event-loop turn later";
    settle();
    EXPECT_EQ(window->shownTab(), Tab::flow);
    EXPECT_EQ(window->windowTitle().toStdString(), "Flow");
    window->open();
    EXPECT_TRUE(window->page(Tab::flow)->isVisible());
    EXPECT_FALSE(window->page(Tab::general)->isVisible());

    // Text typed into a page survives switching away, closing and reopening.
    window->page(Tab::flow)->findChild<QLineEdit*>()->setText("kept");
    window->selection().set(Tab::general);
    settle();
    window->close();
    EXPECT_FALSE(window->isVisible());
    window->selection().set(Tab::flow);
    settle();
    window->open();
    EXPECT_EQ(window->shownTab(), Tab::flow);
    EXPECT_EQ(window->page(Tab::flow)->findChild<QLineEdit*>()->text().toStdString(), "kept");
    EXPECT_EQ(built, (std::map<Tab, int> { { Tab::general, 1 }, { Tab::flow, 1 } }));
}

TEST_F(SettingsWindowTest, ClickingARowSelectsItsTabAndATabWithoutAPageIsNotShown)
{
    auto window = makeWindow();
    window->open();
    auto& sidebar = window->sidebar();
    sidebar.setCurrentRow(static_cast<int>(rows(*window).size()) - 1);
    EXPECT_EQ(window->selection().get(), Tab::mcp);
    settle();
    EXPECT_EQ(window->windowTitle().toStdString(), "MCP");

    window->selection().set(Tab::rules); // no page registered
    settle();
    EXPECT_EQ(window->shownTab(), Tab::mcp);
}

TEST_F(SettingsWindowTest, TheSidebarAndTitleFollowTheAppLanguage)
{
    auto window = makeWindow();
    settings.app->set("appLanguage", std::string("ko"));
    QtLanguage::apply(AppLanguage::Resolved::korean); // as the program does on a settings change
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("일반"));
    EXPECT_EQ(rows(*window), (std::vector<std::string> { "일반", "", "몰입", "", "MCP" }));
    QtLanguage::apply(AppLanguage::Resolved::english);
}

TEST_F(SettingsWindowTest, TheSidebarDrawsTheTabTilesInBothAppearances)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        auto window = makeWindow();
        window->open();
        settle();
        const QImage image = test::grabbed(*window);
        // The general tab's gray tile at the start of its row, whatever the appearance.
        const QRect row = window->sidebar().visualItemRect(window->sidebar().item(0))
                              .translated(window->sidebar().viewport()->mapTo(window.get(), QPoint(0, 0)));
        bool found = false;
        for (int x = row.left(); x < row.left() + 50 && !found; ++x)
            found = test::near(image.pixelColor(x, row.center().y()), QtTheme::color(SystemColors::color(SystemColor::gray)), 8);
        EXPECT_TRUE(found) << (appearance == Appearance::light ? "light" : "dark");
    }
    QtTheme::apply(Appearance::light);
}

// The keyboard picks the tabs: Tab reaches the sidebar, whose arrows go over the section gaps, and
// Ctrl+Tab and Ctrl+Shift+Tab go round the tabs from inside a page as well.
TEST_F(SettingsWindowTest, TheKeyboardPicksTheTabsInTheSidebarAndFromAnywhereInTheWindow)
{
    auto window = makeWindow();
    window->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto& sidebar = window->sidebar();
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
        settle();
        return window->shownTab();
    };
    auto* field = window->page(Tab::general)->findChild<QLineEdit*>();
    field->setFocus();
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), Tab::general);
    EXPECT_EQ(QApplication::focusWidget(), &sidebar) << "Shift+Tab from the page's first field";

    EXPECT_EQ(press(Qt::Key_Down), Tab::flow);
    EXPECT_EQ(press(Qt::Key_Down), Tab::mcp);
    EXPECT_EQ(press(Qt::Key_Down), Tab::mcp);
    EXPECT_EQ(press(Qt::Key_Up), Tab::flow);

    window->page(Tab::flow)->findChild<QLineEdit*>()->setFocus();
    EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), Tab::mcp);
    EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), Tab::general) << "round from the last tab";
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), Tab::mcp) << "round back";
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), Tab::flow);
    EXPECT_EQ(sidebar.currentItem()->text().toStdString(), "Flow");
}

} // namespace
} // namespace quorvel
