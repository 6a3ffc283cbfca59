#pragma once

#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

namespace quorvel {

class DeskReturnTracker;
class FrameRecorder;

// The recording's part of quitting, on the main executor. The time the helper will not run counts
// as absence from the call on, before any other step of the quit has run; the work it returns
// stops the recorder, whose open segment is finished and reported, and gives up the frame rows the
// store still refuses.
boost::asio::awaitable<void> stopRecordingForQuit(DeskReturnTracker& tracker, FrameRecorder& recorder);

} // namespace quorvel
