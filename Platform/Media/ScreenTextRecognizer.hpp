#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Media/PixelImage.hpp"

namespace quorvel {

// Reads the text shown on a screen image.
class ScreenTextRecognizer {
public:
    virtual ~ScreenTextRecognizer() = default;

    // The recognised text lines in reading order joined by "\n", without a trailing line feed;
    // "" when there is none or recognition failed. Never throws. Slow: seconds for a full screen.
    virtual std::string recognize(const PixelImage& image) = 0;
};

// Tesseract 5 (LSTM engine) with the Korean and English models ("kor+eng"), from `dataFolder`
// or Tesseract's own default. Each calling thread gets an engine of its own, made on its first
// call, so any thread may call it; a recognition runs on the calling thread alone.
std::shared_ptr<ScreenTextRecognizer> makeTesseractRecognizer(std::optional<std::filesystem::path> dataFolder = std::nullopt);

} // namespace quorvel
