#include "Quorvel/Onboarding/OnboardingConnectStep.hpp"

#include <system_error>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/Task.hpp"
#include "ModelCore/ConnectionInput.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Platform/Desktop/WebBrowser.hpp"

namespace quorvel {

OnboardingConnectStep::MethodRow OnboardingConnectStep::row(Method method)
{
    switch (method) {
    case Method::subscription:
        return { "onboardingMethodCodex", "onboardingMethodCodexDetail", "person.crop.circle" };
    case Method::apiKey:
        return { "onboardingMethodAPIKey", "onboardingMethodAPIKeyDetail", "key" };
    case Method::server:
        return { "onboardingMethodServer", "onboardingMethodServerDetail", "server.rack" };
    }
    return {};
}

std::optional<std::string> OnboardingConnectStep::keyPage(ModelKind kind)
{
    switch (kind) {
    case ModelKind::openAI:
        return "https://platform.openai.com/api-keys";
    case ModelKind::anthropic:
        return "https://console.anthropic.com/settings/keys";
    case ModelKind::gemini:
        return "https://aistudio.google.com/app/apikey";
    case ModelKind::openRouter:
        return "https://openrouter.ai/keys";
    default:
        return std::nullopt;
    }
}

OnboardingConnectStep::OnboardingConnectStep(Inputs inputs, ModelServices services, std::shared_ptr<WebBrowser> browser,
    std::function<AppLanguage::Resolved()> language)
    : inputs_(std::move(inputs))
    , services_(std::move(services))
    , browser_(std::move(browser))
    , language_(std::move(language))
    , codex_(services_.codex, services_.main)
    , self_(std::make_shared<OnboardingConnectStep*>(this))
{
    codex_.setOnChange([this] { notify(); });
    followCodex();
}

OnboardingConnectStep::~OnboardingConnectStep() = default;

ModelKind OnboardingConnectStep::connectKind() const
{
    return method_ == Method::apiKey ? apiKind_ : ModelKind::compatible;
}

const std::string& OnboardingConnectStep::connectKey() const
{
    return method_ == Method::apiKey ? apiKey_ : serverKey_;
}

OnboardingConnectStep::Primary OnboardingConnectStep::primary() const
{
    if (method_ != Method::subscription)
        return Primary::connect;
    return codex_.state().phase == CodexCheck::Phase::problem ? Primary::checkAgain : Primary::continueWithCodex;
}

std::string OnboardingConnectStep::primaryTitle() const
{
    switch (primary()) {
    case Primary::connect:
        return text("onboardingConnect");
    case Primary::continueWithCodex:
        return text("onboardingContinue");
    case Primary::checkAgain:
        return text("connectionCheckAgain");
    }
    return {};
}

bool OnboardingConnectStep::isPrimaryDisabled() const
{
    switch (primary()) {
    case Primary::connect:
        return !ConnectionInput::canConnect(connectKind(), address_, connectKey(), false);
    case Primary::continueWithCodex:
        return codex_.state().phase != CodexCheck::Phase::ready;
    case Primary::checkAgain:
        return false;
    }
    return true;
}

OnboardingFrame OnboardingConnectStep::frame() const
{
    std::function<void()> back;
    if (!isConnecting_)
        back = [this] { this->back(); };
    return { inputs_.steps, OnboardingFlow::Step::ai, std::move(back) };
}

std::string OnboardingConnectStep::text(std::string_view key) const
{
    return localizedString(key, language_());
}

std::string OnboardingConnectStep::keyPageLinkTitle() const
{
    return localizedString(LocalizedStringResource("onboardingKeyPageLink", { shortName(apiKind_).resolved(language_()) }),
        language_());
}

void OnboardingConnectStep::select(Method method)
{
    if (isConnecting_)
        return;
    const bool changed = method != method_;
    method_ = method;
    if (changed)
        error_.reset();
    followCodex();
    notify();
}

void OnboardingConnectStep::setApiKind(ModelKind kind)
{
    apiKind_ = kind;
    clearError();
}

void OnboardingConnectStep::setApiKey(std::string key)
{
    apiKey_ = std::move(key);
    clearError();
}

void OnboardingConnectStep::setAddress(std::string address)
{
    address_ = std::move(address);
    clearError();
}

void OnboardingConnectStep::setServerKey(std::string key)
{
    serverKey_ = std::move(key);
    clearError();
}

void OnboardingConnectStep::clearError()
{
    error_.reset();
    notify();
}

void OnboardingConnectStep::pressPrimary()
{
    if (isConnecting_ || isPrimaryDisabled())
        return;
    switch (primary()) {
    case Primary::connect:
        connect();
        break;
    case Primary::continueWithCodex:
        continueWithCodex();
        break;
    case Primary::checkAgain:
        checkCodexAgain();
        break;
    }
}

void OnboardingConnectStep::connect()
{
    if (isConnecting_)
        return;
    const ModelKind kind = connectKind();
    const auto input = ConnectionInput::make(kind, "", address_, connectKey(), false);
    if (const auto* problem = std::get_if<ServerAddress::Problem>(&input)) {
        error_ = ServerAddress::message(*problem).resolved(language_());
        notify();
        return;
    }
    if (!services_.isShared(*inputs_.store))
        return;
    error_.reset();
    isConnecting_ = true;
    notify();
    Task<void>::spawn(services_.main,
        [flow = ConnectionFlow(inputs_.store, services_), kind, candidate = std::get<ConnectionInput>(input),
            page = std::weak_ptr<OnboardingConnectStep*>(self_)](CancellationToken) -> boost::asio::awaitable<void> {
            const auto result = co_await flow.connect(kind, candidate);
            if (const auto alive = page.lock())
                (*alive)->finishConnecting(result);
        });
}

void OnboardingConnectStep::finishConnecting(const ConnectionFlow::Result<Uuid>& result)
{
    isConnecting_ = false;
    if (const auto* failure = std::get_if<ConnectionFlow::Failure>(&result)) {
        error_ = ConnectionFlow::message(*failure).resolved(language_());
        notify();
        return;
    }
    notify();
    const auto onConnected = inputs_.onConnected; // the page may be replaced by the next one
    onConnected(std::get<Uuid>(result));
}

void OnboardingConnectStep::continueWithCodex()
{
    const auto saved = ConnectionFlow(inputs_.store, services_).save(ModelKind::codex, ConnectionInput {}, std::nullopt);
    if (const auto* id = std::get_if<Uuid>(&saved)) {
        const auto onConnected = inputs_.onConnected;
        onConnected(*id);
    }
}

void OnboardingConnectStep::checkCodexAgain()
{
    trackClick(UsageEvent::Control::codexCheckAgain);
    codex_.checkAgain();
}

void OnboardingConnectStep::copyFixCommand() const
{
    trackClick(UsageEvent::Control::codexCommandCopy);
}

void OnboardingConnectStep::openKeyPage() const
{
    trackClick(UsageEvent::Control::apiKeyPageOpen);
    const auto page = keyPage(apiKind_);
    if (!page || !browser_)
        return;
    try {
        browser_->open(*page); // the launcher reaps the opener when it ends
    } catch (const std::system_error& error) {
        Log("onboarding").error(std::string("The API key page could not be opened: ") + error.what());
    }
}

void OnboardingConnectStep::later() const
{
    if (inputs_.onLater)
        inputs_.onLater();
}

void OnboardingConnectStep::back() const
{
    if (inputs_.onBack && !isConnecting_)
        inputs_.onBack();
}

void OnboardingConnectStep::trackClick(UsageEvent::Control control) const
{
    if (services_.isShared(*inputs_.store))
        services_.trackClick(control);
}

void OnboardingConnectStep::followCodex()
{
    codex_.follow(method_ == Method::subscription && services_.isShared(*inputs_.store));
}

} // namespace quorvel
