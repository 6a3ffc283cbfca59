#include "ModelCore/ConnectionInput.hpp"

#include "ModelCore/PlainText.hpp"

namespace quorvel {

std::variant<ConnectionInput, ServerAddress::Problem> ConnectionInput::make(
    ModelKind kind, std::string_view name, std::string_view address, std::string_view apiKey, bool hasSavedKey)
{
    std::optional<std::string> key;
    if (const auto trimmedKey = PlainText::trimmed(apiKey); !trimmedKey.empty())
        key = std::string(trimmedKey);
    if (kind != ModelKind::compatible)
        return ConnectionInput { {}, std::nullopt, std::move(key) };

    auto checked = ServerAddress::validate(address);
    if (const auto* problem = std::get_if<ServerAddress::Problem>(&checked))
        return *problem;
    auto url = std::get<Url>(std::move(checked));
    if ((key || hasSavedKey) && !ServerAddress::allowsKey(url))
        return ServerAddress::Problem::insecureKey;
    std::string chosenName(PlainText::trimmed(name));
    if (chosenName.empty())
        chosenName = ServerAddress::defaultName(url);
    return ConnectionInput { std::move(chosenName), std::move(url), std::move(key) };
}

bool ConnectionInput::canConnect(ModelKind kind, std::string_view address, std::string_view apiKey, bool hasSavedKey)
{
    switch (kind) {
    case ModelKind::codex:
        return true;
    case ModelKind::compatible:
        return !PlainText::trimmed(address).empty();
    default:
        return hasSavedKey || !PlainText::trimmed(apiKey).empty();
    }
}

} // namespace quorvel
