#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Rules/PromptEditor.hpp"
#include "Quorvel/Rules/RuleEditorWidget.hpp"
#include "Quorvel/Rules/RuleListModel.hpp"
#include "Quorvel/Rules/RuleModelButtonWidget.hpp"
#include "Quorvel/Rules/RulePromptSectionWidget.hpp"
#include "Quorvel/Rules/RuleRowWidget.hpp"
#include "Quorvel/Rules/RuleSettingsWidget.hpp"
#include "Quorvel/Rules/RuleWarningLabel.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/SystemColors.hpp"
#include "tests/Quorvel/Rules/EnglishText.hpp"
#include "tests/Quorvel/Rules/RuleEditingFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

using test::english;

using test::holds;

// Keeps a picture of each drawing for a look by eye: RULE_PAGE_PICTURES names a folder.
void keep(QWidget& widget, const std::string& name)
{
    test::keepPicture(widget, "RULE_PAGE_PICTURES", name);
}

std::string appearanceName(Appearance appearance)
{
    return appearance == Appearance::light ? "light" : "dark";
}

// Where a child is drawn in its top-level widget's grab.
QRect placed(const QWidget& child, const QWidget& top)
{
    return QRect(child.mapTo(&top, QPoint(0, 0)), child.size());
}

class RulePageWidgetsTest : public test::RuleEditingFixture {
protected:
    ~RulePageWidgetsTest() override { QtTheme::apply(Appearance::light); }

    // Every built-in rule served by a model, one valid custom rule served too, and one custom
    // rule without triggers.
    void fillRules()
    {
        const Uuid server = addServerWithModels("Desk server", { "Small", longName }, { std::nullopt, Effort::low });
        for (const auto* id : { "quick", "logActivity", "link", "split", "consolidate", "memory" })
            store->assign(store->models().at(server)[0], server, id);
        ContextRule fine = rules->addRule();
        fine.name = "Weekly review";
        RuleTrigger manual;
        manual.kind = RuleTriggerKind::manual;
        fine.triggers = { manual };
        fine.prompt = "Write down the week. {{log}}";
        rules->save(fine);
        store->assign(store->models().at(server)[1], server, fine.id);
        ContextRule broken = rules->addRule();
        broken.name = "Half done";
        rules->save(broken);
        fineID = fine.id;
        brokenID = broken.id;
    }

    std::unique_ptr<RuleSettingsWidget> page()
    {
        auto widget = std::make_unique<RuleSettingsWidget>(std::make_unique<RuleListModel>(sources()));
        widget->resize(640, 900);
        widget->show();
        QApplication::processEvents();
        return widget;
    }

    static RuleRowWidget& rowNamed(const RuleSettingsWidget& page, const std::string& id)
    {
        const auto rows = page.model().customRows();
        const auto all = page.model().builtInRows();
        std::size_t index = 0;
        for (const auto& row : all) {
            if (row.rule.id == id)
                return *page.rows().at(index);
            ++index;
        }
        for (const auto& row : rows) {
            if (row.rule.id == id)
                return *page.rows().at(index);
            ++index;
        }
        throw std::runtime_error("no row " + id);
    }

    const std::string longName = "Mixtral 8x22B Instruct Quantized Long Context Preview Edition";
    std::string fineID;
    std::string brokenID;
};

TEST_F(RulePageWidgetsTest, TheListShowsEveryRuleWithItsModelAndOnlyTheBrokenOneWarns)
{
    fillRules();
    const std::tuple<Appearance, AppLanguage::Resolved> looks[] = { { Appearance::light, english },
        { Appearance::dark, english }, { Appearance::light, AppLanguage::Resolved::korean } };
    for (const auto& [appearance, shownLanguage] : looks) {
        const std::string look = appearanceName(appearance) + (shownLanguage == english ? "" : "-ko");
        SCOPED_TRACE(look);
        QtTheme::apply(appearance);
        language = [shown = shownLanguage] { return shown; };
        const auto widget = page();
        ASSERT_EQ(widget->rows().size(), 8u);
        const QImage image = test::grabbed(*widget);
        keep(*widget, "list-" + look);

        for (const auto* row : widget->rows()) {
            if (row == &rowNamed(*widget, brokenID))
                continue;
            EXPECT_EQ(row->warning(), nullptr);
        }
        const auto* warning = rowNamed(*widget, brokenID).warning();
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->text(), localizedString("ruleProblemNoTriggers", shownLanguage));
        EXPECT_TRUE(holds(image, placed(*warning, *widget).intersected(warning->iconRect().translated(placed(*warning, *widget).topLeft())),
            QtTheme::color(SystemColors::color(SystemColor::red)), 12));

        // The long model name is elided in the middle within its column.
        const QLabel& model = rowNamed(*widget, fineID).modelLabel();
        EXPECT_LE(model.width(), static_cast<int>(RuleListModel::modelColumnWidth));
        EXPECT_TRUE(model.text().contains(QChar(0x2026)));
        EXPECT_TRUE(model.text().startsWith("Mixtral"));
        EXPECT_EQ(rowNamed(*widget, brokenID).modelLabel().text().toStdString(), localizedString("ruleModelNone", shownLanguage));
        EXPECT_TRUE(rowNamed(*widget, "quick").onSwitch().isChecked());
    }
}

TEST_F(RulePageWidgetsTest, AClickOpensTheEditorInPlaceAndTheBackButtonOrLeavingThePageReturnsToTheList)
{
    fillRules();
    const auto widget = page();
    QTest::mouseClick(&rowNamed(*widget, "link"), Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_NE(widget->editor(), nullptr);
    EXPECT_FALSE(widget->list().isVisible());
    EXPECT_EQ(widget->editor()->model().draft().id, "link");
    QTest::mouseClick(&widget->editor()->backButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(widget->editor(), nullptr);
    EXPECT_TRUE(widget->list().isVisible());

    QTest::mouseClick(&widget->addButton(), Qt::LeftButton);
    ASSERT_NE(widget->editor(), nullptr);
    EXPECT_NE(widget->editor()->nameField(), nullptr);
    widget->hide();
    EXPECT_EQ(widget->model().editing(), std::nullopt);
    widget->show();
    QApplication::processEvents();
    EXPECT_EQ(widget->editor(), nullptr);
    EXPECT_TRUE(widget->list().isVisible());
    EXPECT_EQ(widget->model().customRows().size(), 3u);
}

TEST_F(RulePageWidgetsTest, TheEditorsOfABuiltInAndACustomRuleDrawTheirSectionsAndEditInPlace)
{
    fillRules();
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        QtTheme::apply(appearance);
        const auto widget = page();
        widget->model().open("split");
        auto* builtIn = widget->editor();
        ASSERT_NE(builtIn, nullptr);
        EXPECT_EQ(builtIn->nameField(), nullptr);
        EXPECT_EQ(builtIn->actionButton().text().toStdString(), localizedString("ruleReset", english));
        EXPECT_FALSE(builtIn->actionButton().isEnabled());
        EXPECT_TRUE(builtIn->warnings().empty());
        EXPECT_EQ(builtIn->triggers().size(), builtIn->model().draft().triggers.size());
        keep(*widget, "editor-built-in-" + appearanceName(appearance));

        widget->model().open(brokenID);
        QApplication::processEvents();
        auto* custom = widget->editor();
        ASSERT_NE(custom, nullptr);
        ASSERT_NE(custom->nameField(), nullptr);
        EXPECT_EQ(custom->warnings().size(), 3u);
        EXPECT_EQ(custom->actionButton().text().toStdString(), localizedString("ruleDelete", english));
        keep(*widget, "editor-custom-" + appearanceName(appearance));

        // Typing keeps the same field and the same prompt editor, with every keystroke stored.
        QLineEdit* field = custom->nameField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, "Tidy up");
        EXPECT_EQ(custom->nameField(), field);
        EXPECT_EQ(field->text(), "Tidy up");
        EXPECT_EQ(rules->ruleName(brokenID), "Tidy up");
        PromptEditor* prompt = &custom->promptSection().editor();
        prompt->setFocus();
        QTest::keyClicks(prompt, "{{log}}");
        EXPECT_EQ(&custom->promptSection().editor(), prompt);
        EXPECT_EQ(rules->settings().rule(brokenID, english, true)->prompt, "{{log}}");
        EXPECT_EQ(custom->warnings().size(), 2u);

        custom->actionButton().click();
        ASSERT_NE(custom->alert(), nullptr);
        EXPECT_EQ(custom->alert()->text().toStdString(), custom->model().deleteAlert().title);
        const auto buttons = custom->alert()->buttons();
        const auto confirm = std::ranges::find(buttons, QString::fromStdString(localizedString("commonDelete", english)),
            &QAbstractButton::text);
        ASSERT_NE(confirm, buttons.end());
        (*confirm)->click();
        QApplication::processEvents();
        EXPECT_EQ(widget->editor(), nullptr);
        EXPECT_FALSE(rules->settings().rule(brokenID, english, true).has_value());
        fillRules();
    }
}

TEST_F(RulePageWidgetsTest, TheModelButtonShowsTheConnectionWholeAndElidesALongModelNameInTheMiddle)
{
    // Over a store that is not the shared one, opening the picker checks no connection.
    const Uuid server = addServer(*other, "Local model server");
    other->setModels({ { "short", "qwen3:8b", { std::nullopt } }, { "long", longName, { std::nullopt } } }, server);
    // Short names, both whole: the button grows past its 196 points as far as they need.
    other->assign(other->models().at(server)[0], server, "rule-1");
    {
        RuleModelButton model(other, "rule-1", services, language);
        RuleModelButtonWidget button(model);
        EXPECT_EQ(button.shownConnection(), "Local model server");
        EXPECT_EQ(button.shownModel(), "qwen3:8b");
        EXPECT_GT(button.width(), 196);
        EXPECT_LT(button.width(), RuleModelButtonWidget::widest);
        keep(button, "model-button-connection-whole");
    }
    other->assign(other->models().at(server)[1], server, "rule-1");
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearanceName(appearance));
        QtTheme::apply(appearance);
        RuleModelButton model(other, "rule-1", services, language);
        RuleModelButtonWidget button(model);
        EXPECT_EQ(button.width(), RuleModelButtonWidget::widest);
        EXPECT_TRUE(button.shownModel().contains(QChar(0x2026)));
        EXPECT_TRUE(button.shownModel().startsWith("Mix"));
        EXPECT_TRUE(button.shownModel().endsWith("Edition"));
        // The connection gave up its room first.
        EXPECT_LT(button.shownConnection().size(), QString("Local model server").size());
        const QImage image = test::grabbed(button);
        keep(button, "model-button-" + appearanceName(appearance));
        EXPECT_TRUE(holds(image, QRect(10, 4, 170, 16), QtTheme::color(ColorToken::label), 40));

        button.click();
        EXPECT_TRUE(model.isPicking());
        ASSERT_NE(button.picker(), nullptr);
        button.picker()->close();
        QApplication::processEvents();
        EXPECT_FALSE(model.isPicking());
        EXPECT_EQ(button.picker(), nullptr);
    }
}

} // namespace
} // namespace quorvel
