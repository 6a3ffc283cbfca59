#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Permissions/SystemPermission.hpp"
#include "Quorvel/Onboarding/OnboardingState.hpp"
#include "Quorvel/Onboarding/OnboardingSteps.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Step = OnboardingFlow::Step;
using Status = CalendarConsent::Status;
using UStep = UsageEvent::OnboardingStep;
using Result = UsageEvent::OnboardingResult;

class OnboardingStateTest : public testing::Test {
protected:
    OnboardingStateTest() { settings.app->addSuite("co.brenlow.quorvel.helper"); }

    std::shared_ptr<OnboardingState> makeState()
    {
        return std::make_shared<OnboardingState>(OnboardingState::Environment { settings.app, [this] { return appScreen; },
            [this] { ++seeded; }, [this] { ++registered; },
            [this](UsageEvent event) { events.push_back(std::move(event)); } });
    }

    // The helper reports its permissions in its own settings, as its process does.
    void helperReports(bool screen, bool accessibility)
    {
        UserDefaults helper(SettingsFolder::open(settings.root / "settings", NotificationCenter::make()),
            "co.brenlow.quorvel.helper");
        helper.set(SystemPermissions::helperScreenRecordingKey, screen);
        helper.set(SystemPermissions::helperAccessibilityKey, accessibility);
    }

    void consent(Status status) { CalendarConsent { status, {}, {} }.write(*settings.app); }

    test::SettingsFixture settings;
    bool appScreen = false;
    int seeded = 0;
    int registered = 0;
    std::vector<UsageEvent> events;
};

TEST_F(OnboardingStateTest, NeedsOnboardingUntilThePermissionsAreSettledAndRecordsTheDecision)
{
    struct Case {
        std::optional<std::string> stored;
        bool helperScreen;
        bool appScreen;
        bool accessibility;
        Status calendar;
        bool needs;
        std::optional<std::string> written;
    };
    const std::vector<Case> cases {
        { std::nullopt, true, false, true, Status::denied, false, "completed" },
        { std::nullopt, false, true, true, Status::granted, false, "completed" },
        { std::nullopt, true, true, true, Status::notDetermined, true, "started" },
        { std::nullopt, true, true, false, Status::granted, true, "started" },
        { std::nullopt, false, false, true, Status::granted, true, "started" },
        { "started", true, true, true, Status::granted, true, "started" },
        { "finished", true, true, true, Status::denied, false, "completed" },
        { "completed", false, false, false, Status::notDetermined, false, "completed" },
    };
    for (const auto& [stored, helperScreen, screen, accessibility, calendar, needs, written] : cases) {
        if (stored)
            settings.app->set(OnboardingFlow::stateKey, *stored);
        else
            settings.app->removeObject(OnboardingFlow::stateKey);
        helperReports(helperScreen, accessibility);
        appScreen = screen;
        this->consent(calendar);
        const auto state = makeState();
        EXPECT_EQ(state->needsOnboarding(), needs) << stored.value_or("none") << helperScreen << screen << accessibility;
        EXPECT_EQ(settings.app->string(OnboardingFlow::stateKey), written);
    }
}

class OnboardingStepsTest : public OnboardingStateTest {
protected:
    std::unique_ptr<OnboardingSteps> makeSteps()
    {
        return std::make_unique<OnboardingSteps>(OnboardingSteps::Environment { makeState(),
            [this](UsageEvent event) { events.push_back(std::move(event)); }, [this] { ++mainShown; } });
    }

    std::vector<UsageEvent::OnboardingStepCompleted> stepEvents() const
    {
        std::vector<UsageEvent::OnboardingStepCompleted> found;
        for (const auto& event : events)
            if (const auto* completed = std::get_if<UsageEvent::OnboardingStepCompleted>(&event.value()))
                found.push_back(*completed);
        return found;
    }

    int mainShown = 0;
};

TEST_F(OnboardingStepsTest, AnInterruptedOnboardingResumesAtTheSavedPage)
{
    struct Case {
        std::optional<std::string> saved;
        Step resumed;
    };
    const std::vector<Case> cases {
        { std::nullopt, Step::welcome },
        { "permissions", Step::permissions },
        { "ai", Step::ai },
        { "somewhere", Step::welcome },
    };
    for (const auto& [saved, resumed] : cases) {
        if (saved)
            settings.app->set(OnboardingFlow::stepKey, *saved);
        else
            settings.app->removeObject(OnboardingFlow::stepKey);
        const auto steps = makeSteps();
        EXPECT_TRUE(steps->steps().empty());
        steps->start();
        EXPECT_EQ(steps->steps().size(), 4u);
        EXPECT_EQ(steps->step(), resumed);
        EXPECT_EQ(steps->modelConnection(), std::nullopt);
        EXPECT_EQ(settings.app->string(OnboardingFlow::stepKey), std::string(rawValue(resumed)));
    }
    EXPECT_EQ(mainShown, 0);
    settings.app->set(OnboardingFlow::stateKey, "completed");
    makeSteps()->start(); // a completed onboarding hands over at once
    EXPECT_EQ(mainShown, 1);
}

TEST_F(OnboardingStepsTest, MovesThroughThePagesAndCountsEachStep)
{
    const auto steps = makeSteps();
    steps->start();
    steps->goBack(); // nothing before welcome
    EXPECT_EQ(steps->step(), Step::welcome);
    steps->advance();
    EXPECT_EQ(steps->step(), Step::ai);
    const Uuid connection = Uuid::random();
    steps->connected(connection);
    EXPECT_EQ(steps->modelConnection(), connection);
    steps->backToConnect();
    EXPECT_EQ(steps->step(), Step::ai);
    EXPECT_EQ(steps->modelConnection(), std::nullopt);
    steps->connected(connection);
    steps->stepDone(UStep::model, Result::done);
    EXPECT_EQ(steps->step(), Step::permissions);
    steps->goBack(); // the AI step opens on its connect page
    EXPECT_EQ(steps->step(), Step::ai);
    EXPECT_EQ(steps->modelConnection(), std::nullopt);
    steps->stepDone(UStep::modelConnection, Result::skipped);
    EXPECT_EQ(steps->step(), Step::permissions);
    EXPECT_EQ(settings.app->string(OnboardingFlow::stepKey), "permissions");
    steps->permissionsDone({ true, true, Status::denied });
    EXPECT_EQ(steps->step(), Step::done);
    steps->advance(); // nothing after done
    EXPECT_EQ(steps->step(), Step::done);

    using Completed = UsageEvent::OnboardingStepCompleted;
    const std::vector<Completed> expected { Completed { UStep::modelConnection, Result::connected },
        Completed { UStep::modelConnection, Result::connected }, Completed { UStep::model, Result::done },
        Completed { UStep::modelConnection, Result::skipped }, Completed { UStep::accessibility, Result::granted },
        Completed { UStep::screenRecording, Result::granted }, Completed { UStep::calendar, Result::notGranted } };
    EXPECT_EQ(stepEvents(), expected);
}

TEST_F(OnboardingStepsTest, FinishingTwiceCompletesOnce)
{
    settings.app->set(OnboardingFlow::stepKey, "done");
    const auto steps = makeSteps();
    steps->start();
    steps->finish();
    steps->finish();
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(seeded, 1);
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(settings.app->string(OnboardingFlow::stateKey), "completed");
    EXPECT_FALSE(settings.app->object(OnboardingFlow::stepKey).has_value());
    EXPECT_TRUE(settings.app->boolean(OnboardingState::recordingEnabledKey));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name(), "onboarding_completed");
}

} // namespace
} // namespace quorvel
