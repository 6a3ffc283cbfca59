// quorvel-text-reader --rest SECONDS --subsystem ID: the helper's screen-text recognition, in a
// process of its own (makeProcessTextRecognizer in Platform/Media/ScreenTextRecognizer.hpp). Its
// standard input is the socket to the helper.

#include <unistd.h>

#include <cstdio>

#include "Foundation/Log.hpp"
#include "Platform/Media/TextReaderMessages.hpp"
#include "Platform/Media/TextReaderProgram.hpp"
#include "Platform/Processes/ProcessMemory.hpp"

int main(int argc, char** argv)
{
    quorvel::ProcessMemory::configureAllocator();
    const auto arguments = quorvel::textReader::parseArguments({ argv + 1, argv + argc });
    if (!arguments) {
        std::fputs("usage: quorvel-text-reader --rest SECONDS --subsystem ID\n", stderr);
        return 2;
    }
    quorvel::Log::setDefaultSubsystem(arguments->subsystem);
    return quorvel::runTextReader(STDIN_FILENO, arguments->rest);
}
