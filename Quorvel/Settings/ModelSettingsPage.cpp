#include "Quorvel/Settings/ModelSettingsPage.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelGateway.hpp"
#include "ModelCore/ServerAddress.hpp"

namespace quorvel {

namespace {

std::string symbol(ModelKind kind)
{
    switch (kind) {
    case ModelKind::codex:
        return "terminal";
    case ModelKind::compatible:
        return "server.rack";
    default:
        return "key";
    }
}

ColorToken dot(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connected:
        return ColorToken::productive;
    case ConnectionStatus::keyRejected:
        return ColorToken::destructive;
    default:
        return ColorToken::overBudget;
    }
}

} // namespace

ModelSettingsPage::ModelSettingsPage(
    std::shared_ptr<ModelConnections> store, ModelServices services, std::function<AppLanguage::Resolved()> language)
    : store_(std::move(store))
    , services_(std::move(services))
    , language_(std::move(language))
    , shownIDs_(ids())
{
    observer_ = store_->addObserver([this](ModelConnections::Field field) {
        using Field = ModelConnections::Field;
        if (field == Field::connections) {
            auto now = ids();
            const auto added = std::find_if(now.rbegin(), now.rend(), [this](const Uuid& id) {
                return std::find(shownIDs_.begin(), shownIDs_.end(), id) == shownIDs_.end();
            });
            if (added != now.rend())
                scrollTarget_ = *added;
            shownIDs_ = std::move(now);
        }
        if (field == Field::connections || field == Field::statuses || field == Field::checking)
            onChange_.notify();
    });
}

ModelSettingsPage::~ModelSettingsPage()
{
    store_->removeObserver(observer_);
    disappear();
}

std::string ModelSettingsPage::text(std::string_view key) const
{
    return localizedString(key, language_());
}

std::vector<Uuid> ModelSettingsPage::ids() const
{
    std::vector<Uuid> ids;
    for (const auto& connection : store_->connections())
        ids.push_back(connection.id);
    return ids;
}

std::string ModelSettingsPage::displayName(const ModelConnection& connection) const
{
    if (isCompatible(connection.kind))
        return connection.name;
    return title(connection.kind).resolved(language_());
}

std::vector<ModelSettingsPage::Row> ModelSettingsPage::rows() const
{
    std::vector<Row> rows;
    for (const auto& connection : store_->connections()) {
        Row row { connection, displayName(connection), std::nullopt, symbol(connection.kind), std::nullopt,
            store_->checking().contains(connection.id), std::nullopt, std::nullopt };
        if (isCompatible(connection.kind) && connection.baseURL)
            row.address = ServerAddress::displayText(*connection.baseURL);
        if (const auto status = store_->statuses().find(connection.id); status != store_->statuses().end()) {
            row.status = status->second;
            row.dot = dot(status->second);
            row.statusText = title(status->second).resolved(language_());
        } else if (row.isChecking) {
            row.statusText = text("connectionChecking");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ModelSettingsPage::appear()
{
    if (!services_.isShared(*store_) || refresh_)
        return;
    refresh_ = Task<void>::spawn(services_.main, [gateway = services_.gateway](CancellationToken) {
        return gateway->refreshAll();
    });
}

void ModelSettingsPage::disappear()
{
    if (refresh_)
        refresh_->cancel();
    refresh_.reset();
}

void ModelSettingsPage::add()
{
    services_.trackClick(UsageEvent::Control::settingsConnectionAdd);
    sheetTarget_ = ConnectionSheet::Target::add();
    onChange_.notify();
}

void ModelSettingsPage::edit(const Uuid& id)
{
    services_.trackClick(UsageEvent::Control::settingsConnectionEdit);
    sheetTarget_ = ConnectionSheet::Target::edit(id);
    onChange_.notify();
}

void ModelSettingsPage::closeSheet()
{
    sheetTarget_.reset();
    onChange_.notify();
}

void ModelSettingsPage::requestDelete(const Uuid& id)
{
    services_.trackClick(UsageEvent::Control::settingsConnectionDelete);
    pendingDeletion_ = store_->connection(id);
    onChange_.notify();
}

std::optional<ModelSettingsPage::Deletion> ModelSettingsPage::deletion() const
{
    if (!pendingDeletion_)
        return std::nullopt;
    const auto& id = pendingDeletion_->id;
    const auto users = std::count_if(store_->assignments().begin(), store_->assignments().end(),
        [&](const auto& entry) { return entry.second.connectionID == id; });
    Deletion deletion {
        localizedString(LocalizedStringResource { "connectionDeleteAlertTitle", { displayName(*pendingDeletion_) } },
            language_()),
        std::nullopt
    };
    if (users > 0) {
        deletion.message = localizedString(
            LocalizedStringResource { "connectionDeleteAlertMessage", { static_cast<std::int64_t>(users) } }, language_());
    }
    return deletion;
}

void ModelSettingsPage::confirmDelete()
{
    if (!pendingDeletion_)
        return;
    services_.trackClick(UsageEvent::Control::settingsConnectionDeleteConfirm);
    const auto id = pendingDeletion_->id;
    pendingDeletion_.reset();
    store_->remove(id);
    onChange_.notify();
}

void ModelSettingsPage::cancelDelete()
{
    pendingDeletion_.reset();
    onChange_.notify();
}

std::optional<Uuid> ModelSettingsPage::takeScrollTarget()
{
    return std::exchange(scrollTarget_, std::nullopt);
}

} // namespace quorvel
