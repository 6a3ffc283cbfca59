#include "ModelCore/ModelConnection.hpp"

#include "Foundation/RawValueJson.hpp"

namespace quorvel {

Uuid uuidMember(const JsonObjectReader& reader, std::string_view key)
{
    const auto text = reader.string(key);
    const auto id = Uuid::parse(text);
    if (!id)
        throw JsonError(std::string(key) + ": expected a UUID");
    return *id;
}

Json ModelConnection::json() const
{
    Json object { { "id", id.text() }, { "kind", std::string(rawValue(kind)) }, { "name", name } };
    if (baseURL)
        object["baseURL"] = baseURL->text();
    return object;
}

ModelConnection ModelConnection::fromJson(const Json& json)
{
    const JsonObjectReader reader(json, "connection");
    ModelConnection connection { uuidMember(reader, "id"), rawValueMember<ModelKind>(reader, "kind"),
        reader.string("name"), std::nullopt };
    if (const auto address = reader.optionalString("baseURL")) {
        connection.baseURL = Url::parse(*address);
        if (!connection.baseURL)
            throw JsonError("connection.baseURL: expected an absolute URL");
    }
    return connection;
}

} // namespace quorvel
