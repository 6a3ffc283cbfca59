#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Bytes.hpp"
#include "Platform/Media/PixelImage.hpp"
#include "Platform/Media/ScreenTextRecognizer.hpp"

namespace quorvel {

// A captured screenshot as the quick judge holds it. While its frame goes through the lanes the
// whole picture is there, for the thumbnail and the screen text. Then the judge lets the picture
// go (letGo) and keeps only what a later use needs: the JPEG that a judgment shows the model, and,
// for a frame whose text a lane may compare later, the gray picture that text recognition reads.
// Each is made once, whichever copy asks first: copies share one screenshot, and compare equal
// when they are the same one. So no lane keeps a full-size picture past its frame, and the JPEG of
// a frame judged as the current screen serves again when the frame is a later judgment's previous
// screen.
//
// Not thread-safe: the judge uses it on its own executor alone.
class QuickScreenshot {
public:
    QuickScreenshot() = default;
    explicit QuickScreenshot(std::shared_ptr<const PixelImage> picture);

    explicit operator bool() const { return shared_ != nullptr; }
    // The whole picture until it is let go; null after.
    const PixelImage* picture() const;
    // The JPEG of the screenshot (FrameImages::frameJPEG), made from the picture on the first call
    // (none when it cannot be encoded, or when the picture went without a JPEG kept).
    const std::optional<Bytes>& jpeg() const;
    // The screen text as `recognizer` reads it, from the picture or from the gray picture kept.
    // "" when neither is there.
    std::string text(ScreenTextRecognizer& recognizer) const;
    // Lets the whole picture go, keeping its JPEG when `keepsJPEG` and its gray picture when
    // `keepsText` (each made now when it was not made yet).
    void letGo(bool keepsJPEG, bool keepsText) const;

    friend bool operator==(const QuickScreenshot&, const QuickScreenshot&) = default;

private:
    struct Shared {
        std::shared_ptr<const PixelImage> picture;
        std::optional<std::optional<Bytes>> jpeg; // made or not yet
        std::optional<GrayPicture> gray;
    };
    std::shared_ptr<Shared> shared_;
};

} // namespace quorvel
