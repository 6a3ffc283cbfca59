#include "ErrorReportCore/ErrorReportScrubber.hpp"

#include "ContextCore/Reporting/ErrorReporting.hpp"

namespace quorvel {
namespace {

// Only paths that hold the home folder are rewritten.
void mask(std::optional<std::string>& path, std::string_view home)
{
    const auto folder = home.ends_with('/') ? home.substr(0, home.size() - 1) : home;
    if (path && !folder.empty() && path->find(folder) != std::string::npos)
        path = ErrorReporting::maskHomeDirectory(*path, home);
}

void mask(std::optional<ErrorEvent::StackTrace>& stackTrace, std::string_view home)
{
    if (!stackTrace)
        return;
    for (auto& frame : stackTrace->frames) {
        mask(frame.package, home);
        mask(frame.fileName, home);
    }
}

} // namespace

void ErrorReportScrubber::scrub(ErrorEvent& event, std::string_view homeDirectory)
{
    if (event.exceptions) {
        for (auto& exception : *event.exceptions) {
            exception.value = exception.type;
            if (exception.mechanism && exception.mechanism->data)
                exception.mechanism->data->erase("crash_info_messages");
            mask(exception.stackTrace, homeDirectory);
        }
    }
    event.message.reset();
    if (event.threads) {
        for (auto& thread : *event.threads)
            mask(thread.stackTrace, homeDirectory);
    }
    mask(event.stackTrace, homeDirectory);
    if (event.debugImages) {
        for (auto& image : *event.debugImages)
            mask(image.codeFile, homeDirectory);
    }
    event.serverName.reset();
    event.breadcrumbs.clear();
    if (event.contexts) {
        event.contexts->erase("culture");
        if (const auto device = event.contexts->find("device"); device != event.contexts->end()) {
            for (const char* key : { "name", "locale", "timezone" })
                device->second.erase(key);
        }
    }
    if (event.user && event.user->id)
        event.user = ErrorEvent::User { .id = event.user->id };
    else
        event.user.reset();
}

} // namespace quorvel
