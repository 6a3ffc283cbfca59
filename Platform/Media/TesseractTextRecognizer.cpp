#include "Platform/Media/ScreenTextRecognizer.hpp"

#include "Foundation/Log.hpp"
#include "Platform/Media/ImageScaling.hpp"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <map>

namespace quorvel {
namespace {

constexpr const char* languages = "kor+eng";
constexpr int screenResolution = 96;

const Log& tesseractTextRecognizerLog()
{
    static const Log instance("capture");
    return instance;
}

struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};

class TesseractTextRecognizer final : public ScreenTextRecognizer {
public:
    explicit TesseractTextRecognizer(std::optional<std::filesystem::path> dataFolder)
        : dataFolder_(dataFolder ? dataFolder->string() : std::string())
    {
    }

    std::string recognize(const PixelImage& image) override
    {
        if (image.isEmpty())
            return {};
        tesseract::TessBaseAPI* engine = threadEngine();
        if (!engine)
            return {};
        try {
            const std::vector<std::uint8_t> gray = ImageScaling::scaledGray(image, image.width, image.height);
            // Tesseract runs its loops on teams of OpenMP threads, which would take every core for
            // a recognition; on this thread no parallel region becomes active, so the recognition
            // stays on the caller's thread, as the rest of the helper's work stays on its executors.
            omp_set_max_active_levels(0);
            engine->SetImage(gray.data(), image.width, image.height, 1, image.width);
            engine->SetSourceResolution(screenResolution);
            if (engine->Recognize(nullptr) != 0) {
                engine->Clear();
                return {};
            }
            std::string text;
            std::unique_ptr<tesseract::ResultIterator> line(engine->GetIterator());
            if (line) {
                do {
                    std::unique_ptr<char, TextDeleter> lineText(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
                    if (!lineText)
                        continue;
                    std::string value(lineText.get());
                    while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
                        value.pop_back();
                    if (value.empty())
                        continue;
                    if (!text.empty())
                        text += '\n';
                    text += value;
                } while (line->Next(tesseract::RIL_TEXTLINE));
            }
            engine->Clear();
            return text;
        } catch (const std::exception& error) {
            tesseractTextRecognizerLog().error(std::string("Screen text could not be recognised: ") + error.what());
            engine->Clear();
            return {};
        }
    }

private:
    // This thread's engine for the data folder, made on first use; none when the models are missing.
    tesseract::TessBaseAPI* threadEngine()
    {
        thread_local std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>> engines;
        auto found = engines.find(dataFolder_);
        if (found == engines.end()) {
            auto engine = std::make_unique<tesseract::TessBaseAPI>();
            if (engine->Init(dataFolder_.empty() ? nullptr : dataFolder_.c_str(), languages, tesseract::OEM_LSTM_ONLY) != 0) {
                tesseractTextRecognizerLog().error("Tesseract could not load its \"kor+eng\" models; screen text stays empty");
                engine.reset();
            } else {
                engine->SetPageSegMode(tesseract::PSM_AUTO);
                engine->SetVariable("debug_file", "/dev/null");
            }
            found = engines.emplace(dataFolder_, std::move(engine)).first;
        }
        return found->second.get();
    }

    const std::string dataFolder_;
};

} // namespace

std::shared_ptr<ScreenTextRecognizer> makeTesseractRecognizer(std::optional<std::filesystem::path> dataFolder)
{
    return std::make_shared<TesseractTextRecognizer>(std::move(dataFolder));
}

} // namespace quorvel
