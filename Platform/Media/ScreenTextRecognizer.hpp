#pragma once

#include <chrono>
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

// The recognition of makeTesseractRecognizer (Tesseract's own default models) in a reader process
// of its own, `program` (the build's quorvel-text-reader), so that the models and what they hold
// while they read stay out of the caller's process: the process is started on the first
// recognition and gets each picture in turn. Once it has read nothing for `rest`, it ends, and
// all its memory goes back to the system; the next recognition starts another one. A process
// that ends otherwise, or reads one picture longer than 30 s, is ended and the picture's text is
// "", said in the log; the next recognition starts another one.
std::shared_ptr<ScreenTextRecognizer> makeProcessTextRecognizer(std::filesystem::path program,
    std::function<std::vector<std::string>()> models, std::chrono::seconds rest);

} // namespace quorvel
