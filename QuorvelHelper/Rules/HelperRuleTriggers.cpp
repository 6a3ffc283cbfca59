#include "QuorvelHelper/Rules/HelperRuleTriggers.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/RuleStore.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Session/SystemAwayEvents.hpp"
#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"
#include "QuorvelHelper/Quick/QuickJudge.hpp"

namespace quorvel {

RuleTriggers::Environment helperRuleTriggersEnvironment(
    std::shared_ptr<ContextAnalyzer> analyzer, std::shared_ptr<QuickJudge> judge)
{
    RuleTriggers::Environment environment;
    environment.executor = MainExecutor::get();
    environment.clock = Runtime::shared().clock();
    environment.center = NotificationCenter::shared();
    environment.awayEvents = SystemAwayEvents::shared();
    environment.ruleStore = RuleStore::shared();
    environment.calendar = [] { return AppChannel::calendar(); };
    environment.fire = [analyzer](RuleTriggerKind kind, std::optional<std::string> rule,
                           std::optional<std::int64_t> trigger) {
        return analyzer->fire(kind, std::move(rule), trigger.value_or(0), !trigger.has_value());
    };
    environment.handOn = [analyzer, judge](std::vector<ContextRule> rules) -> boost::asio::awaitable<void> {
        co_await judge->configure(rules);
        co_await analyzer->setRules(std::move(rules));
    };
    return environment;
}

} // namespace quorvel
