#include "Quorvel/Rules/RuleListModel.hpp"

#include <algorithm>

#include "AppSupport/RuleStore.hpp"
#include "ContextCore/Rules/RuleSummary.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ModelCore/ModelConnections.hpp"

namespace quorvel {

RuleListModel::RuleListModel(RuleEditorModel::Sources sources)
    : sources_(std::move(sources))
    , observer_(
          sources_,
          [this] {
              followEditing();
              onChange_.notify();
          },
          [this] { onChange_.notify(); })
{
}

std::string RuleListModel::text(std::string_view key) const
{
    return localizedString(key, sources_.language());
}

std::vector<ContextRule> RuleListModel::rules() const
{
    const auto& store = *sources_.store;
    return store.settings().rules(sources_.language(), store.quickIsOn());
}

std::vector<RuleListModel::Row> RuleListModel::builtInRows() const
{
    std::vector<Row> rows;
    for (const auto& rule : rules()) {
        if (rule.builtIn())
            rows.push_back(row(rule));
    }
    return rows;
}

std::vector<RuleListModel::Row> RuleListModel::customRows() const
{
    std::vector<Row> rows;
    for (const auto& rule : rules()) {
        if (!rule.builtIn())
            rows.push_back(row(rule));
    }
    return rows;
}

std::string RuleListModel::noModelText() const
{
    return text("ruleModelNone");
}

RuleListModel::Row RuleListModel::row(const ContextRule& rule) const
{
    const auto language = sources_.language();
    const auto ruleName = [store = std::weak_ptr<RuleStore>(sources_.store)](std::string_view id) {
        const auto held = store.lock();
        return held ? held->ruleName(id) : std::nullopt;
    };
    Row row { rule, RuleSummary::summary(rule, language, ruleName), std::nullopt, std::nullopt, std::nullopt };
    const auto& assignments = sources_.models->assignments();
    if (const auto assignment = assignments.find(rule.id); assignment != assignments.end()) {
        row.model = assignment->second.model.name;
        row.effort = titleOrDefault(assignment->second.effort).resolved(language);
    }
    if (const auto problems = rule.problems(); !problems.empty())
        row.problem = problems.front().message(language);
    else if (const auto problem = sources_.models->problem(rule.id))
        row.problem = problem->resolved(language);
    return row;
}

void RuleListModel::open(const std::string& id)
{
    if (editing_ == id && editor_)
        return;
    editing_ = id;
    editor_.reset();
    followEditing();
    onChange_.notify();
}

void RuleListModel::add()
{
    const ContextRule rule = sources_.store->addRule();
    open(rule.id);
}

void RuleListModel::setOn(const std::string& id, bool isOn)
{
    const auto rules = this->rules();
    const auto found = std::ranges::find(rules, id, &ContextRule::id);
    if (found == rules.end() || found->isOn == isOn)
        return;
    ContextRule rule = *found;
    rule.isOn = isOn;
    sources_.store->save(rule);
}

void RuleListModel::closeEditor()
{
    if (!editing_ && !editor_)
        return;
    editing_.reset();
    editor_.reset();
    onChange_.notify();
}

void RuleListModel::disappear()
{
    closeEditor();
}

void RuleListModel::followEditing()
{
    if (!editing_) {
        editor_.reset();
        return;
    }
    const auto& store = *sources_.store;
    auto rule = store.settings().rule(*editing_, sources_.language(), store.quickIsOn());
    if (!rule) {
        editor_.reset();
        return;
    }
    if (!editor_)
        editor_ = std::make_shared<RuleEditorModel>(sources_, std::move(*rule), [this] { closeEditor(); });
}

} // namespace quorvel
