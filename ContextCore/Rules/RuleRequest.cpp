#include "ContextCore/Rules/RuleRequest.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "ContextCore/Rules/PromptRules.hpp"
#include "ContextCore/Rules/RuleTokens.hpp"
#include "Foundation/Text.hpp"

namespace quorvel::RuleRequest {
namespace {

constexpr std::string_view closingLines
    = R"text(- Each list can have several items unless its description says otherwise. Leave a list empty when its action does not apply. Fields that do not apply are empty strings.
- Write every name, about, latest, text, note, and reason in English.)text";

constexpr std::string_view finalLines
    = R"text(- Do not write addresses, passwords, verification codes, or bank account, card, or phone numbers.
- Do not run commands or use tools. Everything you need is in this message.)text";

constexpr std::string_view englishReasonSentence = R"text(reason is one English sentence.)text";

constexpr std::string_view englishNameRule
    = R"text(name is a short English phrase with the actual subject's name (e.g. "Company A quote draft", "Summer campaign banner drafts", "Fix WEB-142 payment error"), and about is one English sentence stating the goal.)text";

constexpr std::string_view koreanNameRule
    = R"text(name is a short Korean phrase with the actual subject's name (e.g. "A사 견적서 작성", "여름 캠페인 배너 시안", "WEB-142 결제 오류 수정"), and about is one Korean sentence stating the goal.)text";

constexpr std::string_view correctionHint
    = R"text(For a new context's productivity, if the user-corrected productivity has a context from the same site, channel, or topic, follow the value after →.)text";

constexpr std::string_view englishLatestRule
    = R"text(latest is the last step the user was doing in this context, written so that when the user glances back from other work they can recall at once what they were in the middle of here. Write it as an English phrase of about 8 to 12 words (at most 14). Include the concrete object of that step (a screen, file, document, video, etc.), and do not use only words that fit any context, such as "Code edit" or "Checking materials". If it helps to continue, include where that step happened (a screen or tool) or the step right before it. Write the step being continued, not a screen visited briefly between work (an inbox or issue list, checking notifications, etc.). latest is shown right after the context name, so do not repeat the issue number and unique names in the context name (titles of videos, documents, or issues; names of games, products, people, etc.), or app and site names not needed to understand the status. General words for the kind of object, such as "video" or "file", are fine. Do not write it as a complete sentence with a subject, such as "I fixed …" or "The user is …", and do not end with a period. Even if an existing context's latest is not in this format or language, do not imitate it. E.g. if the name is "MLB highlights": "Playing game clips and browsing other recommended videos"; if "Fix WEB-142 payment error": "Checked payment failure logs, now fixing retry code"; if "Write Q2 sales report": "Organized regional sales table, now writing summary paragraph".)text";

constexpr std::string_view koreanLatestRule
    = R"text(latest is the last step the user was doing in this context, written so that when the user glances back from other work they can recall at once what they were in the middle of here. Write it as a Korean noun phrase of about 25 characters including spaces (at most 30). Include the concrete object of that step (a screen, file, document, video, etc.), and do not use only words that fit any context, such as "코드 수정" or "자료 확인". If it helps to continue, include where that step happened (a screen or tool) or the step right before it. Write the step being continued, not a screen visited briefly between work (an inbox or issue list, checking notifications, etc.). latest is shown right after the context name, so do not repeat the issue number and unique names in the context name (titles of videos, documents, or issues; names of games, products, people, etc.), or app and site names not needed to understand the status. General words for the kind of object, such as "영상" or "파일", are fine. Do not write it as a sentence such as "~했다." or "~하고 있다", and do not end with a period. Even if an existing context's latest is not in this format, do not imitate it. E.g. if the name is "프로야구 하이라이트": "경기 영상 재생하며 추천 목록의 다른 영상 탐색"; if "WEB-142 결제 오류 수정": "결제 실패 로그 확인 후 재시도 코드 수정"; if "2분기 매출 보고서 작성": "지역별 매출 표 정리 후 요약 문단 작성".)text";

constexpr std::string_view englishMemoRule
    = R"text(English: a phrase without a subject that starts with a verb ("Reviewed …", "Reading …"), about 12 words and at most 18. Do not start with a subject such as "I" or "The user". E.g. "Reading Company A quote request thread and drafting reply", "Changed headline font in summer campaign banner draft in Figma", "Reviewing WEB-142 payment bug fix plan in Claude Code".)text";

constexpr std::string_view koreanMemoRule
    = R"text(Korean: the memo style ending in "~함" or "~ 중", about 40 characters including spaces and at most 60. Do not end with "~했다." or "~하고 있습니다". E.g. "메일 앱에서 A사 견적 문의 스레드 읽고 답장 초안 작성 중", "Figma에서 여름 캠페인 배너 시안의 제목 글꼴 바꿈", "터미널의 Claude Code에서 WEB-142 결제 오류 수정 계획 검토함".)text";

constexpr std::string_view attachScreen
    = R"text(- attach: at most one item. context_id is the id (c1, c2…) of the context the screen belongs to, or the new_key of a context in create.)text";

constexpr std::string_view attachNewActivities
    = R"text(- attach: one item per activity. activity_id is the activity, and context_id is the existing context id (c1, c2…) or the new_key of a context in create. Leave out an activity attached to no context. An activity with a fixed_context_id was already assigned to that context because its clues matched; leave it out.)text";

constexpr std::string_view createNewActivities
    = R"text(- create: one item per new context: new_key ("n1", "n2"…), productivity, name, and about.)text";

constexpr std::string_view createScreenHeadWithGuess
    = R"text(- create: at most one item for a new context: new_key "n1", productivity, stage, name, and about.)text";

constexpr std::string_view createScreenHead
    = R"text(- create: at most one item for a new context: new_key "n1", productivity, name, and about.)text";

constexpr std::string_view stageSentence
    = R"text(stage is "subject" for a context of this screen's subject, or "broad" for a broad context that collects screens with no context of their own.)text";

constexpr std::string_view setLatest
    = R"text(- set_latest: context_id is the context (id or new_key) and latest is the step.)text";

constexpr std::string_view setReturnScreen
    = R"text(- set_return: context_id is the context (id or new_key) for which this screen is a screen to come back to.)text";

constexpr std::string_view setReturnNewActivities
    = R"text(- set_return: context_id is the context (id or new_key) and activity_id is the id (a1, a2…) of one of this time's new activities attached to it, whose screen is brought forward when returning to that context.)text";

constexpr std::string_view setProject
    = R"text(- set_project: context_id is the context (id or new_key) and to is the id (p1, p2…) of the project it belongs to. Leave out a context whose project_fixed is true. If Projects is "none", leave the list empty.)text";

constexpr std::string_view closeNewActivities
    = R"text(- close: context_id is a context (id or new_key) that received activities this time and whose work is finished.)text";

constexpr std::string_view closeRecentContexts
    = R"text(- close: context_id is a context with can_close true, and ended_activity is the id of the activity among that context's activities where the work ended. Do not include a context with can_close false.)text";

constexpr std::string_view mergeScreen
    = R"text(- merge: keep_id is the id of the context that stays, and merge_ids are the ids of the contexts in 'Contexts' merged into it. The keep_id context's name, productivity, and project remain, so choose as keep_id the context that fits the work best. Do not merge contexts whose projects differ (both not empty).)text";

constexpr std::string_view mergeRecentContexts
    = R"text(- merge: keep_id is the context to keep and merge_ids are the contexts merged into it. When merged, the keep_id context's productivity remains, so choose as keep_id the context that fits the nature of the work. A context with productivity_fixed true has a value the user set, so do not merge it with a context of a different productivity. Do not merge contexts whose projects differ (both not empty). Comparison contexts are used only as keep_id or merge_ids. A context with name_fixed true has a name the user set: when merging it, make it keep_id and write its name as is.)text";

constexpr std::string_view rename
    = R"text(- rename: context_id is the context id, and name and about are its new name and description.)text";

constexpr std::string_view moveScreen
    = R"text(- move: one item per previous screen whose context changes. screen_id is that screen's id in 'Previous screens' (s1, s2…), and to is the id of the context it moves to (c1, c2…) or the new_key of the context in create. Leave out a screen that stays in its context.)text";

constexpr std::string_view moveRecentContexts
    = R"text(- move: activity_id is the activity, and to is the id of the context it moves to, or "other" for an activity unrelated to any context.)text";

constexpr std::string_view logHead
    = R"text(- log: one item per activity in time order. "Image N" in the 'Timeline' is the Nth attached image, and lines written as text without an image ("same screen as image N", "screen changed but no image attached") also count as what happened at that time.
  - start and end are HH:MM:SS. Use only the times in the timeline and ignore clocks shown on screen. end is the next activity's start, and the last activity's end is the end of the 'Period'. Activities cover the period from its start to its end with no gaps.
  - app: the frontmost app's name. For a coding assistant inside a terminal, write its name (Claude Code, Codex, etc.) together with the terminal app.
  - text: a short memo-style line about what the user is looking at and doing. Drop the subject and words that add no meaning, such as honorific endings or articles, and keep only the action and its object. Do not write a complete sentence and do not end with a period. Include the concrete object (the title of a document, issue, or video, the person in the conversation, the search query, etc.). Leave out what is not needed to know the work, such as the screen layout or which panels are open or closed.)text";

constexpr std::string_view logTail
    = R"text(When adding drafts or several screen changes, append them in the same short memo style.
  - clues: unique identifiers visible on screen (issue and ticket numbers, repository, branch, and worktree names, PR numbers, mail and chat thread titles, document and file titles, people and channels in conversations, customer and client names, project names). An empty array if there are none.)text";

constexpr std::string_view split
    = R"text(- split: one item per context in the input. context_id is that context, and assignments has one item per new activity: session is continue if it carries on the previous session and new if a new stage starts. If there is no current_session or must_start_new is true, the first activity is new. If new, write the stage name in new_session_name (a short English phrase with the actual subject's name); if continue, an empty string. continued_session_name: if the existing current_session was continued, a name that covers its activities so far (the existing name if no change is needed); if it was not continued, an empty string.)text";

constexpr std::string_view writeMemory
    = R"text(- write_memory: one item with the whole memory written out again. Write the name in apps and the domain in sites exactly as the app names and site domains appear in the input. Write the name in projects exactly as the project's name, with one note per project. A project note is within 700 characters, and a site or app note within 300 characters. apps has at most 25 items, sites at most 60, and general at most 8 (this user's decision criteria that are not tied to one app, site, or project, also concrete). Write note and general in English.)text";

constexpr std::string_view guess
    = R"text(- guess: exactly one item. broad, narrower, and narrowest are the three hypotheses, each one short English sentence. has_subject is false when the screen shows no single subject, and true otherwise. original_work is the id (c1, c2…) of the context of the work the user is really trying to get done across the previous screens and this screen, or "none". same has one item per screen in 'Previous screens': screen_id is that screen's id (s1, s2…), and level is how far that screen and this screen are the same thing: 0 nothing in common, 1 only the broad hypothesis, 2 the same subject, 3 the same video, page, or step. Judge by meaning, not by wording. same is empty when 'Previous screens' is "none".)text";

constexpr std::string_view setProjectRecentContextsHead
    = R"text(- set_project: context_id is a context that is not for comparison and whose project_fixed is false. to is the right project id (p1, p2…), or "none" if it belongs to no project. Write only contexts to change.)text";

constexpr std::string_view projectsNoneSentence = R"text(If Projects is "none", leave the list empty.)text";

using Field = std::pair<std::string_view, std::string>;

bool isKorean(AppLanguage::Resolved language)
{
    return language == AppLanguage::Resolved::korean;
}

// The text with its one word "English" replaced by the output language.
std::string inLanguage(std::string_view text, AppLanguage::Resolved language)
{
    std::string result(text);
    if (const auto word = result.find("English"); word != std::string::npos)
        result.replace(word, 7, PromptRules::outputLanguage(language));
    return result;
}

std::string reasonSentence(AppLanguage::Resolved language)
{
    return inLanguage(englishReasonSentence, language);
}

std::string_view nameRule(AppLanguage::Resolved language)
{
    return isKorean(language) ? koreanNameRule : englishNameRule;
}

std::string_view latestRule(AppLanguage::Resolved language)
{
    return isKorean(language) ? koreanLatestRule : englishLatestRule;
}

std::string_view memoRule(AppLanguage::Resolved language)
{
    return isKorean(language) ? koreanMemoRule : englishMemoRule;
}

// The pieces of one instruction line, joined by single spaces.
std::string spaced(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (const auto piece : pieces) {
        if (!text.empty())
            text += ' ';
        text.append(piece);
    }
    return text;
}

bool isListed(std::span<const RuleAction> listed, RuleAction action)
{
    return std::ranges::find(listed, action) != listed.end();
}

std::string actionLine(
    RuleTarget target, RuleAction action, AppLanguage::Resolved language, std::span<const RuleAction> listed)
{
    const bool screen = target == RuleTarget::screen;
    const bool recentContexts = target == RuleTarget::recentContexts;
    const std::string reason = reasonSentence(language);
    switch (action) {
    case RuleAction::attach:
        return screen ? std::string(attachScreen) : spaced({ attachNewActivities, reason });
    case RuleAction::create: {
        if (!screen)
            return spaced(
                { createNewActivities, PromptRules::productivityDefinition, correctionHint, nameRule(language) });
        const bool guessListed = isListed(listed, RuleAction::guess);
        const std::string_view destination = isListed(listed, RuleAction::attach)
            ? "If attach is empty, the screen goes to this context."
            : "The screen goes to this context.";
        std::string line = spaced({ guessListed ? createScreenHeadWithGuess : createScreenHead, destination });
        if (guessListed)
            line = spaced({ line, stageSentence });
        return spaced({ line, PromptRules::productivityDefinition, correctionHint, nameRule(language) });
    }
    case RuleAction::setLatest:
        return spaced({ setLatest, latestRule(language) });
    case RuleAction::setReturn:
        return std::string(screen ? setReturnScreen : setReturnNewActivities);
    case RuleAction::setProject:
        if (recentContexts)
            return spaced({ setProjectRecentContextsHead, reason, projectsNoneSentence }) + "\n"
                + PromptRules::projectRules();
        return std::string(setProject) + "\n" + PromptRules::projectRules();
    case RuleAction::close:
        return recentContexts ? spaced({ closeRecentContexts, reason }) : std::string(closeNewActivities);
    case RuleAction::merge:
        if (screen)
            return std::string(mergeScreen);
        return spaced({ mergeRecentContexts, nameRule(language),
            "For a name you do not change, write the current name as is.", reason });
    case RuleAction::rename:
        return spaced({ rename, nameRule(language),
            "A context with name_fixed true has a name the user set: keep its current name and fix only about." });
    case RuleAction::move:
        return screen ? std::string(moveScreen) : spaced({ moveRecentContexts, reason });
    case RuleAction::log:
        return spaced({ logHead, memoRule(language), logTail });
    case RuleAction::split:
        return spaced({ inLanguage(split, language), reason });
    case RuleAction::writeMemory:
        return inLanguage(writeMemory, language);
    case RuleAction::guess:
        return inLanguage(guess, language);
    }
    return {};
}

// Schema building blocks; the schema text has no spaces or line breaks.
const std::string stringSchema = R"({"type":"string"})";
const std::string booleanSchema = R"({"type":"boolean"})";

std::string quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

std::string listOf(std::string_view items)
{
    return R"({"type":"array","items":)" + std::string(items) + "}";
}

std::string enumSchema(std::string_view type, std::string_view values)
{
    return R"({"type":")" + std::string(type) + R"(","enum":[)" + std::string(values) + "]}";
}

std::string objectSchema(const std::vector<Field>& fields)
{
    std::string required;
    std::string properties;
    for (const auto& [name, schema] : fields) {
        if (!required.empty()) {
            required += ',';
            properties += ',';
        }
        required += quoted(name);
        properties += quoted(name) + ":" + schema;
    }
    return R"({"type":"object","additionalProperties":false,"required":[)" + required + R"(],"properties":{)"
        + properties + "}}";
}

std::vector<Field> stringFields(std::initializer_list<std::string_view> names)
{
    std::vector<Field> fields;
    for (const auto name : names)
        fields.emplace_back(name, stringSchema);
    return fields;
}

std::string stringObject(std::initializer_list<std::string_view> names)
{
    return objectSchema(stringFields(names));
}

std::string itemSchema(RuleTarget target, RuleAction action, std::span<const RuleAction> listed)
{
    const bool screen = target == RuleTarget::screen;
    const bool recentContexts = target == RuleTarget::recentContexts;
    const std::string productivity = enumSchema("string", R"("productive","unproductive")");
    switch (action) {
    case RuleAction::attach:
        return screen ? stringObject({ "context_id" }) : stringObject({ "activity_id", "context_id", "reason" });
    case RuleAction::create:
        if (screen && isListed(listed, RuleAction::guess)) {
            return objectSchema({ { "new_key", stringSchema }, { "productivity", productivity },
                { "stage", enumSchema("string", R"("subject","broad")") }, { "name", stringSchema },
                { "about", stringSchema } });
        }
        return objectSchema({ { "new_key", stringSchema }, { "productivity", productivity }, { "name", stringSchema },
            { "about", stringSchema } });
    case RuleAction::setLatest:
        return stringObject({ "context_id", "latest" });
    case RuleAction::setReturn:
        return screen ? stringObject({ "context_id" }) : stringObject({ "context_id", "activity_id" });
    case RuleAction::setProject:
        return recentContexts ? stringObject({ "context_id", "to", "reason" }) : stringObject({ "context_id", "to" });
    case RuleAction::close:
        return recentContexts ? stringObject({ "context_id", "ended_activity", "reason" })
                              : stringObject({ "context_id" });
    case RuleAction::merge: {
        std::vector<Field> fields { { "keep_id", stringSchema }, { "merge_ids", listOf(stringSchema) } };
        if (!screen) {
            for (auto& field : stringFields({ "name", "about", "reason" }))
                fields.push_back(std::move(field));
        }
        return objectSchema(fields);
    }
    case RuleAction::rename:
        return stringObject({ "context_id", "name", "about" });
    case RuleAction::move:
        return screen ? stringObject({ "screen_id", "to" }) : stringObject({ "activity_id", "to", "reason" });
    case RuleAction::log:
        return objectSchema({ { "start", stringSchema }, { "end", stringSchema }, { "app", stringSchema },
            { "text", stringSchema }, { "clues", listOf(stringSchema) } });
    case RuleAction::split: {
        const std::string assignment = objectSchema(
            { { "activity_id", stringSchema }, { "session", enumSchema("string", R"("continue","new")") },
                { "new_session_name", stringSchema }, { "reason", stringSchema } });
        return objectSchema({ { "context_id", stringSchema }, { "continued_session_name", stringSchema },
            { "assignments", listOf(assignment) } });
    }
    case RuleAction::writeMemory:
        return objectSchema({ { "projects", listOf(stringObject({ "name", "note" })) },
            { "apps", listOf(stringObject({ "name", "note" })) },
            { "sites", listOf(stringObject({ "domain", "note" })) }, { "general", listOf(stringSchema) } });
    case RuleAction::guess: {
        if (!screen)
            return objectSchema({});
        const std::string same
            = objectSchema({ { "screen_id", stringSchema }, { "level", enumSchema("integer", "0,1,2,3") } });
        return objectSchema({ { "broad", stringSchema }, { "narrower", stringSchema }, { "narrowest", stringSchema },
            { "has_subject", booleanSchema }, { "original_work", stringSchema }, { "same", listOf(same) } });
    }
    }
    return objectSchema({});
}

std::vector<RuleAction> listedActions(RuleTarget target, std::span<const RuleAction> actions)
{
    std::vector<RuleAction> listed;
    std::ranges::copy_if(
        actions, std::back_inserter(listed), [&](RuleAction action) { return allows(target, action); });
    return listed;
}

} // namespace

std::string instructions(std::string_view prompt, RuleTarget target, std::span<const RuleAction> actions,
    AppLanguage::Resolved language, bool withMemory)
{
    const auto listed = listedActions(target, actions);
    std::string text = trimmingWhitespaceAndNewlines(RuleTokens::replacing(prompt));
    text += "\n\nAnswer with one list for each of these actions:\n";
    for (const auto action : listed)
        text += actionLine(target, action, language, listed) + "\n";
    text += inLanguage(closingLines, language);
    text += PromptRules::memoryRule(withMemory);
    text += "\n";
    text += finalLines;
    return text;
}

std::string schema(RuleTarget target, std::span<const RuleAction> actions)
{
    std::vector<Field> fields;
    const auto listed = listedActions(target, actions);
    for (const auto action : listed)
        fields.emplace_back(rawValue(action), listOf(itemSchema(target, action, listed)));
    return objectSchema(fields);
}

} // namespace quorvel::RuleRequest
