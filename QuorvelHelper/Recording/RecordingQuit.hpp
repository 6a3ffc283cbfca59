#pragma once

#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

namespace quorvel {

class DeskReturnTracker;
class FrameRecorder;

// The recording's part of quitting, on the main executor: the time the helper will not run
// counts as absence, then the recorder stops and its open segment is finished and reported; frame
// rows the store still refuses are given up.
boost::asio::awaitable<void> stopRecordingForQuit(DeskReturnTracker& tracker, FrameRecorder& recorder);

} // namespace quorvel
