#include "Foundation/UnexpectedEndLog.hpp"

#include <cstdlib>
#include <exception>
#include <optional>

namespace quorvel {
namespace {

struct EndLog {
    Log log;
    std::string program;
};

// Set once by logUnexpectedEnds and never destroyed: exit() may be called while other statics
// are being destroyed.
const EndLog* endLog = nullptr;
std::terminate_handler previousTerminate = nullptr;

void logTermination()
{
    std::string cause = "std::terminate";
    if (const auto exception = std::current_exception()) {
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& error) {
            cause = std::string("an uncaught exception: ") + error.what();
        } catch (...) {
            cause = "an uncaught exception";
        }
    }
    endLog->log.fault(endLog->program + " ends on " + cause);
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

void logExit()
{
    endLog->log.fault(endLog->program + " ends through exit(), not through its own quit");
}

} // namespace

void logUnexpectedEnds(Log log, std::string program)
{
    if (endLog)
        return;
    endLog = new EndLog { std::move(log), std::move(program) };
    previousTerminate = std::set_terminate(logTermination);
    std::atexit(logExit);
}

} // namespace quorvel
