#include "Platform/ErrorReports/ErrorReportEnvelope.hpp"

namespace quorvel::ErrorReportEnvelope {
namespace {

const char* levelName(ErrorEvent::Level level)
{
    switch (level) {
    case ErrorEvent::Level::debug: return "debug";
    case ErrorEvent::Level::info: return "info";
    case ErrorEvent::Level::warning: return "warning";
    case ErrorEvent::Level::error: return "error";
    case ErrorEvent::Level::fatal: return "fatal";
    }
    return "error";
}

template <class T>
void put(Json& object, const char* key, const std::optional<T>& value)
{
    if (value)
        object[key] = *value;
}

Json stackTrace(const ErrorEvent::StackTrace& trace)
{
    Json frames = Json::array();
    for (const auto& frame : trace.frames) {
        Json item = Json::object();
        put(item, "function", frame.function);
        put(item, "package", frame.package);
        put(item, "filename", frame.fileName);
        put(item, "lineno", frame.lineNumber);
        put(item, "instruction_addr", frame.instructionAddress);
        frames.push_back(std::move(item));
    }
    return Json { { "frames", std::move(frames) } };
}

Json exception(const ErrorEvent::Exception& exception)
{
    Json item = { { "type", exception.type } };
    put(item, "value", exception.value);
    if (const auto& mechanism = exception.mechanism) {
        Json value = { { "type", mechanism->type } };
        put(value, "handled", mechanism->handled);
        if (mechanism->data)
            value["data"] = *mechanism->data;
        item["mechanism"] = std::move(value);
    }
    if (exception.stackTrace)
        item["stacktrace"] = stackTrace(*exception.stackTrace);
    return item;
}

Json thread(const ErrorEvent::Thread& thread)
{
    Json item = { { "id", thread.id }, { "crashed", thread.crashed }, { "current", thread.current } };
    if (thread.stackTrace)
        item["stacktrace"] = stackTrace(*thread.stackTrace);
    return item;
}

Json debugImage(const ErrorEvent::DebugImage& image)
{
    Json item = { { "type", image.type } };
    put(item, "code_file", image.codeFile);
    put(item, "debug_id", image.debugID);
    put(item, "code_id", image.codeID);
    put(item, "image_addr", image.imageAddress);
    put(item, "image_size", image.imageSize);
    return item;
}

template <class T, class Write>
Json values(const std::vector<T>& items, Write write)
{
    Json list = Json::array();
    for (const auto& item : items)
        list.push_back(write(item));
    return Json { { "values", std::move(list) } };
}

} // namespace

Json eventPayload(const ErrorEvent& event, const std::string& eventID)
{
    Json payload = {
        { "event_id", eventID },
        { "timestamp", event.timestamp.secondsSince1970() },
        { "platform", "native" },
        { "level", levelName(event.level) },
    };
    put(payload, "release", event.release);
    put(payload, "environment", event.environment);
    if (!event.tags.empty())
        payload["tags"] = event.tags;
    if (event.exceptions)
        payload["exception"] = values(*event.exceptions, exception);
    if (event.message)
        payload["message"] = Json { { "formatted", *event.message } };
    if (event.threads)
        payload["threads"] = values(*event.threads, thread);
    if (event.stackTrace)
        payload["stacktrace"] = stackTrace(*event.stackTrace);
    if (event.debugImages)
        payload["debug_meta"] = Json { { "images", values(*event.debugImages, debugImage).at("values") } };
    put(payload, "server_name", event.serverName);
    if (!event.breadcrumbs.empty()) {
        payload["breadcrumbs"] = values(event.breadcrumbs, [](const ErrorEvent::Breadcrumb& crumb) {
            Json item = { { "category", crumb.category }, { "timestamp", crumb.timestamp.secondsSince1970() } };
            put(item, "message", crumb.message);
            return item;
        });
    }
    if (event.contexts)
        payload["contexts"] = *event.contexts;
    if (const auto& user = event.user) {
        Json item = Json::object();
        put(item, "id", user->id);
        put(item, "email", user->email);
        put(item, "username", user->username);
        put(item, "ip_address", user->ipAddress);
        payload["user"] = std::move(item);
    }
    return payload;
}

std::string make(const std::string& eventID, const std::string& type, const Json& payload)
{
    const std::string body = canonicalJson(payload);
    const Json header = { { "event_id", eventID } };
    const Json item = { { "type", type }, { "length", body.size() }, { "content_type", "application/json" } };
    return canonicalJson(header) + "\n" + canonicalJson(item) + "\n" + body + "\n";
}

} // namespace quorvel::ErrorReportEnvelope
