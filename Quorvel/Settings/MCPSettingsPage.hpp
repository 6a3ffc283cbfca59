#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppSupport/MCPClients/MCPClients.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Task.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

// The MCP page of the settings window: one row per AI client with its state and the one action
// that fits it, the failure texts and the note after a connect, and the configuration text to
// paste into any other client. Everything shown comes from MCPClients and every action is one of
// its calls. The page reads the clients again each time it comes on screen and whenever the
// settings window becomes the focused window while it is shown. Over any instance but the app's
// own it shows state and starts nothing. Main thread only.
class MCPSettingsPage {
public:
    // What stands at a row's trailing edge.
    enum class Control {
        checking, // the first read has not ended: a spinner with "connectionChecking"
        connecting, // spinners with "mcpConnecting" / "mcpDisconnecting"
        disconnecting,
        notFound, // "mcpNotFound", no button
        connect, // the "mcpConnect" button
        reconnect, // the "mcpReconnect" button (connects, replacing the other copy's entry)
        connected, // a green dot with "mcpConnected", then the "mcpDisconnect" button
    };

    struct Row {
        MCPClientTool tool;
        std::string title;
        Control control;
        std::optional<std::string> label; // beside the spinner or dot, or the not-found text
        std::optional<std::string> button; // the button's title
        // The client's restart note right after a connect, or the note that another copy of the
        // app is registered.
        std::optional<std::string> note;
        // The unreadable configuration's message, then the failed change's text.
        std::vector<std::string> warnings;
        bool operator==(const Row&) const = default;
    };

    struct Sources {
        std::shared_ptr<MCPClients> clients;
        bool isShared = false; // whether `clients` is the app's own instance
        Executor main; // where the model's calls run
        std::function<AppLanguage::Resolved()> language;
    };

    explicit MCPSettingsPage(Sources sources);
    ~MCPSettingsPage();
    MCPSettingsPage(const MCPSettingsPage&) = delete;
    MCPSettingsPage& operator=(const MCPSettingsPage&) = delete;

    std::vector<Row> rows() const;
    // The configuration to paste into another client, as shown and copied.
    std::string snippet() const;
    std::string text(std::string_view key) const;
    AppLanguage::Resolved language() const { return sources_.language(); }

    // The page came on screen: the clients are read again. It went away: that read's task ends.
    void appear();
    void disappear();
    bool isShown() const { return isShown_; }
    // The settings window became the focused window: while shown, the clients are read again.
    void settingsWindowBecameKey();

    void connect(MCPClientTool tool);
    void disconnect(MCPClientTool tool);

    // Told after every change of the clients' state.
    ChangeCallbacks& onChange() { return onChange_; }

private:
    Row row(MCPClientTool tool) const;
    // Runs one call of the shared clients on the main executor, unless the page shows another instance.
    void start(std::function<boost::asio::awaitable<void>(MCPClients&)> call);

    Sources sources_;
    std::size_t observer_ = 0;
    bool isShown_ = false;
    std::optional<Task<void>> shownRefresh_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
