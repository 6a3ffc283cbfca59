#include "QuorvelHelper/Quick/RestingTextRecognizer.hpp"

#include "Foundation/Clock.hpp"

namespace quorvel {

RestingTextRecognizer::RestingTextRecognizer(
    std::shared_ptr<ScreenTextRecognizer> recognizer, std::shared_ptr<Clock> clock, double restSeconds)
    : recognizer_(std::move(recognizer))
    , clock_(std::move(clock))
    , restSeconds_(restSeconds)
{
}

std::string RestingTextRecognizer::recognize(const GrayPicture& picture)
{
    std::string text = recognizer_->recognize(picture);
    lastRead_ = clock_->bootTime();
    return text;
}

void RestingTextRecognizer::releaseModels()
{
    recognizer_->releaseModels();
    lastRead_.reset();
}

void RestingTextRecognizer::rest()
{
    if (lastRead_ && clock_->bootTime() - *lastRead_ >= restSeconds_)
        releaseModels();
}

} // namespace quorvel
