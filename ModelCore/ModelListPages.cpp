#include "ModelCore/ModelListPages.hpp"

#include <algorithm>

#include "ModelCore/EffortRules.hpp"

namespace quorvel::ProviderWire {

IDList::Item IDList::Item::read(const WireObject& object)
{
    return { object.string("id") };
}

IDList IDList::read(const WireObject& object)
{
    return { object.records<Item>("data") };
}

std::vector<ModelInfo> IDList::modelInfos(ModelKind kind) const
{
    const auto efforts = EffortRules::efforts(kind, {});
    std::vector<ModelInfo> infos;
    for (const auto& item : data)
        infos.push_back({ item.id, item.id, efforts });
    return infos;
}

OpenRouterPage::Model OpenRouterPage::Model::read(const WireObject& object)
{
    return { object.string("id"), object.optionalString("name") };
}

OpenRouterPage OpenRouterPage::read(const WireObject& object)
{
    return { object.records<Model>("data") };
}

std::vector<ModelInfo> OpenRouterPage::modelInfos() const
{
    const auto efforts = EffortRules::efforts(ModelKind::openRouter, {});
    std::vector<ModelInfo> infos;
    for (const auto& model : data)
        infos.push_back({ model.id, model.name.value_or(model.id), efforts });
    return infos;
}

std::optional<std::size_t> OpenRouterPage::nextOffset(std::size_t collected) const
{
    return data.size() == pageSize ? std::optional(collected) : std::nullopt;
}

GeminiPage::Model GeminiPage::Model::read(const WireObject& object)
{
    return { object.string("name"), object.optionalString("displayName"),
        object.optionalStrings("supportedGenerationMethods") };
}

GeminiPage GeminiPage::read(const WireObject& object)
{
    return { object.optionalRecords<Model>("models"), object.optionalString("nextPageToken") };
}

std::vector<ModelInfo> GeminiPage::modelInfos() const
{
    constexpr std::string_view prefix = "models/";
    const auto efforts = EffortRules::efforts(ModelKind::gemini, {});
    std::vector<ModelInfo> infos;
    for (const auto& model : models.value_or(std::vector<Model> {})) {
        const auto& methods = model.supportedGenerationMethods;
        if (!methods || std::find(methods->begin(), methods->end(), "generateContent") == methods->end())
            continue;
        auto name = model.displayName.value_or(
            model.name.starts_with(prefix) ? model.name.substr(prefix.size()) : model.name);
        infos.push_back({ model.name, std::move(name), efforts });
    }
    return infos;
}

std::optional<std::string> GeminiPage::nextToken() const
{
    return nextPageToken && !nextPageToken->empty() ? nextPageToken : std::nullopt;
}

AnthropicPage::Level AnthropicPage::Level::read(const WireObject& object)
{
    return { object.optionalBoolean("supported") };
}

AnthropicPage::EffortSupport AnthropicPage::EffortSupport::read(const WireObject& object)
{
    return { object.optionalBoolean("supported"), object.optionalRecord<Level>("minimal"),
        object.optionalRecord<Level>("low"), object.optionalRecord<Level>("medium"),
        object.optionalRecord<Level>("high"), object.optionalRecord<Level>("xhigh"),
        object.optionalRecord<Level>("max") };
}

AnthropicPage::Capabilities AnthropicPage::Capabilities::read(const WireObject& object)
{
    return { object.optionalRecord<EffortSupport>("effort") };
}

AnthropicPage::Model AnthropicPage::Model::read(const WireObject& object)
{
    return { object.string("id"), object.optionalString("displayName"),
        object.optionalRecord<Capabilities>("capabilities") };
}

std::vector<Effort> AnthropicPage::Model::supportedEfforts() const
{
    if (!capabilities || !capabilities->effort || capabilities->effort->supported != true)
        return {};
    const auto& support = *capabilities->effort;
    const std::pair<Effort, const std::optional<Level>*> levels[] = {
        { Effort::minimal, &support.minimal },
        { Effort::low, &support.low },
        { Effort::medium, &support.medium },
        { Effort::high, &support.high },
        { Effort::xhigh, &support.xhigh },
        { Effort::max, &support.max },
    };
    std::vector<Effort> efforts;
    for (const auto& [effort, level] : levels) {
        if (*level && (*level)->supported == true)
            efforts.push_back(effort);
    }
    return efforts;
}

AnthropicPage AnthropicPage::read(const WireObject& object)
{
    return { object.records<Model>("data"), object.optionalBoolean("hasMore"), object.optionalString("lastId") };
}

std::vector<ModelInfo> AnthropicPage::modelInfos() const
{
    std::vector<ModelInfo> infos;
    for (const auto& model : data) {
        infos.push_back({ model.id, model.displayName.value_or(model.id),
            EffortRules::efforts(ModelKind::anthropic, model.supportedEfforts()) });
    }
    return infos;
}

std::optional<std::string> AnthropicPage::nextCursor() const
{
    if (hasMore != true)
        return std::nullopt;
    if (lastId)
        return lastId;
    if (!data.empty())
        return data.back().id;
    return std::nullopt;
}

} // namespace quorvel::ProviderWire
