#include "ModelCore/CodexCatalog.hpp"

#include <optional>
#include <string>

#include "ModelCore/EffortRules.hpp"
#include "ModelCore/WireObject.hpp"

namespace quorvel::CodexCatalog {
namespace {

struct Level {
    std::string effort;
    static Level read(const WireObject& object) { return { object.string("effort") }; }
};

struct Entry {
    std::string slug;
    std::optional<std::string> displayName;
    std::optional<std::vector<Level>> supportedReasoningLevels;
    std::optional<std::string> visibility;

    static Entry read(const WireObject& object)
    {
        return { object.string("slug"), object.optionalString("displayName"),
            object.optionalRecords<Level>("supportedReasoningLevels"), object.optionalString("visibility") };
    }
};

struct Catalog {
    std::vector<Entry> models;
    static Catalog read(const WireObject& object) { return { object.records<Entry>("models") }; }
};

} // namespace

std::vector<ModelInfo> models(ByteView document)
{
    const auto catalog = decodeWire<Catalog>(document, KeyConversion::keepingCase);
    std::vector<ModelInfo> infos;
    for (const auto& entry : catalog.models) {
        if (entry.visibility != "list")
            continue;
        std::vector<Effort> recognised;
        for (const auto& level : entry.supportedReasoningLevels.value_or(std::vector<Level> {})) {
            if (const auto effort = fromRawValue<Effort>(level.effort))
                recognised.push_back(*effort);
        }
        auto efforts = EffortRules::ordered(recognised);
        if (efforts.empty())
            efforts.push_back(std::nullopt);
        infos.push_back({ entry.slug, entry.displayName.value_or(entry.slug), std::move(efforts) });
    }
    return infos;
}

} // namespace quorvel::CodexCatalog
