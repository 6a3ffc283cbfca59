#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Media/PixelImage.hpp"

namespace quorvel {

// A screen image as text recognition reads it: 8-bit luminance, rows from top to bottom without
// padding. A quarter of the picture's size, for a screen whose text may be read later.
struct GrayPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> gray;

    // The picture's luminance, as recognize(const PixelImage&) reads it.
    static GrayPicture of(const PixelImage& image);
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// Reads the text shown on a screen image.
class ScreenTextRecognizer {
public:
    virtual ~ScreenTextRecognizer() = default;

    // The recognised text lines in reading order joined by "\n", without a trailing line feed;
    // "" when there is none or recognition failed. Never throws. Slow: up to seconds for a
    // screen that shows much text not seen before.
    virtual std::string recognize(const GrayPicture& picture) = 0;
    // The same of the picture's luminance (GrayPicture::of).
    std::string recognize(const PixelImage& image);
    // Lets go of the models that recognition loaded, and of what they hold; the next recognition
    // loads them again. For a caller that has read no screen for a while.
    virtual void releaseModels() {}
};

// Tesseract 5 (LSTM engine) with the models that `models()` names, the one to try first first
// ("eng", "kor"; "kor" then "eng" without the function), from `dataFolder` or Tesseract's own
// default. A screen is read in its blocks (ScreenTextBlocks) with the first model alone; a block
// that it reads with a mean confidence under 75 of 100 is read once more with all the models, the
// others first, as its text is most likely in another language. The text of a block is kept
// while its pixels show in one of the last 16 screens read, so a screen is only read where it
// changed. Recognitions take turns, and each runs on its calling thread alone.
std::shared_ptr<ScreenTextRecognizer> makeTesseractRecognizer(
    std::optional<std::filesystem::path> dataFolder = std::nullopt,
    std::function<std::vector<std::string>()> models = {});

} // namespace quorvel
