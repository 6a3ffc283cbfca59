#include "ModelCore/EffortRules.hpp"

#include <gtest/gtest.h>

#include "tests/ModelCore/NoEffort.hpp"

namespace quorvel {
namespace {

using test::none;
TEST(EffortRules, EffortsByKind)
{
    const EffortChoices defaultOnly { none };
    EXPECT_EQ(EffortRules::efforts(ModelKind::openAI, { Effort::low }),
        (EffortChoices {
            none, Effort::minimal, Effort::low, Effort::medium, Effort::high, Effort::xhigh, Effort::max }));
    EXPECT_EQ(EffortRules::efforts(ModelKind::gemini, {}),
        (EffortChoices { none, Effort::minimal, Effort::low, Effort::medium, Effort::high }));
    EXPECT_EQ(EffortRules::efforts(ModelKind::openRouter, { Effort::high }), defaultOnly);
    EXPECT_EQ(EffortRules::efforts(ModelKind::compatible, {}), defaultOnly);
    EXPECT_EQ(EffortRules::efforts(ModelKind::anthropic, {}), defaultOnly);
    EXPECT_EQ(EffortRules::efforts(ModelKind::anthropic, { Effort::high, Effort::low, Effort::high }),
        (EffortChoices { Effort::low, Effort::high }));
    EXPECT_EQ(EffortRules::efforts(ModelKind::codex, { Effort::max, Effort::minimal }),
        (EffortChoices { Effort::minimal, Effort::max }));
}

TEST(EffortRules, EffortForTask)
{
    struct Case {
        ModelTask task;
        std::optional<Effort> current;
        bool keep;
        EffortChoices offered;
        std::optional<Effort> expected;
    };
    const EffortChoices wide { none, Effort::minimal, Effort::low, Effort::medium, Effort::high };
    const Case cases[] = {
        { ModelTask::logActivity, none, false, wide, Effort::low },
        { ModelTask::quick, none, false, wide, Effort::high },
        { ModelTask::quick, none, false, { none }, none },
        { ModelTask::quick, none, false, { Effort::medium, Effort::xhigh }, Effort::medium },
        { ModelTask::quick, Effort::high, true, {}, none },
        { ModelTask::link, Effort::medium, true, { none, Effort::medium, Effort::high }, Effort::medium },
        // Keeping is only allowed for a name that already had an assignment.
        { ModelTask::link, Effort::medium, false, { none, Effort::medium, Effort::high }, Effort::high },
        // An absent current effort matches a default entry.
        { ModelTask::link, none, true, { none, Effort::high }, none },
        { ModelTask::link, Effort::medium, true, { none, Effort::minimal }, none },
        { ModelTask::link, Effort::medium, true, { Effort::minimal, Effort::low }, Effort::minimal },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EffortRules::effort(c.task, c.current, c.keep, c.offered), c.expected)
            << rawValue(c.task) << " offered " << c.offered.size();
    }
}

TEST(EffortRules, QuickEffortUpgrade)
{
    using Upgrade = EffortRules::QuickEffortUpgrade;
    EXPECT_EQ(EffortRules::upgradedQuickEffort(Effort::low, { none, Effort::low }), (Upgrade { Effort::low, true }));
    EXPECT_EQ(EffortRules::upgradedQuickEffort(Effort::low, { Effort::high }), (Upgrade { Effort::high, true }));
    EXPECT_EQ(EffortRules::upgradedQuickEffort(Effort::low, {}), (Upgrade { Effort::low, false }));
    EXPECT_EQ(EffortRules::upgradedQuickEffort(Effort::medium, { Effort::high }), (Upgrade { Effort::medium, true }));
    EXPECT_EQ(EffortRules::upgradedQuickEffort(none, { Effort::high }), (Upgrade { none, true }));
}

} // namespace
} // namespace quorvel
