#include "tests/Quorvel/Settings/ModelServicesFixture.hpp"

#include <stdlib.h>

#include <fstream>

#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/MemorySecretStore.hpp"

namespace quorvel::test {

namespace {

std::shared_ptr<ModelConnections> makeStore(std::shared_ptr<const ModelKeychain> keychain)
{
    ModelConnections::Environment environment;
    environment.center = NotificationCenter::make();
    environment.keychain = std::move(keychain);
    return std::make_shared<ModelConnections>(std::move(environment));
}

} // namespace

ModelServicesFixture::ModelServicesFixture(std::shared_ptr<SecretStore> keyring)
    : context(MainExecutor::defaultContext())
    , secrets(keyring ? std::move(keyring) : std::make_shared<MemorySecretStore>())
{
    ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    std::filesystem::create_directories(bin);
    const auto keychain = std::make_shared<ModelKeychain>(secrets, "co.brenlow.quorvel");
    store = makeStore(keychain);
    other = makeStore(keychain);
    const auto codex = CodexRunner::make(ExecutableLocator({ { bin }, std::nullopt }, CommandRunner::shared()),
        ProcessLauncher::shared(), Runtime::shared().clock());
    const Executor main = context.get_executor();
    const auto gateway = ModelGateway::make({ .main = main,
        .connections = store,
        .keychain = keychain,
        .client = ProviderClient(std::make_shared<CurlHttpClient>(), Runtime::shared().clock()),
        .codex = codex,
        .clock = Runtime::shared().clock(),
        .hosts = { .openAI = server.url() },
        .usage = nullptr,
        .language = {} });
    services = { store, gateway, codex, [this](UsageEvent event) { events.push_back(std::move(event)); }, main };
}

ModelServicesFixture::~ModelServicesFixture()
{
    runUntilDone(context, services.gateway->stop(), std::chrono::seconds(30));
    // Work a test started on the main loop (a page's round of checks) holds the gateway until it
    // ends. Left queued there, it would end only as the process exits, after the shared runtime
    // whose strands the gateway's codex runner still refers to.
    EXPECT_TRUE(pumpUntil([this] { return services.gateway.use_count() == 1; }))
        << "work on the main loop still holds the model gateway";
}

bool ModelServicesFixture::pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return runUntil(context, condition, timeout);
}

void ModelServicesFixture::pump()
{
    runReady(context);
}

Uuid ModelServicesFixture::addServer(ModelConnections& connections, const std::string& name)
{
    return *connections.add(ModelKind::compatible, name, Url::parse(server.url("/v1")), std::nullopt);
}

std::vector<ModelInfo> ModelServicesFixture::models(const std::vector<std::string>& names)
{
    std::vector<ModelInfo> listed;
    for (const auto& name : names)
        listed.push_back({ name + "-id", name, {} });
    return listed;
}

LoopbackHttpServer::Response ModelServicesFixture::modelList(const std::vector<std::string>& ids)
{
    std::string body = R"({"object":"list","data":[)";
    for (std::size_t index = 0; index < ids.size(); ++index)
        body += (index ? "," : "") + std::string(R"({"id":")") + ids[index] + R"(","object":"model"})";
    return LoopbackHttpServer::Response::json(200, body + "]}");
}

void ModelServicesFixture::installCodex(int loginStatus)
{
    const auto path = bin / "codex";
    std::ofstream(path) << "#!/bin/sh\n[ \"$1\" = login ] && exit " << loginStatus << "\nexit 3\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::vector<UsageEvent::Control> ModelServicesFixture::clicks() const
{
    std::vector<UsageEvent::Control> controls;
    for (const auto& event : events) {
        if (const auto* click = std::get_if<UsageEvent::ButtonClicked>(&event.value()))
            controls.push_back(click->button);
    }
    return controls;
}

} // namespace quorvel::test
