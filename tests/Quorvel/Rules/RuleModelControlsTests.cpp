#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Rules/RuleEffortPicker.hpp"
#include "Quorvel/Rules/RuleModelButton.hpp"
#include "Quorvel/Settings/ModelPickerPopover.hpp"
#include "tests/Quorvel/Rules/EnglishText.hpp"
#include "tests/Quorvel/Settings/ModelServicesFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using Control = UsageEvent::Control;

using test::english;
using test::text;

class RuleModelControlsTest : public test::ModelServicesFixture {
protected:
    Uuid addServerWithModels(const std::string& name, std::vector<ModelInfo> listed)
    {
        const Uuid id = addServer(*store, name);
        store->setModels(std::move(listed), id);
        return id;
    }

    static std::vector<std::string> titles(const RuleEffortPicker& picker)
    {
        std::vector<std::string> result;
        for (const auto& option : picker.options())
            result.push_back(option.title);
        return result;
    }
};

TEST_F(RuleModelControlsTest, TheButtonNamesTheConnectionAndTheModel)
{
    RuleModelButton button(store, "rule-1", services, language);
    EXPECT_EQ(button.label(), (RuleModelButton::Label { std::nullopt, text("modelAssignmentNone"), false }));

    const Uuid local = addServerWithModels("Desk server", { { "m", "Mistral Large Instruct", {} } });
    store->assign(store->models().at(local)[0], local, "rule-1");
    EXPECT_EQ(button.label(), (RuleModelButton::Label { "Desk server", "Mistral Large Instruct", true }));

    const Uuid codex = *store->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    store->assign({ "gpt", "GPT", {} }, codex, "rule-1");
    EXPECT_EQ(button.label().connection, "Codex");

    // A deleted connection leaves the model's name alone.
    store->remove(codex);
    EXPECT_EQ(button.label(), (RuleModelButton::Label { std::nullopt, "GPT", true }));
}

TEST_F(RuleModelControlsTest, TheEffortMenuOffersTheModelsEffortsInItsOrder)
{
    RuleEffortPicker picker(store, "split", language);
    EXPECT_EQ(picker.title(), text("modelSettingsEffort"));
    EXPECT_THAT(titles(picker), ElementsAre(text("effortDefault")));
    EXPECT_FALSE(picker.isEnabled());
    EXPECT_EQ(picker.selected(), std::nullopt);
    picker.choose(Effort::high); // no assignment: nothing to change
    EXPECT_FALSE(store->assignments().contains("split"));

    const Uuid server = addServerWithModels("Local",
        { { "plain", "Plain", { std::nullopt } }, { "deep", "Deep", { Effort::high, std::nullopt, Effort::low } } });
    store->assign(store->models().at(server)[0], server, "split");
    EXPECT_FALSE(picker.isEnabled());

    store->assign(store->models().at(server)[1], server, "split");
    EXPECT_TRUE(picker.isEnabled());
    EXPECT_THAT(titles(picker), ElementsAre(text("effortHigh"), text("effortDefault"), text("effortLow")));
    picker.choose(Effort::low);
    EXPECT_EQ(store->assignments().at("split").effort, Effort::low);
    EXPECT_EQ(picker.selected(), Effort::low);
}

TEST_F(RuleModelControlsTest, APickInThePopoverUpdatesTheButtonAndTheEffortsAtOnce)
{
    RuleModelButton button(store, "rule-1", services, language);
    RuleEffortPicker picker(store, "rule-1", language);
    int buttonChanges = 0;
    int pickerChanges = 0;
    button.onChange().add([&] { ++buttonChanges; });
    picker.onChange().add([&] { ++pickerChanges; });
    const Uuid server = addServerWithModels("Local", { { "deep", "Deep", { std::nullopt, Effort::medium } } });

    button.click();
    EXPECT_TRUE(button.isPicking());
    EXPECT_EQ(clicks(), (std::vector<Control> { Control::settingsModelAssign }));
    ModelPickerPopover popover(store, "rule-1", [&] { button.pickerClosed(); }, services, language);
    popover.choose({ server, "deep" });
    EXPECT_FALSE(button.isPicking());
    EXPECT_EQ(button.label(), (RuleModelButton::Label { "Local", "Deep", true }));
    EXPECT_THAT(titles(picker), ElementsAre(text("effortDefault"), text("effortMedium")));
    EXPECT_TRUE(picker.isEnabled());
    EXPECT_GE(buttonChanges, 2);
    EXPECT_GE(pickerChanges, 1);
}

} // namespace
} // namespace quorvel
