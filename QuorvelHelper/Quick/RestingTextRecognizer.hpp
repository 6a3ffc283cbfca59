#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Media/ScreenTextRecognizer.hpp"

namespace quorvel {

class Clock;

// A text recognizer whose models rest when no screen was read for a while: the models that one
// read loads (some 40 MB for Korean and English) and the buffers of the screens they read stay in
// the helper only while screens are read, not for the rest of its life. The next read after a
// rest loads them again (some 150 ms).
//
// Not thread-safe: the quick judge uses it on its own executor alone.
class RestingTextRecognizer final : public ScreenTextRecognizer {
public:
    RestingTextRecognizer(std::shared_ptr<ScreenTextRecognizer> recognizer, std::shared_ptr<Clock> clock, double restSeconds);

    using ScreenTextRecognizer::recognize;
    std::string recognize(const GrayPicture& picture) override;
    void releaseModels() override;

    // Lets the models go once `restSeconds` of boot time passed since the last read; nothing when
    // no screen was read since they last went.
    void rest();

private:
    const std::shared_ptr<ScreenTextRecognizer> recognizer_;
    const std::shared_ptr<Clock> clock_;
    const double restSeconds_;
    std::optional<double> lastRead_; // boot time
};

} // namespace quorvel
