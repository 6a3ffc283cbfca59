#include "tests/QuorvelHelper/Sync/RegistrarFixture.hpp"

namespace quorvel::test {

RegistrarTest::RegistrarTest()
{
    server.addAccount("me@example.com", "password1");
    token = server.issueToken("me@example.com");
    store = ContextStore::open(folder / "quorvel.sqlite", AppNameLookup {},
        { .notifications = center, .settings = standard, .now = [this] { return clock->now(); } });
    db = std::make_unique<SQLiteConnection>(folder / "quorvel.sqlite");
    registrar = ContextRegistrar::make(environment());
}

ContextRegistrar::Environment RegistrarTest::environment()
{
    return {
        .server = Url::parse(server.baseURL()),
        .store = store,
        .http = std::make_shared<CurlHttpClient>(CurlHttpClient::Options { server.certificateAuthorities(), {} }),
        .secrets = secrets,
        .baseIdentifier = "co.brenlow.quorvel",
        .clock = clock,
        .executor = main,
        .center = center,
        .applyFlowRequest = [pause = pause](bool on, Date at) { pause->applyFlowMode(on, at); },
    };
}

ContextRegistrar::Connection RegistrarTest::connect()
{
    return registrar->connect({ token, cipher }, registrar->accountGeneration());
}

std::vector<std::string> RegistrarTest::queue() const
{
    return db->query("SELECT kind, record_id FROM registration_queue ORDER BY seq", {},
        [](const SQLiteConnection::Row& row) { return row.string(0) + " " + std::to_string(row.int64(1)); });
}

std::vector<Json> RegistrarTest::bodiesSentTo(const std::string& target) const
{
    std::vector<Json> bodies;
    for (const auto& request : server.requests()) {
        if (request.target == target)
            bodies.push_back(parseJson(request.body));
    }
    return bodies;
}

} // namespace quorvel::test
