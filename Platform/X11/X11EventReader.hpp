#pragma once

// Include only from .cpp files: it pulls in the xcb headers.

#include <xcb/xcb.h>

#include <functional>
#include <thread>

#include "Platform/FileDescriptor.hpp"

namespace quorvel {

// A thread of its own that reads a connection's events and hands each to `handle`, from the
// construction until the destruction or until the connection breaks. The connection outlives it.
class X11EventReader {
public:
    using Handler = std::function<void(const xcb_generic_event_t&)>;

    // Throws std::runtime_error when it cannot make its wake-up descriptor.
    X11EventReader(xcb_connection_t* connection, Handler handle);
    // Returns once the thread has ended; no handler runs after.
    ~X11EventReader();
    X11EventReader(const X11EventReader&) = delete;
    X11EventReader& operator=(const X11EventReader&) = delete;

private:
    void read();

    xcb_connection_t* const connection_;
    const Handler handle_;
    FileDescriptor wake_;
    std::thread thread_;
};

} // namespace quorvel
