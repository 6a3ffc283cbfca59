#include "Platform/Media/TextReaderProgram.hpp"

#include <unistd.h>

#include "Foundation/DurationText.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Media/ScreenTextRecognizer.hpp"
#include "Platform/Media/TextReaderMessages.hpp"
#include "Platform/Processes/LineSocket.hpp"

namespace quorvel {

int runTextReader(int socket, std::chrono::seconds rest)
{
    LineSocket channel { FileDescriptor(::dup(socket)) };
    std::vector<std::string> models;
    const auto recognizer = makeTesseractRecognizer(std::nullopt, [&] { return models; });
    if (!channel.send(textReader::readyLine()))
        return 1;
    for (;;) {
        const auto line = channel.receive(std::chrono::steady_clock::now() + rest);
        if (!line && channel.ended())
            return 0;
        if (!line) {
            Log("capture").info("The screen-text reader (pid " + std::to_string(::getpid()) + ") ends, as it read no screen for "
                + durationText(static_cast<double>(rest.count())));
            return 0;
        }
        const auto request = textReader::decodeRequest(*line);
        if (!request)
            return 1;
        auto gray = channel.receiveBytes(
            static_cast<std::size_t>(request->width) * static_cast<std::size_t>(request->height), LineSocket::Deadline::max());
        if (!gray)
            return 1;
        models = request->models;
        const GrayPicture picture { request->width, request->height, std::move(*gray) };
        if (!channel.send(textReader::textReply(recognizer->recognize(picture))))
            return 1;
    }
}

} // namespace quorvel
