#include <memory>

#include <gtest/gtest.h>
#include <QLabel>

#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "SharedUI/ContextEditing/ContextEditFeedback.hpp"
#include "SharedUI/ContextEditing/ContextEditNoticeWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/LogRecorder.hpp"

namespace quorvel {
namespace {

class ContextEditFeedbackTest : public testing::Test {
protected:
    // Moves the clock on and runs what fell due.
    void advance(double seconds)
    {
        clock->advance(seconds);
        test::runMainExecutor();
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ContextEditFeedback> feedback
        = std::make_shared<ContextEditFeedback>(ContextEditFeedback::Sources { clock, MainExecutor::get() });
};

TEST_F(ContextEditFeedbackTest, LogsEachFailureAndShowsTheLatestForSixSeconds)
{
    const test::LogRecorder log;
    int changes = 0;
    feedback->onChange().add([&] { ++changes; });

    feedback->report({ "renameContext", "disk I/O error" });
    ASSERT_EQ(feedback->latest(), (ContextEditFailure { "renameContext", "disk I/O error" }));
    advance(4);
    feedback->report({ "deleteContext", std::nullopt }); // replaces the first and starts its own time
    advance(4);
    EXPECT_EQ(feedback->latest(), (ContextEditFailure { "deleteContext", std::nullopt }));
    advance(2);
    EXPECT_EQ(feedback->latest(), std::nullopt);
    EXPECT_EQ(changes, 3);

    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].category, "context");
    EXPECT_EQ(entries[0].level, Log::Level::error);
    EXPECT_NE(entries[0].message.find("renameContext"), std::string::npos);
    EXPECT_NE(entries[0].message.find("disk I/O error"), std::string::npos);
    EXPECT_NE(entries[1].message.find("deleteContext"), std::string::npos);
}

TEST_F(ContextEditFeedbackTest, TheNoticeShowsTheFailureOnItsBandOnlyWhileItLasts)
{
    QWidget window;
    ContextEditNoticeWidget notice(feedback, [] { return AppLanguage::Resolved::english; }, &window);
    window.resize(400, 40);
    notice.resize(400, 30);
    window.show();
    EXPECT_FALSE(notice.isVisible());

    feedback->report({ "setContextClosed", "database is locked" });
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.message().textFormat(), Qt::PlainText);
    EXPECT_EQ(notice.message().text(), "Your change to the context could not be saved.");
    const QImage image = test::grabbed(notice);
    EXPECT_TRUE(test::near(image.pixelColor(image.width() - 4, 4), QtTheme::color(ColorToken::overBudgetSoft)));

    feedback->report({ "setContextClosed", std::nullopt });
    EXPECT_EQ(notice.message().text(), "Your change could not be saved: the data file is not open.");
    advance(ContextEditFeedback::noticeSeconds);
    EXPECT_FALSE(notice.isVisible());
}

} // namespace
} // namespace quorvel
