#include "QuorvelHelper/Recording/RecordingQuit.hpp"

#include "QuorvelHelper/Recording/DeskReturnTracker.hpp"
#include "QuorvelHelper/Recording/FrameRecorder.hpp"

namespace quorvel {

boost::asio::awaitable<void> stopRecordingForQuit(DeskReturnTracker& tracker, FrameRecorder& recorder)
{
    tracker.markAwayAtQuit();
    return recorder.quit();
}

} // namespace quorvel
