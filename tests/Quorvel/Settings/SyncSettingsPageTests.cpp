// The sync page against the fake account server (its paired-devices request counted), a real
// keyring on a private bus, settings files in a temporary folder and the relay on that bus; the
// page and its pairing sheet drawn offscreen.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "AccountCore/LoginFlow.hpp"
#include "Quorvel/Account/SignIn/LoginSheet.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Account/SignIn/LoginSheetWidget.hpp"
#include "Quorvel/Settings/SyncSettingsPage.hpp"
#include "Quorvel/Settings/SyncSettingsWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/Quorvel/Account/AccountFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SyncSettingsPageTest : public test::AccountFixture {
protected:
    std::unique_ptr<SyncSettingsWidget> page(
        std::shared_ptr<AccountStore> store, AppLanguage::Resolved language = AppLanguage::Resolved::english)
    {
        auto model = std::make_unique<SyncSettingsPage>(SyncSettingsPage::Sources { store,
            [this](UsageEvent::Control control) { clicks.push_back(control); }, [language] { return language; },
            context.get_executor() });
        auto widget = std::make_unique<SyncSettingsWidget>(std::move(model),
            LoginSheet::Environment { store, shared, clock, context.get_executor(), [language] { return language; } });
        widget->resize(560, 320);
        return widget;
    }

    std::size_t connectionChecks() const
    {
        const auto requests = server.requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
            [](const auto& request) { return request.target.find("paired-devices") != std::string::npos; }));
    }

    // Runs what is ready on the main loop and in Qt's event loop.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QApplication::processEvents();
            test::runReady(context);
        }
    }

    static void keep(QWidget& widget, const std::string& name) { test::keepPicture(widget, "SYNC_PAGE_PICTURES", name); }

    std::vector<UsageEvent::Control> clicks;
};

TEST_F(SyncSettingsPageTest, NothingShowsUntilLoadedAndSignedOutTheSwitchSnapsBack)
{
    shared->set("syncOn." + serverURL().text(), SettingsValue(false)); // as signing out leaves it
    const auto store = makeStore();
    const auto widget = page(store);
    widget->show();
    EXPECT_FALSE(widget->form()->isVisible());
    EXPECT_FALSE(widget->form()->isEnabled());

    store->start();
    run(store->restoring()->result());
    EXPECT_TRUE(widget->form()->isVisible());
    EXPECT_FALSE(widget->syncSwitch()->isChecked());
    EXPECT_FALSE(widget->phoneRow()->isVisible());

    widget->syncSwitch()->click();
    EXPECT_FALSE(widget->syncSwitch()->isChecked());
    EXPECT_FALSE(widget->failureLine()->isVisible());
    EXPECT_EQ(storedSyncSwitch(), SettingsValue(false));
    EXPECT_THAT(heardAfterTheWait(), IsEmpty());
    EXPECT_EQ(connectionChecks(), 0u);
}

TEST_F(SyncSettingsPageTest, WithoutAServerTheSwitchSaysSo)
{
    const auto store = makeStore(std::nullopt);
    store->start();
    const auto widget = page(store);
    widget->show();
    ASSERT_TRUE(widget->form()->isVisible());

    widget->syncSwitch()->click();
    EXPECT_FALSE(widget->syncSwitch()->isChecked());
    EXPECT_TRUE(widget->failureLine()->isVisible());
    EXPECT_EQ(widget->failureLine()->text().toStdString(),
        localizedString("accountFailureNotConfigured", AppLanguage::Resolved::english));
    EXPECT_THAT(heardAfterTheWait(), IsEmpty());
}

TEST_F(SyncSettingsPageTest, TurningSyncOnChecksThePhoneOnceAndClosingTheSheetOnceMore)
{
    storeSignedIn();
    const auto store = startedStore();
    store->setSyncOn(false);
    heardAfterTheWait();
    const auto widget = page(store);
    widget->show();
    settle();
    EXPECT_EQ(connectionChecks(), 0u);

    widget->syncSwitch()->click();
    EXPECT_TRUE(widget->syncSwitch()->isChecked());
    EXPECT_EQ(storedSyncSwitch(), SettingsValue(true));
    EXPECT_TRUE(widget->phoneRow()->isVisible());
    EXPECT_TRUE(widget->footer()->isVisible());
    EXPECT_FALSE(widget->phoneStatus()->isVisible()); // no answer yet
    ASSERT_TRUE(runUntil([&] { return !widget->model().isChecking(); }));
    EXPECT_EQ(connectionChecks(), 1u);
    EXPECT_TRUE(widget->phoneStatus()->isVisible());
    EXPECT_EQ(widget->phoneStatus()->text(), "Not connected");
    EXPECT_THAT(heardAfterTheWait(), ElementsAre("accountChanged"));
    keep(*widget, "sync-on");

    widget->showQRButton()->click();
    EXPECT_EQ(clicks, std::vector<UsageEvent::Control> { UsageEvent::Control::settingsIphoneConnect });
    ASSERT_NE(widget->sheet(), nullptr);
    EXPECT_EQ(widget->sheet()->model().page(), LoginSheetModel::Page::qr);
    ASSERT_TRUE(runUntil([&] {
        QApplication::processEvents();
        return widget->sheet()->model().flow().qrStatus().kind == LoginFlow::QRStatus::Kind::waiting;
    }));
    keep(*widget->sheet(), "sync-sheet");
    widget->sheet()->reject();
    ASSERT_TRUE(runUntil([&] {
        QApplication::processEvents();
        return connectionChecks() == 2 && !widget->model().isChecking();
    }));
    EXPECT_FALSE(widget->model().isShowingQR());
    settle();
    EXPECT_EQ(connectionChecks(), 2u);

    // A page opened with sync on checks once.
    const auto second = page(store);
    second->show();
    ASSERT_TRUE(runUntil([&] { return connectionChecks() == 3 && !second->model().isChecking(); }));
    settle();
    EXPECT_EQ(connectionChecks(), 3u);

    widget->syncSwitch()->click();
    EXPECT_FALSE(widget->phoneRow()->isVisible());
    EXPECT_FALSE(widget->footer()->isVisible());
    EXPECT_THAT(heardAfterTheWait(), ElementsAre("accountChanged"));
}

TEST_F(SyncSettingsPageTest, DrawsOffAndOnInBothAppearancesAndLanguages)
{
    // Signed out, the store asks no server; the switch is set as another program would.
    const auto store = startedStore();
    const auto setSwitch = [&](bool on) {
        shared->set("syncOn." + serverURL().text(), SettingsValue(on));
        store->refresh();
    };
    struct Look {
        const char* name;
        Appearance appearance;
        AppLanguage::Resolved language;
    };
    for (const auto& look : { Look { "light", Appearance::light, AppLanguage::Resolved::english },
             Look { "dark", Appearance::dark, AppLanguage::Resolved::english },
             Look { "korean", Appearance::light, AppLanguage::Resolved::korean } }) {
        SCOPED_TRACE(look.name);
        QtTheme::apply(look.appearance);
        setSwitch(false);
        const auto widget = page(store, look.language);
        widget->show();
        settle();
        EXPECT_EQ(widget->syncSwitch()->accessibleName().toStdString(), localizedString("syncSettingsTitle", look.language));
        EXPECT_FALSE(widget->phoneRow()->isVisible());
        keep(*widget, std::string("sync-off-") + look.name);
        setSwitch(true);
        settle();
        EXPECT_TRUE(widget->syncSwitch()->isChecked());
        EXPECT_EQ(widget->showQRButton()->text().toStdString(), localizedString("syncSettingsShowQR", look.language));
        EXPECT_EQ(widget->footer()->text().toStdString(), localizedString("syncSettingsFooterOn", look.language));
        keep(*widget, std::string("sync-on-") + look.name);
    }
    QtTheme::apply(Appearance::light);
    EXPECT_EQ(connectionChecks(), 0u);
}

} // namespace
} // namespace quorvel
