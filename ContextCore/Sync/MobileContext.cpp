#include "ContextCore/Sync/MobileContext.hpp"

#include "Foundation/Json.hpp"

namespace quorvel {

MobileContext::Decoded MobileContext::decode(std::string_view body, const SyncCipher& cipher)
{
    const auto json = parseJson(body);
    const JsonObjectReader reader(json);
    std::vector<MobileContext> all;
    for (const auto& element : reader.array("contexts")) {
        const JsonObjectReader item(element, "contexts[]");
        all.push_back({item.int64("id"), item.string("name"), item.string("productivity"), item.int64("createdAt"),
            item.optionalInt64("projectId"), item.boolean("projectSetByUser")});
    }

    Decoded decoded;
    for (auto& context : all) {
        try {
            context.name = cipher.open(context.name);
            decoded.contexts.push_back(std::move(context));
        } catch (const CipherFailure&) {
            decoded.unopenable.push_back(context.id);
        }
    }
    return decoded;
}

MobileContext::ProjectChoice MobileContext::projectChoice(const std::function<bool(std::int64_t)>& isKnown) const
{
    if (!projectSetByUser)
        return {std::nullopt, false};
    if (!projectId)
        return {std::nullopt, true};
    if (isKnown(*projectId))
        return {projectId, true};
    return {std::nullopt, false};
}

} // namespace quorvel
