#include "Quorvel/Updates/UpdateWindow.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/VirtualClock.hpp"

namespace quorvel {
namespace {

using Action = UpdateWindowModel::Action;
using Phase = AppUpdater::Phase;
using Role = UpdateWindowModel::Role;

UpdateItem offered()
{
    return { .version = "200",
        .shortVersion = "1.4.0",
        .url = *Url::parse("https://updates.example.com/Quorvel-200.tar.xz"),
        .length = 1000,
        .releaseNotes = "<b>Faster</b> & smaller" };
}

std::string text(std::string_view key)
{
    return localizedString(key, AppLanguage::Resolved::english);
}

TEST(UpdateWindowModelTest, EveryStateHasItsTextsAndButtons)
{
    const auto english = AppLanguage::Resolved::english;
    const auto model = [english](AppUpdater::State state) { return UpdateWindowModel::make(state, "1.3.0", english); };

    EXPECT_FALSE(model({}).isShown);

    const auto checking = model({ .phase = Phase::checking });
    EXPECT_TRUE(checking.isShown);
    EXPECT_TRUE(checking.showsProgress);
    EXPECT_EQ(checking.buttons, (std::vector { UpdateWindowModel::Button { Action::cancel, text("commonCancel"), Role::cancel } }));

    const auto upToDate = model({ .phase = Phase::upToDate });
    EXPECT_EQ(upToDate.title, text("updateUpToDate"));
    EXPECT_EQ(upToDate.message, localizedString({ "updateUpToDateMessage", { "1.3.0" } }, english));

    const auto offer = model({ .phase = Phase::offer, .item = offered() });
    EXPECT_EQ(offer.message, localizedString({ "updateOfferMessage", { "1.4.0" } }, english));
    EXPECT_EQ(offer.releaseNotes, "<b>Faster</b> & smaller");
    EXPECT_EQ(offer.buttons,
        (std::vector<UpdateWindowModel::Button> { { Action::later, text("updateLater"), Role::cancel },
            { Action::skip, text("updateSkip"), Role::other }, { Action::install, text("updateInstall"), Role::primary } }));

    const auto downloading = model({ .phase = Phase::downloading, .item = offered(), .received = 250 });
    EXPECT_EQ(downloading.progress, 0.25);
    EXPECT_EQ(downloading.buttons.size(), 1u);

    EXPECT_TRUE(model({ .phase = Phase::installing, .item = offered() }).buttons.empty());
    EXPECT_EQ(model({ .phase = Phase::failed, .failure = "No network" }).title, text("updateCheckFailed"));
    const auto failed = model({ .phase = Phase::failed, .item = offered(), .failure = "The archive is not signed" });
    EXPECT_EQ(failed.title, text("updateFailed"));
    EXPECT_EQ(failed.message, "The archive is not signed");
}

TEST(UpdateWindowTest, ShowsTheOfferWithItsNotesAsWrittenAndHidesWhenPutOff)
{
    boost::asio::io_context context;
    const auto updater = AppUpdater::make(
        { std::nullopt, nullptr, std::make_shared<VirtualClock>(), context.get_executor(), {}, {}, {} });
    UpdateWindow window(updater, "1.3.0", [] { return AppLanguage::Resolved::english; });
    EXPECT_FALSE(window.isVisible());

    updater->foundUpdate(offered(), true);
    ASSERT_TRUE(window.isVisible());
    const auto* notes = window.findChild<QPlainTextEdit*>();
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(notes->toPlainText(), "<b>Faster</b> & smaller");
    std::vector<QString> titles;
    QPushButton* later = nullptr;
    for (auto* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        titles.push_back(button->text());
        if (button->text() == QString::fromStdString(text("updateLater")))
            later = button;
    }
    EXPECT_EQ(titles, (std::vector<QString> { QString::fromStdString(text("updateLater")),
                          QString::fromStdString(text("updateSkip")), QString::fromStdString(text("updateInstall")) }));
    ASSERT_NE(later, nullptr);
    later->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(updater->availableVersion(), "1.4.0");
}

TEST(UpdateWindowTest, ReturnInstallsTheOfferedUpdate)
{
    boost::asio::io_context context;
    const auto updater = AppUpdater::make(
        { std::nullopt, nullptr, std::make_shared<VirtualClock>(), context.get_executor(), {}, {}, {} });
    UpdateWindow window(updater, "1.3.0", [] { return AppLanguage::Resolved::english; });
    updater->foundUpdate(offered(), true);
    ASSERT_TRUE(window.isVisible());

    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    QApplication::sendEvent(&window, &shifted);
    EXPECT_EQ(updater->state().phase, Phase::offer);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    EXPECT_EQ(updater->state().phase, Phase::downloading);
}

} // namespace
} // namespace quorvel
