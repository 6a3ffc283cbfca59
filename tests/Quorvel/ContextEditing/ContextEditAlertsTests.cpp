#include <memory>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include "Quorvel/ContextEditing/ContextEditAlerts.hpp"
#include "tests/Quorvel/ContextEditing/EditingFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

class ContextEditAlertsTest : public test::EditingFixture {
protected:
    ContextEditAlertsTest()
    {
        insertContext({ .id = 1, .name = "<b>Q&A</b>" });
        window.show();
    }

    QAbstractButton* button(QMessageBox& alert, const QString& title)
    {
        for (QAbstractButton* candidate : alert.buttons()) {
            if (candidate->text() == title)
                return candidate;
        }
        return nullptr;
    }

    QWidget window;
    std::shared_ptr<ContextDeleteRequest> deleting = std::make_shared<ContextDeleteRequest>();
    std::shared_ptr<ContextSplitRequest> splitting = ContextSplitRequest::make([] { return nullptr; });
    ContextEditAlerts alerts { window, { deleting, splitting }, MainContextEditActions(services()),
        [this] { return language; } };
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
};

TEST_F(ContextEditAlertsTest, TheDeleteAlertNamesTheContextAndDeletesItOnlyWhenConfirmed)
{
    deleting->context.set(*store->resolvedContext(1));
    QMessageBox* alert = alerts.deleteAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(alert->windowFlags().testFlag(Qt::FramelessWindowHint)); // a sheet: no minimise or maximise
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->text(), QString::fromUtf8("Delete “<b>Q&A</b>”?"));
    deleting->context.set(*store->resolvedContext(1)); // the same context: the same alert
    EXPECT_EQ(alerts.deleteAlert(), alert);

    button(*alert, "Cancel")->click();
    EXPECT_EQ(deleting->context.get(), std::nullopt);
    EXPECT_EQ(alerts.deleteAlert(), nullptr);
    test::runMainExecutor();
    EXPECT_TRUE(store->resolvedContext(1));

    deleting->context.set(*store->resolvedContext(1));
    button(*alerts.deleteAlert(), "Delete")->click();
    EXPECT_EQ(deleting->context.get(), std::nullopt); // cleared at once, the deletion follows
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return !events.empty(); }));
    EXPECT_EQ(store->resolvedContext(1), std::nullopt);
    EXPECT_EQ(events, (std::vector<UsageEvent> { UsageEvent::contextDeleted }));
}

TEST_F(ContextEditAlertsTest, TheSplitAlertClosesWithItsOwnButtonInTheAppLanguageAndClearsTheRequest)
{
    const std::pair<AppLanguage::Resolved, QString> cases[] = {
        { AppLanguage::Resolved::english, "OK" },
        { AppLanguage::Resolved::korean, QString::fromUtf8("확인") },
    };
    for (const auto& [shown, ok] : cases) {
        SCOPED_TRACE(ok.toStdString());
        language = shown;
        splitting->isUnavailable.set(true);
        QMessageBox* alert = alerts.splitAlert();
        ASSERT_NE(alert, nullptr);
        ASSERT_EQ(alert->buttons().size(), 1);
        EXPECT_EQ(alert->buttons().front()->text(), ok);
        EXPECT_EQ(alert->defaultButton(), alert->buttons().front());
        EXPECT_EQ(alert->escapeButton(), alert->buttons().front());
        alert->buttons().front()->click();
        EXPECT_FALSE(splitting->isUnavailable.get());
        EXPECT_EQ(alerts.splitAlert(), nullptr);
    }
}

} // namespace
} // namespace quorvel
