#include "ModelCore/ModelInfo.hpp"

#include "Foundation/Json.hpp"
#include "Foundation/Text.hpp"
#include "ModelCore/PlainText.hpp"

namespace quorvel {

bool ModelInfo::matches(std::string_view query) const
{
    const auto needle = caseFolded(nfc(PlainText::trimmedSpacesAndTabs(query)));
    if (needle.empty())
        return true;
    return caseFolded(nfc(name)).find(needle) != std::string::npos
        || caseFolded(nfc(id)).find(needle) != std::string::npos;
}

Json ModelInfo::json() const
{
    Json list = Json::array();
    for (const auto& effort : efforts)
        list.push_back(effort ? Json(rawValue(*effort)) : Json(nullptr));
    return { { "id", id }, { "name", name }, { "efforts", std::move(list) } };
}

ModelInfo ModelInfo::fromJson(const Json& json)
{
    const JsonObjectReader reader(json, "model");
    ModelInfo info { reader.string("id"), reader.string("name"), {} };
    for (const auto& element : reader.array("efforts")) {
        if (element.is_null()) {
            info.efforts.push_back(std::nullopt);
            continue;
        }
        const auto text = jsonString(element);
        const auto effort = text ? fromRawValue<Effort>(*text) : std::nullopt;
        if (!effort)
            throw JsonError("model.efforts: expected an effort or null");
        info.efforts.push_back(effort);
    }
    return info;
}

} // namespace quorvel
