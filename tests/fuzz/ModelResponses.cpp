// Provider answers, error bodies, model-list pages and the codex tool's documents are outside
// input: every decoder takes any bytes and either answers or throws ModelFailure.
// The first byte chooses the provider kind and the HTTP status; the rest is the body.
#include <cstdint>

#include "ModelCore/CodexCatalog.hpp"
#include "ModelCore/CodexEvents.hpp"
#include "ModelCore/ModelFailure.hpp"
#include "ModelCore/ModelListPages.hpp"
#include "ModelCore/ModelPricing.hpp"
#include "ModelCore/ReplyParsing.hpp"

namespace {

using namespace quorvel;

template <class Action> void tolerateFailure(Action action)
{
    try {
        action();
    } catch (const ModelFailure&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr std::int64_t statuses[] = { 200, 302, 400, 401, 404, 429, 500, 503 };
    const auto kind = allCases<ModelKind>()[data[0] % allCases<ModelKind>().size()];
    const auto status = statuses[data[0] / allCases<ModelKind>().size() % std::size(statuses)];
    const ByteView body(data + 1, size - 1);

    tolerateFailure([&] { ReplyParsing::text(body, kind); });
    if (const auto usage = ReplyParsing::usage(body, kind))
        ModelPricing::cost(kind, "gemini-2.5-pro", usage->input, usage->cachedInput, usage->output);
    ReplyParsing::stripCodeFence(textOf(body));
    ModelFailure::from(status, body);
    ModelFailure::providerMessage(body);

    tolerateFailure([&] { decodeWire<ProviderWire::IDList>(body).modelInfos(kind); });
    tolerateFailure([&] {
        const auto page = decodeWire<ProviderWire::OpenRouterPage>(body);
        page.modelInfos();
        page.nextOffset(page.data.size());
    });
    tolerateFailure([&] {
        const auto page = decodeWire<ProviderWire::GeminiPage>(body);
        page.modelInfos();
        page.nextToken();
    });
    tolerateFailure([&] {
        const auto page = decodeWire<ProviderWire::AnthropicPage>(body);
        page.modelInfos();
        page.nextCursor();
    });
    tolerateFailure([&] { CodexCatalog::models(body); });
    CodexEvents::usage(body);
    return 0;
}
