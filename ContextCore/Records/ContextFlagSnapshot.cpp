#include "ContextCore/Records/ContextFlagSnapshot.hpp"

#include "Foundation/Json.hpp"

namespace quorvel {

namespace {

// Each member may be missing or null; one of the wrong kind fails the whole snapshot.
class LenientReader {
public:
    explicit LenientReader(const Json& object)
        : reader_(object)
    {
    }

    std::string text(std::string_view key) const { return present(key) ? reader_.string(key) : std::string(); }
    Date time(std::string_view key) const { return present(key) ? Date(reader_.number(key)) : Date::distantPast(); }
    std::vector<std::string> texts(std::string_view key) const
    {
        return present(key) ? reader_.strings(key) : std::vector<std::string>();
    }

    template <typename Item, typename Read> std::vector<Item> items(std::string_view key, Read read) const
    {
        std::vector<Item> result;
        if (!present(key))
            return result;
        for (const Json& item : reader_.array(key))
            result.push_back(read(LenientReader(item)));
        return result;
    }

private:
    bool present(std::string_view key) const { return reader_.contains(key); }

    JsonObjectReader reader_;
};

} // namespace

ContextFlagSnapshot::Activity::Activity(Date start, Date end, std::string app, std::string text,
    std::vector<std::string> clues, std::string linkReason, std::string sessionName)
    : start(start)
    , end(end)
    , app(std::move(app))
    , text(std::move(text))
    , clues(std::move(clues))
    , linkReason(std::move(linkReason))
    , sessionName(std::move(sessionName))
{
}

ContextFlagSnapshot::Activity::Activity(const ActivityRecord& activity, std::string sessionName)
    : Activity(activity.start, activity.end, activity.app, activity.text, activity.clues, activity.linkReason,
        std::move(sessionName))
{
}

std::string ContextFlagSnapshot::json() const
{
    Json sessionList = Json::array();
    for (const Session& session : sessions)
        sessionList.push_back({
            { "name", session.name },
            { "start", session.start.secondsSince1970() },
            { "end", session.end.secondsSince1970() },
            { "boundaryReason", session.boundaryReason },
        });
    Json activityList = Json::array();
    for (const Activity& activity : activities)
        activityList.push_back({
            { "start", activity.start.secondsSince1970() },
            { "end", activity.end.secondsSince1970() },
            { "app", activity.app },
            { "text", activity.text },
            { "clues", activity.clues },
            { "linkReason", activity.linkReason },
            { "sessionName", activity.sessionName },
        });
    const Json object {
        { "contextName", contextName },
        { "contextAbout", contextAbout },
        { "productivity", productivity },
        { "projectName", projectName },
        { "sessions", std::move(sessionList) },
        { "activities", std::move(activityList) },
    };
    try {
        return canonicalJson(object);
    } catch (const JsonError&) {
        return "{}";
    }
}

ContextFlagSnapshot ContextFlagSnapshot::decode(std::string_view text)
{
    try {
        const Json json = parseJson(text);
        const LenientReader reader(json);
        return {
            .contextName = reader.text("contextName"),
            .contextAbout = reader.text("contextAbout"),
            .productivity = reader.text("productivity"),
            .projectName = reader.text("projectName"),
            .sessions = reader.items<Session>("sessions",
                [](const LenientReader& session) {
                    return Session { session.text("name"), session.time("start"), session.time("end"),
                        session.text("boundaryReason") };
                }),
            .activities = reader.items<Activity>("activities",
                [](const LenientReader& activity) {
                    return Activity(activity.time("start"), activity.time("end"), activity.text("app"),
                        activity.text("text"), activity.texts("clues"), activity.text("linkReason"),
                        activity.text("sessionName"));
                }),
        };
    } catch (const JsonError&) {
        return {};
    }
}

} // namespace quorvel
