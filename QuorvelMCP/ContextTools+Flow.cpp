#include "QuorvelMCP/ContextTools.hpp"

#include "Foundation/CallOn.hpp"
#include "Foundation/RunBlocking.hpp"
#include "QuorvelMCP/ResultText.hpp"
#include "QuorvelMCP/ToolArguments.hpp"
#include "QuorvelMCP/ToolError.hpp"

// get_flow_mode and set_flow_mode: flow mode through the shared settings, the same value the app
// and the helper switch. Neither tool uses the store.

namespace quorvel {

FlowModeResult ContextTools::flowMode() const
{
    return FlowModeResult(environment_.flowState(), ResultText::checkCalendar());
}

boost::asio::awaitable<FlowModeResult> ContextTools::setFlowMode(Json arguments) const
{
    const auto on = ToolArguments::boolArgument(arguments, "on");
    if (!on)
        throw ToolError("on is required.");
    auto change = [&] {
        if (!environment_.isRecordingEnabled())
            throw ToolError("Recording is off in Quorvel, so flow mode cannot be changed.");
        return environment_.setFlowMode(*on);
    };
    if (co_await runBlocking(std::move(change))) {
        // The helper rereads the shared settings, then the app the helper's state; both after the
        // relay's delay, as the app announces its own settings changes.
        co_await environment_.clock->sleep(ProcessRelay::delay);
        auto announce = [&] {
            environment_.postCommand(ProcessRelay::Command::settingsChanged);
            environment_.postCommand(ProcessRelay::Command::helperStateChanged);
        };
        co_await callOn(environment_.mainExecutor, std::move(announce));
    }
    auto state = [&] { return flowMode(); };
    co_return co_await runBlocking(std::move(state));
}

} // namespace quorvel
