#include "QuorvelHelper/Quick/QuickScreenshot.hpp"

#include "Platform/Media/FrameImages.hpp"

namespace quorvel {

QuickScreenshot::QuickScreenshot(std::shared_ptr<const PixelImage> picture)
    : shared_(picture ? std::make_shared<Shared>(Shared { std::move(picture), std::nullopt, std::nullopt }) : nullptr)
{
}

const PixelImage* QuickScreenshot::picture() const
{
    return shared_ ? shared_->picture.get() : nullptr;
}

const std::optional<Bytes>& QuickScreenshot::jpeg() const
{
    static const std::optional<Bytes> none;
    if (!shared_)
        return none;
    if (!shared_->jpeg) {
        if (!shared_->picture)
            return none;
        shared_->jpeg = FrameImages::frameJPEG(*shared_->picture);
    }
    return *shared_->jpeg;
}

std::string QuickScreenshot::text(ScreenTextRecognizer& recognizer) const
{
    if (!shared_)
        return {};
    if (shared_->picture)
        return recognizer.recognize(*shared_->picture);
    return shared_->gray ? recognizer.recognize(*shared_->gray) : std::string();
}

void QuickScreenshot::letGo(bool keepsJPEG, bool keepsText) const
{
    if (!shared_ || !shared_->picture)
        return;
    if (keepsJPEG)
        jpeg();
    if (keepsText && !shared_->gray)
        shared_->gray = GrayPicture::of(*shared_->picture);
    shared_->picture.reset();
}

} // namespace quorvel
