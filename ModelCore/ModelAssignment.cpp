#include "ModelCore/ModelAssignment.hpp"

#include "Foundation/RawValueJson.hpp"
#include "ModelCore/ModelConnection.hpp"

namespace quorvel {
Json ModelAssignment::json() const
{
    Json object { { "connectionID", connectionID.text() }, { "model", model.json() } };
    if (effort)
        object["effort"] = std::string(rawValue(*effort));
    return object;
}

ModelAssignment ModelAssignment::fromJson(const Json& json)
{
    const JsonObjectReader reader(json, "assignment");
    const Json* model = reader.find("model");
    if (!model)
        throw JsonError("assignment.model: missing");
    ModelAssignment assignment { uuidMember(reader, "connectionID"), ModelInfo::fromJson(*model), std::nullopt };
    if (reader.contains("effort"))
        assignment.effort = rawValueMember<Effort>(reader, "effort");
    return assignment;
}

} // namespace quorvel
