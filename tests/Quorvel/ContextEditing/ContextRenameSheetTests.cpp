#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/ContextEditing/ContextRenameSheet.hpp"
#include "tests/Quorvel/ContextEditing/EditingFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

class ContextRenameSheetTest : public test::EditingFixture {
protected:
    ContextRenameSheetTest()
    {
        insertContext({ .id = 1, .name = "Report" });
        insertContext({ .id = 2, .name = "Mail" });
    }

    std::shared_ptr<ContextRenameSheet> open(std::int64_t contextID, const std::string& name)
    {
        return make(name, ContextRenameSheet::renaming(MainContextEditActions(services()), { contextID, name }));
    }

    std::shared_ptr<ContextRenameSheet> make(const std::string& name, ContextRenameSheet::Save save)
    {
        dismissed = 0;
        return ContextRenameSheet::make(name,
            { .save = std::move(save),
                .dismiss = [this] { ++dismissed; },
                .executor = MainExecutor::get(),
                .language = [] { return AppLanguage::Resolved::english; } });
    }

    // Presses Save as the sheet shows it and lets the save end.
    void pressSave(const ContextRenameSheet& sheet)
    {
        sheet.dialog().press(1);
        ASSERT_TRUE(test::runMainExecutorUntil([&] { return !sheet.isSaving(); }));
    }

    std::string storedName(std::int64_t id) { return store->resolvedContext(id)->name; }

    int dismissed = 0;
};

TEST_F(ContextRenameSheetTest, TheNameItStartedFromClosesTheSheetWithoutAStoreCall)
{
    for (const std::string typed : { "Report", "  Report \n" }) {
        const auto sheet = open(1, "Report");
        sheet->setName(typed);
        const int notices = changeNotices();
        pressSave(*sheet);
        EXPECT_EQ(dismissed, 1) << typed;
        EXPECT_EQ(changeNotices(), notices);
    }
    EXPECT_TRUE(events.empty());

    const auto sheet = open(1, "Report");
    sheet->setName("  Quarterly report\n");
    pressSave(*sheet);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(storedName(1), "Quarterly report");
    EXPECT_EQ(events, (std::vector<UsageEvent> { UsageEvent::contextRenamed }));
}

TEST_F(ContextRenameSheetTest, SaveIsOffForABlankNameAndWhileSavingSoTwoPressesSaveOnce)
{
    int calls = 0;
    const auto sheet = make("Report", [&calls](std::string) -> boost::asio::awaitable<bool> {
        ++calls;
        co_return true;
    });
    for (const std::string blank : { "", "  ", " \n\t " }) {
        sheet->setName(blank);
        EXPECT_TRUE(sheet->dialog().buttons().at(1).isDisabled) << "'" << blank << "'";
        sheet->submit();
        EXPECT_FALSE(sheet->isSaving());
    }
    sheet->setName("Renamed");
    EXPECT_FALSE(sheet->dialog().buttons().at(1).isDisabled);
    sheet->dialog().press(1);
    EXPECT_TRUE(sheet->dialog().buttons().at(1).isDisabled);
    sheet->dialog().press(1); // a second press while the first save runs
    sheet->submit();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !sheet->isSaving(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ContextRenameSheetTest, AContextMergedAwayShowsTheErrorUntilTheNameIsEdited)
{
    ASSERT_EQ(store->merge(2, 1), 1);
    const auto sheet = open(2, "Mail");
    sheet->setName("Letters");
    pressSave(*sheet);
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(sheet->error(), "This could not be saved. Try again.");
    EXPECT_EQ(sheet->name(), "Letters"); // what was typed stays
    EXPECT_FALSE(sheet->dialog().buttons().at(1).isDisabled);
    EXPECT_TRUE(events.empty());

    sheet->setName("Letters!");
    EXPECT_EQ(sheet->error(), std::nullopt);
    sheet->dialog().press(0); // Cancel
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(storedName(1), "Report");
}

} // namespace
} // namespace quorvel
