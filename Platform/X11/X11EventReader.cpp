#include "Platform/X11/X11EventReader.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace quorvel {

X11EventReader::X11EventReader(xcb_connection_t* connection, Handler handle)
    : connection_(connection)
    , handle_(std::move(handle))
    , wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!wake_)
        throw std::runtime_error("The X event reader could not make its wake-up descriptor.");
    thread_ = std::thread([this] { read(); });
}

X11EventReader::~X11EventReader()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_.get(), &one, sizeof one);
    thread_.join();
}

void X11EventReader::read()
{
    std::array<pollfd, 2> fds { pollfd { xcb_get_file_descriptor(connection_), POLLIN, 0 },
        pollfd { wake_.get(), POLLIN, 0 } };
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            handle_(*event);
            std::free(event);
        }
        if (xcb_connection_has_error(connection_))
            return;
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN)
            return;
    }
}

} // namespace quorvel
