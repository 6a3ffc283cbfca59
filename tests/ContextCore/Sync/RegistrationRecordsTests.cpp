#include "ContextCore/Sync/Registration+Records.hpp"
#include "Foundation/Json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace Registration;
using Field = SyncCipher::Field;
using testing::ElementsAre;

class RegistrationRecordsTest : public testing::Test {
protected:
    SyncCipher cipher {Bytes(32, 0x42)};

    static Context context()
    {
        return Context {"Report", "productive", "open", "Quarterly numbers", "Wrote the summary", 1'700'000'000'000,
            1'700'000'600'000, std::nullopt, true, std::nullopt, std::nullopt, std::nullopt};
    }

    static NestedActivity nestedActivity(std::int64_t id)
    {
        return {id, 1000, 2000, "Edited slides", 60,
            {{AppSite::Kind::app, "com.example.slides", 40, 1000}, {AppSite::Kind::site, "example.com", 20, 1500}}};
    }
};

TEST_F(RegistrationRecordsTest, ActivityWithoutAContextKeepsOnlyItsTimeSpan)
{
    const Activity loose(std::nullopt, 7, 1000, 5000, "Private text", 4, {{AppSite::Kind::app, "com.x", 4, 1000}});
    EXPECT_EQ(loose.sessionId, std::nullopt);
    EXPECT_EQ(loose.text, "");
    EXPECT_TRUE(loose.appSites.empty());
    EXPECT_EQ(loose.recordedSeconds, 4);
    EXPECT_EQ(Json(loose.sealed(cipher)),
        Json::parse(R"({"contextId":null,"start":1000,"end":5000,"text":"","recordedSeconds":4,"appSites":[]})"));

    const Activity linked(3, std::nullopt, 1000, 5000, "Wrote", 4, {});
    const Json json = linked;
    EXPECT_EQ(json.at("contextId"), 3);
    EXPECT_FALSE(json.contains("sessionId"));

    const Activity inSession(3, 9, 1000, 5000, "Wrote", 4, {});
    EXPECT_EQ(Json(inSession).at("sessionId"), 9);
}

TEST_F(RegistrationRecordsTest, SealedActivitySealsTextAndKeysByKind)
{
    const Activity activity(3, 9, 1000, 5000, "Wrote", 4,
        {{AppSite::Kind::app, "com.example.editor", 3, 1000}, {AppSite::Kind::site, "example.com", 1, 4000}});
    const auto sealed = activity.sealed(cipher);
    EXPECT_EQ(sealed.text, cipher.seal("Wrote", Field::activityText));
    EXPECT_EQ(sealed.appSites[0].key, cipher.seal("com.example.editor", Field::appSiteApp));
    EXPECT_EQ(sealed.appSites[1].key, cipher.seal("example.com", Field::appSiteSite));
    EXPECT_EQ(Json(sealed.appSites[1]),
        Json({{"kind", "site"}, {"key", sealed.appSites[1].key}, {"seconds", 1}, {"firstAt", 4000}}));
    EXPECT_EQ(sealed.contextId, 3);
    EXPECT_EQ(sealed.sessionId, 9);
    EXPECT_EQ(cipher.open(sealed.text), "Wrote");
}

TEST_F(RegistrationRecordsTest, ContextEncodesOnlyWhatItHas)
{
    const Json bare = context().sealed(cipher);
    for (const char* key : {"projectId", "icon", "sessions", "activities"})
        EXPECT_FALSE(bare.contains(key)) << key;
    EXPECT_EQ(bare.at("createdAt"), 1'700'000'000'000);
    EXPECT_EQ(bare.at("pinned"), true);
    EXPECT_EQ(bare.at("status"), "open");
    EXPECT_EQ(cipher.open(bare.at("name").get<std::string>()), "Report");
    EXPECT_EQ(bare.at("about"), cipher.seal("Quarterly numbers", Field::contextAbout));
    EXPECT_EQ(bare.at("latest"), cipher.seal("Wrote the summary", Field::contextLatest));

    auto withEmpty = context();
    withEmpty.about = "";
    withEmpty.latest = "";
    withEmpty.projectId = 4;
    withEmpty.icon = AppSiteKey {AppSite::Kind::site, "docs.example.com"};
    withEmpty.sessions = std::vector<NestedSession> {};
    const Json json = withEmpty.sealed(cipher);
    EXPECT_EQ(json.at("about"), "");
    EXPECT_EQ(json.at("latest"), "");
    EXPECT_EQ(json.at("projectId"), 4);
    EXPECT_EQ(json.at("sessions"), Json::array());
    EXPECT_FALSE(json.contains("activities"));
    EXPECT_EQ(json.at("icon"),
        Json({{"kind", "site"}, {"key", cipher.seal("docs.example.com", Field::appSiteSite)}}));
}

TEST_F(RegistrationRecordsTest, SealedContextSealsEverythingNestedAndKeepsOrder)
{
    auto record = context();
    record.sessions = std::vector<NestedSession> {{5, "Drafting", 1000, 3000, {nestedActivity(11), nestedActivity(12)}}};
    record.activities = std::vector<NestedActivity> {nestedActivity(13)};
    const auto sealed = record.sealed(cipher);

    ASSERT_EQ(sealed.sessions->size(), 1u);
    const auto& session = sealed.sessions->front();
    EXPECT_EQ(session.name, cipher.seal("Drafting", Field::sessionName));
    EXPECT_EQ(session.id, 5);
    ASSERT_EQ(session.activities.size(), 2u);
    EXPECT_EQ(session.activities[0].id, 11);
    EXPECT_EQ(session.activities[1].id, 12);
    EXPECT_EQ(session.activities[0], nestedActivity(11).sealed(cipher));
    EXPECT_EQ(session.activities[0].text, cipher.seal("Edited slides", Field::activityText));
    EXPECT_EQ(session.activities[0].appSites[1].key, cipher.seal("example.com", Field::appSiteSite));
    EXPECT_EQ(sealed.activities->front(), nestedActivity(13).sealed(cipher));

    // Deterministic: the same record gives the same body; the pin changes only "pinned".
    EXPECT_EQ(canonicalJson(Json(record.sealed(cipher))), canonicalJson(Json(sealed)));
    auto unpinned = record;
    unpinned.pinned = false;
    auto difference = Json::diff(Json(sealed), Json(unpinned.sealed(cipher)));
    ASSERT_EQ(difference.size(), 1u);
    EXPECT_EQ(difference[0].at("path"), "/pinned");

    const Json nested = sealed;
    EXPECT_EQ(nested.at("sessions")[0].at("activities")[1].at("recordedSeconds"), 60);
    EXPECT_EQ(nested.at("sessions")[0].at("activities")[1].at("appSites")[0].at("seconds"), 40);
}

TEST_F(RegistrationRecordsTest, NoteAgentIsNullSealedOrEmpty)
{
    const Note own {3, "Call back", 1'700'000'000'123, std::nullopt};
    EXPECT_EQ(Json(own.sealed(cipher)).at("agent"), nullptr);
    EXPECT_EQ(Json(own.sealed(cipher)).at("createdAt"), 1'700'000'000'123);
    EXPECT_EQ(cipher.open(Json(own.sealed(cipher)).at("text").get<std::string>()), "Call back");

    const Note byAgent {3, "Summary", 1, "Claude Code"};
    EXPECT_EQ(Json(byAgent.sealed(cipher)).at("agent"), cipher.seal("Claude Code", Field::noteAgent));

    const Note emptyAgent {3, "Summary", 1, ""};
    EXPECT_EQ(Json(emptyAgent.sealed(cipher)).at("agent"), "");
}

TEST_F(RegistrationRecordsTest, ProjectSessionDayAndHeartbeatKeys)
{
    const Json project = Project {"Launch", "blue", "star", 2, false}.sealed(cipher);
    EXPECT_EQ(project.at("name"), cipher.seal("Launch", Field::projectName));
    EXPECT_EQ(project,
        Json({{"name", project.at("name")}, {"color", "blue"}, {"icon", "star"}, {"sortOrder", 2},
            {"marksProductive", false}}));

    const Json session = Session {4, "Review", 1000, 2000}.sealed(cipher);
    EXPECT_EQ(session, Json({{"contextId", 4}, {"name", session.at("name")}, {"start", 1000}, {"end", 2000}}));
    EXPECT_EQ(cipher.open(session.at("name").get<std::string>()), "Review");

    const Json day = RecordedDay {{{1000, 2000}, {5000, 9000}}, 9000};
    EXPECT_EQ(day, Json::parse(R"({"intervals":[{"start":1000,"end":2000},{"start":5000,"end":9000}],"lastFrameAt":9000})"));

    Heartbeat heartbeat;
    heartbeat.at = 1'700'000'000'456;
    heartbeat.flowOn = true;
    heartbeat.keyId = cipher.keyID();
    heartbeat.productiveBudget = 3;
    EXPECT_EQ(Json(heartbeat), Json({{"at", 1'700'000'000'456}, {"flowOn", true}, {"keyId", cipher.keyID()},
                                   {"productiveBudget", 3}}));
    heartbeat.currentContextId = 8;
    heartbeat.currentLastActivityAt = 1;
    heartbeat.flowEndsAt = 2;
    heartbeat.flowStartsAt = 3;
    heartbeat.lastActiveAt = 4;
    heartbeat.autoOffSeconds = 10800;
    EXPECT_EQ(Json(heartbeat).size(), 10u);
}

TEST_F(RegistrationRecordsTest, IconUploadPathAndBodyAreSealed)
{
    const Bytes image = {1, 2, 3, 4};
    const IconUpload site(AppSite::Kind::site, "example.com", image, cipher);
    EXPECT_TRUE(site.path.starts_with("app-site-icons/site/e1."));
    EXPECT_EQ(site.path.size(), std::string("app-site-icons/site/").size() + 55);
    EXPECT_EQ(site.path, IconUpload(AppSite::Kind::site, "example.com", image, cipher).path);
    EXPECT_EQ(cipher.openData(site.body), image);
    EXPECT_EQ(site.body, cipher.sealData(image, Field::iconSite));

    const IconUpload app(AppSite::Kind::app, "com.example.editor", image, cipher);
    EXPECT_EQ(app.path, "app-site-icons/app/" + cipher.seal("com.example.editor", Field::appSiteApp));
    EXPECT_EQ(app.body, cipher.sealData(image, Field::iconApp));
    EXPECT_EQ(IconUpload::contentType, "application/octet-stream");
}

TEST_F(RegistrationRecordsTest, AppSiteKeysOfABatchCollapse)
{
    Rows rows;
    const std::vector<AppSite> sites = {{AppSite::Kind::app, "com.example.editor", 3, 1000},
        {AppSite::Kind::app, "com.example.editor", 5, 2000}, {AppSite::Kind::site, "example.com", 1, 1000}};
    rows.activities.emplace(1, Activity(4, std::nullopt, 0, 1, "a", 1, sites));
    auto record = context();
    record.icon = AppSiteKey {AppSite::Kind::app, "com.example.editor"};
    rows.contexts.emplace(4, record);
    EXPECT_THAT(rows.appSiteKeys(),
        ElementsAre(AppSiteKey {AppSite::Kind::app, "com.example.editor"}, AppSiteKey {AppSite::Kind::site, "example.com"}));
}

TEST_F(RegistrationRecordsTest, AppSiteKindsAndFields)
{
    EXPECT_EQ(rawValue(AppSite::Kind::app), "app");
    EXPECT_EQ(fromRawValue<AppSite::Kind>("site"), AppSite::Kind::site);
    EXPECT_EQ(fromRawValue<AppSite::Kind>("Site"), std::nullopt);
    EXPECT_EQ(keyField(AppSite::Kind::site), Field::appSiteSite);
    EXPECT_EQ(iconField(AppSite::Kind::app), Field::iconApp);
}

} // namespace
} // namespace quorvel
