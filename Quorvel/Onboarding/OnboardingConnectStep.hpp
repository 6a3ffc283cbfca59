#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppSupport/Models/CodexCheck.hpp"
#include "AppSupport/Models/ConnectionFlow.hpp"
#include "AppSupport/Models/ModelServices.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Uuid.hpp"
#include "ModelCore/ModelKind.hpp"
#include "Quorvel/Onboarding/OnboardingFrame.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class ModelConnections;
class WebBrowser;

// The onboarding page that connects a model: the codex tool signed in with the user's account
// (chosen at first, checked live), an API key of one of four providers, or an OpenAI-compatible
// server. Codex continues once the tool is ready; the other two test the connection against the
// provider and save it only when that worked. Either way the saved connection's id goes to
// `onConnected`. A test cannot be left while it runs; when the page goes away meanwhile, its
// answer is dropped. Over a store other than the shared one nothing is checked, tested or
// counted. Main thread only.
class OnboardingConnectStep {
public:
    enum class Method { subscription, apiKey, server };
    static constexpr std::array<Method, 3> methods { Method::subscription, Method::apiKey, Method::server };
    static constexpr std::array<ModelKind, 4> apiKinds { ModelKind::openAI, ModelKind::anthropic, ModelKind::gemini,
        ModelKind::openRouter };
    // The name of the service the codex tool signs in with, shown as it stands.
    static constexpr const char* serviceName = "ChatGPT";

    // The row of a method: its title and detail keys and its symbol.
    struct MethodRow {
        std::string_view titleKey;
        std::string_view detailKey;
        std::string_view symbol;
    };
    static MethodRow row(Method method);
    // The https page on the provider's site where an API key is made; none for codex and servers.
    static std::optional<std::string> keyPage(ModelKind kind);

    // What the primary button does now.
    enum class Primary { connect, continueWithCodex, checkAgain };

    struct Inputs {
        std::vector<OnboardingFlow::Step> steps;
        std::shared_ptr<ModelConnections> store;
        std::function<void(Uuid)> onConnected;
        std::function<void()> onLater;
        std::function<void()> onBack;
    };

    OnboardingConnectStep(Inputs inputs, ModelServices services, std::shared_ptr<WebBrowser> browser,
        std::function<AppLanguage::Resolved()> language);
    ~OnboardingConnectStep();
    OnboardingConnectStep(const OnboardingConnectStep&) = delete;
    OnboardingConnectStep& operator=(const OnboardingConnectStep&) = delete;

    Method method() const { return method_; }
    const CodexCheck& codex() const { return codex_; }
    ModelKind apiKind() const { return apiKind_; }
    const std::string& apiKey() const { return apiKey_; }
    const std::string& address() const { return address_; }
    const std::string& serverKey() const { return serverKey_; }
    // The message under the selected row.
    const std::optional<std::string>& error() const { return error_; }
    bool isConnecting() const { return isConnecting_; }

    // apiKind for the API-key row, compatible otherwise; the key typed in that row.
    ModelKind connectKind() const;
    const std::string& connectKey() const;
    Primary primary() const;
    std::string primaryTitle() const;
    bool isPrimaryDisabled() const;
    // No back button while a test runs.
    OnboardingFrame frame() const;
    std::string text(std::string_view key) const;
    AppLanguage::Resolved language() const { return language_(); }
    // "onboardingKeyPageLink" with the provider's short name.
    std::string keyPageLinkTitle() const;

    // Ignored while a test runs. Another method clears the message; the codex row checks the
    // tool again each time it is chosen.
    void select(Method method);
    // Each edit clears the message.
    void setApiKind(ModelKind kind);
    void setApiKey(std::string key);
    void setAddress(std::string address);
    void setServerKey(std::string key);
    void clearError();
    // The primary button of the selected method.
    void pressPrimary();
    // Validates the form; an address problem shows under the row. Over the shared store the
    // connection is tested and, when that worked, saved and handed to onConnected.
    void connect();
    // Saves the codex connection (an existing one keeps its id) and hands it on; a failed save
    // leaves the page as it is.
    void continueWithCodex();
    // Counted; the codex check runs again.
    void checkCodexAgain();
    // The problem view's copy button: counted; the caller puts the command on the clipboard.
    void copyFixCommand() const;
    // Counted for every provider, also while a test runs; opens the provider's key page in the
    // user's browser.
    void openKeyPage() const;
    void later() const;
    void back() const;

    ChangeCallbacks& onChange() { return onChange_; }

private:
    void notify() { onChange_.notify(); }
    void trackClick(UsageEvent::Control control) const;
    void followCodex();
    void finishConnecting(const ConnectionFlow::Result<Uuid>& result);

    Inputs inputs_;
    ModelServices services_;
    std::shared_ptr<WebBrowser> browser_;
    std::function<AppLanguage::Resolved()> language_;
    Method method_ = Method::subscription;
    CodexCheck codex_;
    ModelKind apiKind_ = ModelKind::openAI;
    std::string apiKey_;
    std::string address_;
    std::string serverKey_;
    std::optional<std::string> error_;
    bool isConnecting_ = false;
    // Held by the page only: a test's answer that arrives after the page went away finds it gone.
    std::shared_ptr<OnboardingConnectStep*> self_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
