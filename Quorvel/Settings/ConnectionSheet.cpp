#include "Quorvel/Settings/ConnectionSheet.hpp"

#include "AppSupport/Models/ConnectionFlow.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ModelCore/ConnectionInput.hpp"
#include "ModelCore/ModelConnections.hpp"

namespace quorvel {

ConnectionSheet::ConnectionSheet(std::shared_ptr<ModelConnections> store, Target target, ModelServices services,
    std::function<void()> dismiss, std::function<AppLanguage::Resolved()> language)
    : store_(std::move(store))
    , target_(target)
    , services_(std::move(services))
    , dismiss_(std::move(dismiss))
    , language_(std::move(language))
    , kind_(ModelKind::compatible)
    , codex_(services_.codex, services_.main)
{
    if (const auto connection = store_->connection(target_.editing)) {
        kind_ = connection->kind;
        name_ = connection->name;
        address_ = connection->baseURL ? connection->baseURL->text() : "";
    } else if (const auto addable = store_->addableKinds(); !addable.empty()) {
        kind_ = addable.front();
    }
    codex_.setOnChange([this] { notify(); });
    codex_.follow(kind_ == ModelKind::codex && services_.isShared(*store_));
}

std::string ConnectionSheet::text(std::string_view key) const
{
    return localizedString(key, language_());
}

std::string ConnectionSheet::kindTitle(ModelKind kind) const
{
    return title(kind).resolved(language_());
}

std::vector<ModelKind> ConnectionSheet::kindChoices() const
{
    if (isEditing())
        return { kind_ };
    return store_->addableKinds();
}

ConnectionSheet::Fields ConnectionSheet::fields() const
{
    switch (kind_) {
    case ModelKind::codex:
        return Fields::codex;
    case ModelKind::compatible:
        return Fields::server;
    default:
        return Fields::apiKey;
    }
}

bool ConnectionSheet::canSave() const
{
    return ConnectionInput::canConnect(kind_, address_, key_, isEditing());
}

std::string ConnectionSheet::keyPlaceholder() const
{
    if (kind_ == ModelKind::compatible)
        return text("connectionOptional");
    return isEditing() ? text("connectionUseSavedKey") : "";
}

DialogSheet ConnectionSheet::dialog()
{
    return DialogSheet(text(isEditing() ? "connectionEditTitle" : "connectionAddTitle"), std::nullopt,
        DialogSheet::Width::wide,
        { DialogButton { text("commonCancel"), DialogButton::Role::cancel, false, false, [this] { cancel(); } },
            DialogButton { text(isEditing() ? "commonSave" : "connectionAddButton"), DialogButton::Role::primary,
                !canSave(), false, [this] { save(); } } });
}

void ConnectionSheet::setKind(ModelKind kind)
{
    if (kind == kind_ || isEditing())
        return;
    kind_ = kind;
    addressError_.reset();
    keyError_.reset();
    codex_.follow(kind_ == ModelKind::codex && services_.isShared(*store_));
    notify();
}

void ConnectionSheet::setName(std::string name)
{
    name_ = std::move(name);
    notify();
}

void ConnectionSheet::setAddress(std::string address)
{
    address_ = std::move(address);
    addressError_.reset();
    notify();
}

void ConnectionSheet::setKey(std::string key)
{
    key_ = std::move(key);
    keyError_.reset();
    notify();
}

void ConnectionSheet::save()
{
    if (!canSave())
        return;
    const auto input = ConnectionInput::make(kind_, name_, address_, key_, isEditing());
    if (const auto* problem = std::get_if<ServerAddress::Problem>(&input)) {
        addressError_ = ServerAddress::message(*problem).resolved(language_());
        notify();
        return;
    }
    const ConnectionFlow flow(store_, services_);
    const auto saved = flow.save(kind_, std::get<ConnectionInput>(input), target_.editing);
    if (const auto* failure = std::get_if<ConnectionFlow::Failure>(&saved)) {
        keyError_ = ConnectionFlow::message(*failure).resolved(language_());
        notify();
        return;
    }
    const auto dismiss = dismiss_; // closing may end this sheet
    dismiss();
}

void ConnectionSheet::cancel()
{
    const auto dismiss = dismiss_;
    dismiss();
}

void ConnectionSheet::copyFixCommand() const
{
    services_.trackClick(UsageEvent::Control::codexCommandCopy);
}

void ConnectionSheet::checkAgain()
{
    services_.trackClick(UsageEvent::Control::codexCheckAgain);
    codex_.checkAgain();
}

} // namespace quorvel
