#include "Platform/Media/ScreenTextRecognizer.hpp"

#include <mutex>

#include "Foundation/Json.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Media/TextReaderMessages.hpp"
#include "Platform/Processes/ReaderProcess.hpp"

namespace quorvel {
namespace {

// A screen full of text not read before takes Tesseract a few seconds; one that takes this long
// is read by a process that is stuck.
constexpr std::chrono::seconds readLimit { 30 };

const Log& processTextRecognizerLog()
{
    static const Log instance("capture");
    return instance;
}

class ProcessTextRecognizer final : public ScreenTextRecognizer {
public:
    ProcessTextRecognizer(
        std::filesystem::path program, std::function<std::vector<std::string>()> models, std::chrono::seconds rest)
        : models_(std::move(models))
        , reader_({ "screen-text reader", std::move(program), textReader::arguments(rest, Log::defaultSubsystem()),
              std::chrono::seconds(15), textReader::isReady, "said it is not ready", rest })
    {
    }

    using ScreenTextRecognizer::recognize;

    std::string recognize(const GrayPicture& picture) override
    {
        if (picture.isEmpty())
            return {};
        std::vector<std::string> models = models_ ? models_() : std::vector<std::string> { "kor", "eng" };
        if (models.empty())
            return {};
        const std::scoped_lock lock(mutex_);
        if (reader_.start())
            return {}; // said once as the starts began to fail
        const auto reply = reader_.exchange(
            textReader::encode({ picture.width, picture.height, std::move(models) }), picture.gray, readLimit);
        std::string failure = reply.failure;
        if (reply.line) {
            try {
                return textReader::decodeTextReply(*reply.line);
            } catch (const JsonError&) {
                failure = reader_.fail("gave a reply that does not decode");
            }
        }
        processTextRecognizerLog().error("The screen's text stays empty: the screen-text reader " + failure);
        return {};
    }

private:
    const std::function<std::vector<std::string>()> models_;
    std::mutex mutex_;
    ReaderProcess reader_; // guarded by mutex_
};

} // namespace

std::shared_ptr<ScreenTextRecognizer> makeProcessTextRecognizer(
    std::filesystem::path program, std::function<std::vector<std::string>()> models, std::chrono::seconds rest)
{
    return std::make_shared<ProcessTextRecognizer>(std::move(program), std::move(models), rest);
}

} // namespace quorvel
