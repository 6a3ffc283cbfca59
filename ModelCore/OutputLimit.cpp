#include "ModelCore/OutputLimit.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "Foundation/Clock.hpp"
#include "Platform/FileDescriptor.hpp"

namespace quorvel::OutputLimit {
namespace {

std::int64_t sizeOf(int file)
{
    struct stat status {};
    if (::fstat(file, &status) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot measure the program's output");
    return status.st_size;
}

} // namespace

Exceeded::Exceeded()
    : std::runtime_error("The program wrote more than " + std::to_string(maximumSize / (1024 * 1024))
          + " MiB of output and was ended")
{
}

bool isExceeded(int file)
{
    return sizeOf(file) > maximumSize;
}

Bytes read(int file)
{
    if (::lseek(file, 0, SEEK_SET) < 0)
        throw std::system_error(errno, std::generic_category(), "cannot read the program's output");
    Bytes output;
    std::uint8_t buffer[16384];
    for (;;) {
        const auto count = ::read(file, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw std::system_error(errno, std::generic_category(), "cannot read the program's output");
        if (count == 0)
            return output;
        if (static_cast<std::int64_t>(output.size()) + count > maximumSize)
            throw Exceeded();
        output.insert(output.end(), buffer, buffer + count);
    }
}

Task<void> watch(int file, const Executor& executor, std::shared_ptr<Clock> clock, std::function<void()> exceeded)
{
    auto own = std::make_shared<FileDescriptor>(::fcntl(file, F_DUPFD_CLOEXEC, 0));
    if (!*own)
        throw std::system_error(errno, std::generic_category(), "cannot watch the program's output");
    return Task<void>::spawn(executor,
        [own = std::move(own), clock = std::move(clock), exceeded = std::move(exceeded)](
            CancellationToken token) -> boost::asio::awaitable<void> {
            for (;;) {
                try {
                    co_await clock->sleep(checkInterval, token);
                } catch (const Cancelled&) {
                    co_return;
                }
                if (isExceeded(own->get())) {
                    exceeded();
                    co_return;
                }
            }
        });
}

} // namespace quorvel::OutputLimit
