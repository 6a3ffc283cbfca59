#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Onboarding/OnboardingModelStep.hpp"
#include "tests/Quorvel/Settings/ModelServicesFixture.hpp"

namespace quorvel {
namespace {

constexpr std::string_view luna = OnboardingModelStep::defaultModelID;

class OnboardingModelStepTest : public test::ModelServicesFixture {
protected:
    OnboardingModelStepTest()
    {
        ModelConnections::Environment environment;
        environment.defaults = defaults;
        environment.center = NotificationCenter::make();
        saving = std::make_shared<ModelConnections>(std::move(environment));
    }

    std::unique_ptr<OnboardingModelStep> makeStep(std::shared_ptr<ModelConnections> connections, Uuid id)
    {
        return std::make_unique<OnboardingModelStep>(
            OnboardingModelStep::Inputs { { OnboardingFlow::steps.begin(), OnboardingFlow::steps.end() }, std::move(connections), id,
                [this] { ++done; }, [this] { ++backs; } },
            services, language);
    }

    static ModelInfo model(std::string id, EffortChoices efforts = {})
    {
        return { id, id, std::move(efforts) };
    }

    // The assignments as the settings file holds them.
    Json storedAssignments() const
    {
        const auto reread = std::make_shared<UserDefaults>(SettingsFolder::open(home / "settings"), "co.brenlow.quorvel");
        const auto data = reread->data(ModelConnections::assignmentsKey);
        return data ? parseJson(std::string(data->begin(), data->end())) : Json();
    }

    std::shared_ptr<UserDefaults> defaults = std::make_shared<UserDefaults>(SettingsFolder::open(home / "settings"), "co.brenlow.quorvel");
    std::shared_ptr<ModelConnections> saving;
    int done = 0;
    int backs = 0;
};

TEST_F(OnboardingModelStepTest, TheDefaultIsPickedForCodexOnlyAlsoWhenTheListArrivesLater)
{
    const auto codex = *other->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    const auto server = addServer(*other, "Local");
    struct Case {
        Uuid connection;
        std::vector<std::string> listed;
        bool picked;
    };
    const std::vector<Case> cases {
        { codex, { "gpt-a", std::string(luna) }, true },
        { codex, { "gpt-a" }, false },
        { server, { std::string(luna) }, false },
    };
    for (const auto& [connection, listed, picked] : cases) {
        std::vector<ModelInfo> models;
        for (const auto& id : listed)
            models.push_back(model(id));
        other->setModels(models, connection);
        const auto step = makeStep(other, connection);
        EXPECT_EQ(step->selected().has_value(), picked);
        EXPECT_EQ(step->canContinue(), picked);
    }

    other->resetState(codex); // the list is gone until the next check
    const auto step = makeStep(other, codex);
    step->appear();
    EXPECT_FALSE(step->selected());
    other->setModels({ model("gpt-a"), model(std::string(luna)) }, codex);
    EXPECT_EQ(step->selected(), (ModelPick { codex, std::string(luna) }));
    EXPECT_EQ(step->list().selected(), step->selected());

    step->pick({ codex, "gpt-a" }); // the user's pick survives a reload with the default in it
    other->setModels({ model(std::string(luna)), model("gpt-a"), model("gpt-b") }, codex);
    EXPECT_EQ(step->selected(), (ModelPick { codex, "gpt-a" }));
}

TEST_F(OnboardingModelStepTest, ContinueAssignsThePickToAllSixTasksAndLaterAssignsNothing)
{
    const auto codex = *saving->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    saving->setModels({ model(std::string(luna), { Effort::low, Effort::medium, Effort::high }) }, codex);

    const auto later = makeStep(saving, codex);
    ASSERT_TRUE(later->selected());
    later->later();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(saving->assignments().empty());

    const auto step = makeStep(saving, codex);
    step->continueWithSelection();
    EXPECT_EQ(done, 2);
    const Json stored = storedAssignments();
    ASSERT_EQ(stored.size(), 6u) << stored.dump();
    for (const auto& [task, assignment] : stored.items()) {
        EXPECT_EQ(assignment.at("connectionID"), codex.text()) << task;
        EXPECT_EQ(assignment.at("model").at("id"), luna) << task;
        EXPECT_EQ(assignment.at("effort"), task == "logActivity" ? "low" : "high") << task;
    }
}

TEST_F(OnboardingModelStepTest, APickThatLeftTheListIsClearedInsteadOfFinishingWithNothing)
{
    const auto server = addServer(*saving, "Local");
    saving->setModels({ model("a"), model("b") }, server);
    const auto step = makeStep(saving, server);
    EXPECT_FALSE(step->canContinue());
    step->pick({ server, "b" });
    EXPECT_TRUE(step->canContinue());
    saving->setModels({ model("a") }, server);
    step->continueWithSelection();
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(step->selected());
    EXPECT_FALSE(step->list().selected());
    EXPECT_EQ(step->goneMessage(), "This model is no longer offered by the connection. Choose another one, or press Later.");
    EXPECT_TRUE(saving->assignments().empty());
    step->pick({ server, "a" }); // a new pick clears the message
    EXPECT_EQ(step->goneMessage(), std::nullopt);
    step->back();
    EXPECT_EQ(backs, 1);
}

} // namespace
} // namespace quorvel
