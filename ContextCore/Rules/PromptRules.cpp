#include "ContextCore/Rules/PromptRules.hpp"

namespace quorvel::PromptRules {
namespace {

constexpr std::string_view memoryNote
    = R"text(- 'Memory' is what has been learned about apps, sites, and projects from past records and the user's corrections. Use it as evidence for deciding productivity and project.)text";

constexpr std::string_view projectRulesBeforeNone
    = R"text(- A project is a large piece of work the user defined (a product, client work, a paper, an interest, etc.), and a context belongs to one project or to none.
- Decide a context's project from that project's description (about), the contexts already in it (contexts) and their clues (clues), and the user-corrected projects. Do not decide only because the app or site is the same. E.g. a context editing the Figma file named in the description, another issue in the same repository as a context in the project, a context opening the same paper document or references, mail exchanged with the same client, a stream on the same interest.
- In the user-corrected projects, "A: X → Y" means context A belongs to Y, not X ()text";

constexpr std::string_view projectRulesAfterNone
    = R"text( means no project). Do not make the same mistake on similar contexts.)text";

} // namespace

const std::string_view productivityDefinition
    = R"text(A context's productivity is one of two values. productive is one piece of work the user is trying to get done (writing a report, working on design drafts, reviewing a quote or contract, preparing a class, handling an issue, researching, etc.), and unproductive is one topic the user got absorbed in that has nothing to do with work (a specific show, video, channel, site, community, or interest).)text";
const std::string_view productivityCorrectionRule
    = R"text(- For a new context's productivity, if the user-corrected productivity has a context from the same site, channel, or topic, follow the value after →.)text";
const std::string_view unproductiveNamingRule
    = R"text(Name an unproductive context after its topic, not its app (e.g. "Soccer highlights", "Camping gear review videos", "Celebrity news browsing").)text";
const std::string_view sameContextRule
    = R"text(- Whether something is the same context depends on whether the goal to return to is the same. Being in the same app is not the criterion. Within the same app, different work is a different context (e.g. quotes for different clients in the same mail app, different issues in the same terminal), and moving across several apps while doing one piece of work is one context (e.g. preparing one event across mail, documents, and calendar; handling one issue across the issue tracker, terminal, and code review).)text";

const std::string& projectRules()
{
    static const std::string text
        = std::string(projectRulesBeforeNone) + std::string(none) + std::string(projectRulesAfterNone);
    return text;
}

std::string_view outputLanguage(AppLanguage::Resolved language)
{
    return language == AppLanguage::Resolved::korean ? "Korean" : "English";
}

std::string memoryRule(bool withMemory)
{
    return withMemory ? "\n" + std::string(memoryNote) : std::string();
}

std::string memorySection(const std::optional<std::string>& text)
{
    return text ? "\n\n" + *text : std::string();
}

} // namespace quorvel::PromptRules
