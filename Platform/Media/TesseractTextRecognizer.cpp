#include "Platform/Media/ScreenTextRecognizer.hpp"

#include "Foundation/Log.hpp"
#include "Platform/Media/ScreenTextBlocks.hpp"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <span>
#include <unordered_map>

namespace quorvel {
namespace {

constexpr int screenResolution = 96;
// A reading less confident than this is tried again with the other models.
constexpr int confidentReading = 75;
// How many of the last screens read a block's text is kept for.
constexpr std::uint64_t keptScreens = 16;
// The background around a block as it is read: Tesseract finds the lines of text that touch the
// edges of its picture less well.
constexpr int blockMargin = 10;

const Log& tesseractTextRecognizerLog()
{
    static const Log instance("capture");
    return instance;
}

struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};

// A block by its size and a 64-bit FNV-1a hash of its pixels.
struct BlockKey {
    int width = 0;
    int height = 0;
    std::uint64_t pixels = 0;

    friend bool operator==(const BlockKey&, const BlockKey&) = default;
};

struct BlockKeyHash {
    std::size_t operator()(const BlockKey& key) const { return static_cast<std::size_t>(key.pixels); }
};

BlockKey keyOf(std::span<const std::uint8_t> gray, int width, const PixelRect& block)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (int y = block.y; y < block.y + block.height; ++y) {
        const std::uint8_t* row = gray.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = block.x; x < block.x + block.width; ++x) {
            hash ^= row[x];
            hash *= 1099511628211ULL;
        }
    }
    return { block.width, block.height, hash };
}

// The block's pixels on a margin of its most common gray, as a picture of its own.
struct BlockPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> gray;
};

BlockPicture pictureOf(std::span<const std::uint8_t> gray, int width, const PixelRect& block)
{
    std::array<int, 256> counts {};
    for (int y = block.y; y < block.y + block.height; ++y) {
        for (int x = block.x; x < block.x + block.width; ++x)
            ++counts[gray[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]];
    }
    const auto background = static_cast<std::uint8_t>(std::ranges::max_element(counts) - counts.begin());
    BlockPicture picture { block.width + 2 * blockMargin, block.height + 2 * blockMargin, {} };
    picture.gray.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), background);
    for (int y = 0; y < block.height; ++y) {
        std::memcpy(picture.gray.data()
                + static_cast<std::size_t>(y + blockMargin) * static_cast<std::size_t>(picture.width) + blockMargin,
            gray.data() + static_cast<std::size_t>(block.y + y) * static_cast<std::size_t>(width)
                + static_cast<std::size_t>(block.x),
            static_cast<std::size_t>(block.width));
    }
    return picture;
}

// `text` with `lines` after it on lines of their own.
void appendLines(std::string& text, const std::string& lines)
{
    if (lines.empty())
        return;
    if (!text.empty())
        text += '\n';
    text += lines;
}

std::string joined(const std::vector<std::string>& models)
{
    std::string languages;
    for (const std::string& model : models)
        languages += (languages.empty() ? "" : "+") + model;
    return languages;
}

class TesseractTextRecognizer final : public ScreenTextRecognizer {
public:
    TesseractTextRecognizer(
        std::optional<std::filesystem::path> dataFolder, std::function<std::vector<std::string>()> models)
        : dataFolder_(dataFolder ? dataFolder->string() : std::string())
        , models_(std::move(models))
    {
    }

    using ScreenTextRecognizer::recognize;

    std::string recognize(const GrayPicture& picture) override
    {
        if (picture.isEmpty())
            return {};
        const std::vector<std::string> models = models_ ? models_() : std::vector<std::string> { "kor", "eng" };
        if (models.empty())
            return {};
        const std::scoped_lock lock(mutex_);
        if (models != readWith_) {
            blocks_.clear();
            readWith_ = models;
        }
        try {
            // Tesseract runs its loops on teams of OpenMP threads, which would take every core for
            // a recognition; on this thread no parallel region becomes active, so the recognition
            // stays on the caller's thread, as the rest of the helper's work stays on its executors.
            omp_set_max_active_levels(0);
            if (!engine(models.front()))
                return {};
            ++screens_;
            std::string text;
            for (const PixelRect& block : ScreenTextBlocks::blocks(picture.gray, picture.width, picture.height))
                appendLines(text, blockText(picture.gray, picture.width, block));
            std::erase_if(
                blocks_, [&](const auto& entry) { return entry.second.lastScreen + keptScreens <= screens_; });
            return text;
        } catch (const std::exception& error) {
            tesseractTextRecognizerLog().error(std::string("Screen text could not be recognised: ") + error.what());
            for (auto& [languages, engine] : engines_) {
                if (engine)
                    engine->Clear();
            }
            return {};
        }
    }

private:
    struct KeptText {
        std::string text;
        std::uint64_t lastScreen = 0;
    };

    struct Reading {
        std::string text;
        int confidence = 0;
    };

    // The block's text: kept from an earlier screen, or read now.
    const std::string& blockText(std::span<const std::uint8_t> gray, int width, const PixelRect& block)
    {
        const BlockKey key = keyOf(gray, width, block);
        const auto kept = blocks_.find(key);
        if (kept != blocks_.end()) {
            kept->second.lastScreen = screens_;
            return kept->second.text;
        }
        const BlockPicture picture = pictureOf(gray, width, block);
        Reading reading = read(*engine(readWith_.front()), picture);
        if (readWith_.size() > 1 && !reading.text.empty() && reading.confidence < confidentReading) {
            std::vector<std::string> othersFirst(readWith_.begin() + 1, readWith_.end());
            othersFirst.push_back(readWith_.front());
            if (tesseract::TessBaseAPI* all = engine(joined(othersFirst)))
                reading = read(*all, picture);
        }
        return blocks_.insert_or_assign(key, KeptText { std::move(reading.text), screens_ }).first->second.text;
    }

    static Reading read(tesseract::TessBaseAPI& engine, const BlockPicture& picture)
    {
        // A line or a few read as one block of text; a taller block may hold columns and pictures.
        engine.SetPageSegMode(picture.height - 2 * blockMargin <= ScreenTextBlocks::lineHeightLimit
                ? tesseract::PSM_SINGLE_BLOCK
                : tesseract::PSM_AUTO);
        engine.SetImage(picture.gray.data(), picture.width, picture.height, 1, picture.width);
        engine.SetSourceResolution(screenResolution);
        if (engine.Recognize(nullptr) != 0) {
            engine.Clear();
            return {};
        }
        Reading reading;
        std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
        if (line) {
            do {
                std::unique_ptr<char, TextDeleter> lineText(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!lineText)
                    continue;
                std::string value(lineText.get());
                while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
                    value.pop_back();
                appendLines(reading.text, value);
            } while (line->Next(tesseract::RIL_TEXTLINE));
        }
        reading.confidence = engine.MeanTextConf();
        engine.Clear();
        return reading;
    }

    // The engine for the models ("kor+eng"), made on first use; none when they are missing.
    tesseract::TessBaseAPI* engine(const std::string& languages)
    {
        auto found = engines_.find(languages);
        if (found == engines_.end()) {
            auto engine = std::make_unique<tesseract::TessBaseAPI>();
            if (engine->Init(
                    dataFolder_.empty() ? nullptr : dataFolder_.c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY)
                != 0) {
                tesseractTextRecognizerLog().error(
                    "Tesseract could not load its \"" + languages + "\" models; screen text stays empty");
                engine.reset();
            } else {
                engine->SetVariable("debug_file", "/dev/null");
            }
            found = engines_.emplace(languages, std::move(engine)).first;
        }
        return found->second.get();
    }

    const std::string dataFolder_;
    const std::function<std::vector<std::string>()> models_;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>> engines_;
    std::vector<std::string> readWith_; // the models the kept texts were read with
    std::unordered_map<BlockKey, KeptText, BlockKeyHash> blocks_;
    std::uint64_t screens_ = 0;
};

} // namespace

std::shared_ptr<ScreenTextRecognizer> makeTesseractRecognizer(
    std::optional<std::filesystem::path> dataFolder, std::function<std::vector<std::string>()> models)
{
    return std::make_shared<TesseractTextRecognizer>(std::move(dataFolder), std::move(models));
}

} // namespace quorvel
