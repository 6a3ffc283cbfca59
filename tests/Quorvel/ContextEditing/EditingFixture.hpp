#pragma once

#include <memory>
#include <utility> // before io_context.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/io_context.hpp>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "Foundation/MainExecutor.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel::test {

// A store on a temporary file with the services of the edit actions over it, recording the usage
// events the actions report. The services hold nothing of the fixture, so that work a test left
// running touches nothing that is gone.
class EditingFixture : public StoreFixture {
protected:
    ContextEditServices services(bool withStore = true)
    {
        return {
            .store = [store = withStore ? store : nullptr] { return store; },
            .track = [recorded = recorded_](UsageEvent event) { recorded->push_back(std::move(event)); },
            .executor = MainExecutor::get(),
            .now = [now = now] { return now; },
        };
    }

private:
    std::shared_ptr<std::vector<UsageEvent>> recorded_ = std::make_shared<std::vector<UsageEvent>>();

protected:
    std::vector<UsageEvent>& events = *recorded_;
};

} // namespace quorvel::test
