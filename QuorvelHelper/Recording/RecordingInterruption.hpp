#pragma once

namespace quorvel {

// What keeps the recorder from capturing for a while; it resumes once none is left.
enum class RecordingInterruption { sleep, screenLock, screenSaver, pause };

} // namespace quorvel
