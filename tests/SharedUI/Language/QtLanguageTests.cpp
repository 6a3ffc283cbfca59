#include <memory>
#include <string>
#include <vector>

#include <QDateEdit>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {
namespace {

using Resolved = AppLanguage::Resolved;

// Each test starts and ends in English, the language the other tests of the program draw in.
class QtLanguageTest : public ::testing::Test {
protected:
    QtLanguageTest() { QtLanguage::apply(Resolved::english); }
    ~QtLanguageTest() override { QtLanguage::apply(Resolved::english); }
};

TEST_F(QtLanguageTest, AFollowingTextIsSetNowAndAfterEveryChangeForAsLongAsItsOwnerLives)
{
    auto label = std::make_unique<QLabel>();
    int calls = 0;
    QtLanguage::follow(*label, [&calls, label = label.get()] {
        ++calls;
        label->setText(QString::fromStdString(localizedString("commonCancel", QtLanguage::language())));
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(label->text(), "Cancel");

    QtLanguage::apply(Resolved::korean);
    EXPECT_EQ(QtLanguage::language(), Resolved::korean);
    EXPECT_EQ(label->text(), "취소");
    QtLanguage::apply(Resolved::korean); // no change: nothing is set again
    EXPECT_EQ(calls, 2);

    label.reset();
    QtLanguage::apply(Resolved::english); // the owner is gone with its callback
    EXPECT_EQ(calls, 2);
}

TEST_F(QtLanguageTest, ACallbackThatEndsAnotherOwnerOrFollowsAnewDuringAChangeIsSafe)
{
    std::vector<std::string> called;
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    QObject third;
    QtLanguage::follow(*first, [&called, &second, &third] {
        called.push_back("first");
        if (QtLanguage::language() == Resolved::korean) {
            second.reset(); // a view that goes while the texts are set anew
            QtLanguage::follow(third, [&called] { called.push_back("third"); }); // and one that is made
        }
    });
    QtLanguage::follow(*second, [&called] { called.push_back("second"); });
    called.clear();

    QtLanguage::apply(Resolved::korean);
    EXPECT_EQ(called, (std::vector<std::string> { "first", "third" })); // the new one's first call, not the gone one's
    called.clear();
    QtLanguage::apply(Resolved::english);
    EXPECT_EQ(called, (std::vector<std::string> { "first", "third" }));
}

TEST_F(QtLanguageTest, OpenControlsWriteDatesInTheNewLanguagesLocale)
{
    QDateEdit edit(QDate(2025, 3, 14));
    edit.setDisplayFormat("MMMM d");
    EXPECT_EQ(edit.text(), "March 14");

    QtLanguage::apply(Resolved::korean);
    EXPECT_EQ(QLocale().name(), "ko_KR");
    EXPECT_EQ(edit.locale().name(), "ko_KR");
    EXPECT_EQ(edit.text(), QLocale("ko_KR").toString(QDate(2025, 3, 14), "MMMM d"));
    EXPECT_NE(edit.text(), "March 14");
}

} // namespace
} // namespace quorvel
