#include "SharedUITestSupport.hpp"

#include <chrono>

#include <boost/asio/io_context.hpp>

#include "Foundation/MainExecutor.hpp"

namespace quorvel::test {

void runMainExecutor()
{
    auto& context = MainExecutor::defaultContext();
    context.restart();
    context.poll();
}

bool runMainExecutorUntil(const std::function<bool()>& done)
{
    auto& context = MainExecutor::defaultContext();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        context.restart();
        context.run_one_for(std::chrono::milliseconds(10));
    }
    return true;
}

double fixedWidth(std::string_view text, TextStyle style)
{
    return static_cast<double>(text.size()) * (style == TextStyle::title3Semibold ? 8 : 7);
}

} // namespace quorvel::test
