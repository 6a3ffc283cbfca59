// Contexts made on the phone: imported from the fake account server into a store file, each
// looked at once, counted as usage events at a loopback analytics service.

#include <gmock/gmock.h>

#include "AppSupport/Usage/UsageReporter.hpp"
#include "tests/QuorvelHelper/Sync/RegistrarFixture.hpp"
#include "tests/support/FakePhone.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class PhoneContextTest : public test::RegistrarTest {
protected:
    PhoneContextTest()
    {
        analytics.setHandler([](const test::LoopbackHttpServer::Request&) {
            return test::LoopbackHttpServer::Response::json(200, "{}");
        });
        UsageReporter::Configuration configuration;
        configuration.apiKey = "phc_test";
        configuration.endpoint = UsageBatch::endpoint(*Url::parse(analytics.url()));
        usage = UsageReporter::make(configuration,
            { main, clock, std::make_shared<CurlHttpClient>(), standard, center,
                []() -> boost::asio::awaitable<std::optional<std::string>> { co_return "install"; } });
        auto services = environment();
        services.usage = usage;
        registrar = ContextRegistrar::make(std::move(services));
        db->execute("DELETE FROM registration_queue");
    }

    void import()
    {
        const auto connection = connect();
        run(registrar->importPhoneContexts(connection, *store));
    }
    std::vector<std::int64_t> imported() const
    {
        return db->query("SELECT context_id FROM mobile_context_imports ORDER BY context_id", {},
            [](const SQLiteConnection::Row& row) { return row.int64(0); });
    }
    // "name productivity project user-mark created-at" of a context; none when it does not exist.
    std::optional<std::string> contextLine(std::int64_t id) const
    {
        const auto rows = db->query(
            "SELECT name, productivity, IFNULL(project_id, 0), project_set_by_user, created_at FROM contexts WHERE id = ?",
            { id }, [](const SQLiteConnection::Row& row) {
                return row.string(0) + " " + row.string(1) + " " + std::to_string(row.int64(2)) + " "
                    + std::to_string(row.int64(3)) + " " + std::to_string(row.int64(4));
            });
        return rows.empty() ? std::nullopt : std::optional(rows.front());
    }
    // The usage events posted so far, by name and source.
    std::vector<std::string> events() const
    {
        std::vector<std::string> lines;
        for (const auto& request : analytics.requests()) {
            const Json body = parseJson(request.body);
            for (const Json& event : body.at("batch"))
                lines.push_back(event.at("event").get<std::string>() + " "
                    + event.at("properties").value("source", std::string()));
        }
        return lines;
    }
    // The usage events queued so far, sent as the reporter's delayed flush sends them.
    std::vector<std::string> sentEvents()
    {
        if (usage->queue().items.empty())
            return {};
        settle(); // the delayed flush starts waiting
        advance(UsageReporter::flushDelay);
        EXPECT_TRUE(test::waitUntil([&] {
            test::runReady(context);
            return analytics.requestCount() > 0;
        }));
        return events();
    }

    test::FakePhone phone { server, Bytes(32, 0x5A) };
    test::LoopbackHttpServer analytics;
    std::shared_ptr<UsageReporter> usage;
    static constexpr std::int64_t createdAt = 1741940000000; // 08:13:20
};

TEST_F(PhoneContextTest, AnEmptyListStoresNothing)
{
    import();
    EXPECT_THAT(imported(), IsEmpty());
    EXPECT_THAT(queue(), IsEmpty());
    EXPECT_THAT(sentEvents(), IsEmpty());
}

TEST_F(PhoneContextTest, CreatedContextsAreCountedAndAnnouncedOnce)
{
    db->run("INSERT INTO projects (id, name, color, icon, created_at, sort_order, marks_productive)"
            " VALUES (7, 'Errands', 'blue', 'folder', 0, 0, 1)");
    phone.createContext(101, "  Write the report ", "productive", createdAt);
    phone.createContext(102, "Shop", "unproductive", createdAt, 7, true);
    phone.createContext(103, "No project", "productive", createdAt, std::nullopt, true);
    phone.createContext(104, "Unknown project", "productive", createdAt, 99, true);
    int changes = 0;
    const auto observer = center->addObserver(
        ContextStore::didChangeNotification, std::nullopt, [&](const Notification&) { ++changes; });

    import();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(contextLine(101), "Write the report productive 0 0 1741940000");
    EXPECT_EQ(contextLine(102), "Shop unproductive 7 1 1741940000");
    EXPECT_EQ(contextLine(103), "No project productive 0 1 1741940000");
    EXPECT_EQ(contextLine(104), "Unknown project productive 0 0 1741940000") << "no project and no user's mark";
    EXPECT_THAT(sentEvents(), ElementsAre("context_created iphone", "context_created iphone", "context_created iphone",
                              "context_created iphone"));
}

TEST_F(PhoneContextTest, ContextsThatCannotBeCreatedAreLookedAtOnce)
{
    phone.createContext(201, "Chat", "neutral", createdAt);
    phone.createContext(202, " \n ", "productive", createdAt);
    import();
    EXPECT_THAT(imported(), ElementsAre(201, 202));
    EXPECT_EQ(contextLine(201), std::nullopt);
    EXPECT_EQ(contextLine(202), std::nullopt);

    // A later answer that lists them in a form that could be created is ignored.
    server.store("mobile-contexts", R"({"contexts":[]})");
    phone.createContext(201, "Chat", "productive", createdAt);
    phone.createContext(202, "Named now", "productive", createdAt);
    import();
    EXPECT_EQ(contextLine(201), std::nullopt);
    EXPECT_EQ(contextLine(202), std::nullopt);
    EXPECT_THAT(sentEvents(), IsEmpty());
}

TEST_F(PhoneContextTest, ATakenIdIsNotCreatedAndStaysToBeTriedAgain)
{
    store->insertCreatedContext(301, "Mac's own", "", ContextProductivity::productive, std::nullopt, std::nullopt, at(0));
    phone.createContext(301, "Phone's", "unproductive", createdAt);
    import();
    EXPECT_EQ(contextLine(301), "Mac's own productive 0 0 " + std::to_string(static_cast<std::int64_t>(at(0).secondsSince1970())));
    EXPECT_THAT(imported(), IsEmpty());
}

TEST_F(PhoneContextTest, ANameSealedWithAnotherKeyQueuesTheMacsContext)
{
    const SyncCipher otherKey(Bytes(32, 0x11));
    phone.createContext(401, "Unreadable", "productive", createdAt, std::nullopt, false, &otherKey);
    phone.createContext(402, "Readable", "productive", createdAt);
    import();
    EXPECT_EQ(contextLine(401), std::nullopt);
    EXPECT_THAT(imported(), ElementsAre(402));
    EXPECT_THAT(queue(), testing::Contains("context 401"));
}

} // namespace
} // namespace quorvel
