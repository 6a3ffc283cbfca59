#include "Quorvel/Settings/MCPSettingsPage.hpp"

#include "AppSupport/MCPClients/MCPClientConfig.hpp"
#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

MCPSettingsPage::MCPSettingsPage(Sources sources)
    : sources_(std::move(sources))
{
    observer_ = sources_.clients->addObserver([this](MCPClients::Field) { onChange_.notify(); });
}

MCPSettingsPage::~MCPSettingsPage()
{
    sources_.clients->removeObserver(observer_);
    disappear();
}

std::string MCPSettingsPage::text(std::string_view key) const
{
    return localizedString(key, sources_.language());
}

std::string MCPSettingsPage::snippet() const
{
    return MCPClientConfig::snippet(sources_.clients->serverName(), sources_.clients->command().string());
}

std::vector<MCPSettingsPage::Row> MCPSettingsPage::rows() const
{
    std::vector<Row> rows;
    for (const MCPClientTool tool : MCPClientTools::all)
        rows.push_back(row(tool));
    return rows;
}

MCPSettingsPage::Row MCPSettingsPage::row(MCPClientTool tool) const
{
    using Registration = MCPClientConfig::Registration;
    const MCPClients& clients = *sources_.clients;
    Row row { tool, std::string(MCPClientTools::title(tool)), Control::checking, std::nullopt, std::nullopt,
        std::nullopt, {} };
    const auto status = clients.statuses().find(tool);
    const bool isKnown = status != clients.statuses().end();

    if (const auto action = clients.actions().find(tool); action != clients.actions().end()) {
        const bool connecting = action->second == MCPToolAction::connecting;
        row.control = connecting ? Control::connecting : Control::disconnecting;
        row.label = text(connecting ? "mcpConnecting" : "mcpDisconnecting");
    } else if (!isKnown) {
        row.label = text("connectionChecking");
    } else if (status->second.kind == MCPToolStatus::Kind::notFound) {
        row.control = Control::notFound;
        row.label = text("mcpNotFound");
    } else if (status->second.kind == MCPToolStatus::Kind::unreadable
        || status->second.registration == Registration::absent) {
        row.control = Control::connect;
        row.button = text("mcpConnect");
    } else if (status->second.registration == Registration::otherApp) {
        row.control = Control::reconnect;
        row.button = text("mcpReconnect");
    } else {
        row.control = Control::connected;
        row.label = text("mcpConnected");
        row.button = text("mcpDisconnect");
    }

    if (isKnown && status->second.kind == MCPToolStatus::Kind::registered) {
        if (status->second.registration == Registration::thisApp && clients.justConnected().contains(tool))
            row.note = MCPClientTools::restartNote(tool, sources_.language());
        else if (status->second.registration == Registration::otherApp)
            row.note = text("mcpConnectedElsewhere");
    }
    if (isKnown && status->second.kind == MCPToolStatus::Kind::unreadable)
        row.warnings.push_back(status->second.failure);
    if (const auto failure = clients.failures().find(tool); failure != clients.failures().end())
        row.warnings.push_back(failure->second);
    return row;
}

void MCPSettingsPage::appear()
{
    isShown_ = true;
    if (!sources_.isShared)
        return;
    if (shownRefresh_)
        shownRefresh_->cancel();
    shownRefresh_ = Task<void>::spawn(
        sources_.main, [clients = sources_.clients](CancellationToken) { return clients->refresh(); });
}

void MCPSettingsPage::disappear()
{
    isShown_ = false;
    if (shownRefresh_)
        shownRefresh_->cancel();
    shownRefresh_.reset();
}

void MCPSettingsPage::settingsWindowBecameKey()
{
    if (isShown_)
        start([](MCPClients& clients) { return clients.refresh(); });
}

void MCPSettingsPage::connect(MCPClientTool tool)
{
    start([tool](MCPClients& clients) { return clients.connect(tool); });
}

void MCPSettingsPage::disconnect(MCPClientTool tool)
{
    start([tool](MCPClients& clients) { return clients.disconnect(tool); });
}

void MCPSettingsPage::start(std::function<boost::asio::awaitable<void>(MCPClients&)> call)
{
    if (!sources_.isShared)
        return;
    Task<void>::spawn(sources_.main,
        [clients = sources_.clients, call = std::move(call)](CancellationToken) { return call(*clients); });
}

} // namespace quorvel
