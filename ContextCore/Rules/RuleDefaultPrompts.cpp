#include "ContextCore/Rules/RuleDefaultPrompts.hpp"

#include <string_view>

#include "ContextCore/Rules/PromptRules.hpp"

namespace quorvel::RuleDefaultPrompts {
namespace {

constexpr std::string_view activityLogPrompt
    = R"prompt(You read screen recordings of one person's Mac and {{log}} what the user did as activities. The attached images are in time order.

Rules:
- One activity is a stretch of doing the same work in the same app, page, thread, or document. When that changes, a new activity starts.
- A "screen changed but no image attached" line alone does not start a new activity. Include that time in the previous activity, and only add to text that the screen changed several times in between.
- A "same screen as image N" line means the user came back to the screen of image N at that time. If it differs from the previous activity's screen, write it as a new activity.
- Text left in an input box is an unsent draft. An assistant's recommendation or report is not the user's choice or confirmation. Do not guess content from tab or file names alone.)prompt";

constexpr std::string_view splitPrompt
    = R"prompt(You {{split}} each context's (Context) new activities into sessions. A session is one stage within a context (e.g. Gather sources → Write draft → Apply review feedback → Submit, Create issue → Discuss scope → Review mockup → Implement → Test → Merge PR).

Rules:
- Go through the activities in time order: continue if it carries on the previous session, new if the stage changes.
- A short visit to another context or to other does not break a session.
- 'User-flagged sessions' are results the user marked as wrongly split by the AI. Look at the reason and the sessions and activities at the time, and do not wrongly split or join sessions in the same way.)prompt";

constexpr std::string_view consolidationPrompt = R"prompt(You reorganize the list of contexts (Context).

Rules:
- {{merge}} only contexts where the same work or the same topic got split into two or more. Merge them even if their productivity differs, as long as they are the same work or topic. If unsure, do not merge.
- productive contexts that share a branch, worktree, or chat thread name are the same work. If a productive context without an issue number shares a branch, worktree, or chat thread with an issue context, merge it into the issue context (keep the issue context).
- If a name or about does not describe the goal well, {{rename}} it. If there is an issue number, put it in the name.
- If an activity clearly points to another context's issue number or work, {{move}} it to that context.
- If an other activity or a short context is a screen that starts or prepares some context's work (a window writing that work down as a to-do or issue, a window composing a new document or mail for that work, a screen opening materials for that work), move or merge it into that context. Materials opened in between screens writing down that work are likely materials for that work. Trust the continuous flow in time more than generic words visible on screen (e.g. schedule, draft, design).
- 'Time flow' is the order in which the user moved between screens. If, in between working on a document or thread, the user repeatedly opened the same kind of material in turn (similar websites, product introductions, case studies, papers, product pages, etc.), that material is used for that work, so merge it into that work's context. Also merge contexts that looked at the same subject across several screens (search, introduction, pricing, app store, sign-up).
- Do not merge only because times are close. Screens of a different nature, such as videos, shopping, or communities, or work on other issues, are not merged even if they come in between.
- For a context with empty activities, judge by its judgments (judgment time, app, site) and its name and about.
- An activity attached to a context but unrelated to any context is moved to other.
- A context with can_close true is open now. Check whether its work is still in progress. {{close}} it only when the result of the work (mail or message sent, document submitted, booking or payment completed, PR merged or pushed, found what was being looked for, etc.) was visible, or when the activities, latest, and time flow make it clear that the user finished that work with nothing left and moved on to other work. A short visit to another screen is not the end. Do not close a context only because time has passed. If unsure, do not close it.
- Look again at the project of each context, considering all its activities. If the attached project is clearly wrong, {{set_project}} to the right one, or to none if it belongs to no project. If a context with an empty project clearly belongs to one project, set it to that project. Consider changing to the right project before removing one. If unsure, leave it.
- 'User-flagged contexts and sessions' are results the user marked as wrongly grouped or split by the AI. Look at the reason and the sessions and activities at the time, and do not wrongly merge, move, or leave things in the same way.
- If unsure, do not merge or move.)prompt";

constexpr std::string_view memoryPrompt
    = R"prompt(You manage the 'memory' of a system that analyzes one person's Mac usage records. The memory is a set of notes on what has been learned so far about each app, site, and project. Later, other models will use this memory as evidence when they look at screens or activity records and decide (1) whether the work is productive or unproductive and (2) which project it belongs to.

productive is work the user is trying to get done, and unproductive is a topic the user got absorbed in that has nothing to do with work (shows, videos, communities, shopping, interests). A project is a large piece of work the user defined, and a context (Context) belongs to one project or to none.

The input is the current memory, the project list, the contexts created today, what the user corrected today, what the user flagged today, and cumulative stats for the sites and apps seen today. Reflect what you saw today and {{write_memory}}.

Rules:
- Write notes as concrete facts that the reading model can use to decide right away. Write them in the form "if X, then Y", and keep the unique names that were the evidence as they are (names of products, competing products, services, sites, repositories, issue prefixes, channels, topics).
- Do not write generic caution phrases such as "do not jump to conclusions", "check the context", "may be", or "do not link automatically". Delete sentences that cannot be used to decide. If there is an exception, name what the exception is.
- Project notes: what the project builds, the kinds of work that belong to it, the names of subjects (products, sites, topics) the user corrected into this project, and the names of subjects the user corrected out of this project. If the corrected subjects share a kind, write that kind in one line (e.g. "Looking at other travel booking sites is competitor research for this project").
- Site and app notes: what it is in one phrase, the productive/unproductive ratio and project distribution seen in the cumulative stats, and the criteria from the user's corrections. If the stats lean clearly one way, say so (e.g. "99 of 100 contexts unproductive").
- 'What the user corrected today' is where the AI was wrong and the user fixed it, so it is the most important evidence. Keep the names of the corrected subjects in the related project, site, and app notes. If there are corrections in opposite directions, write what separates them.
- 'What the user flagged today' are cases the user marked as wrongly grouped or split by the AI. Write the criterion that separates what was mixed with what, or where it was wrongly split, in the related project, app, or site notes or in general (decision criteria).
- A project marked '(set by user)' was chosen by the user directly and can be trusted. Projects without the mark and productivity were set by the AI and may be wrong.
- Do not delete existing notes only because they did not appear today. Fix content that conflicts with today's observations.)prompt";

constexpr std::string_view quickOpening
    = R"prompt(You look at a screenshot of the user's Mac and decide which context (Context) the screen belongs to. A context is one piece of work or one interest the user would recognize as a single thing.

Step 1 — hypotheses. {{guess}} what the user is doing on this screen as three hypotheses from broad to narrow. One screen is not enough to be sure, so these are guesses.
- broad: the widest safe guess, e.g. "Watching videos on a video site", "Working in a spreadsheet".
- narrower: the subject the user is following on this screen — the one person, work, show, topic, or piece of work the screen is about, e.g. "Watching soccer match highlights", "Looking into camping tents", "Writing the Q3 sales report". Name the subject itself, not the single video, page, or step.
- narrowest: the most specific guess, naming the concrete video, page, or step, e.g. "Watching the last-minute goal from yesterday's match", "Fixing the regional table in the sales report".
- has_subject: false when the screen shows no single subject (a home feed, a list of recommendations, an inbox list); narrower then says what kind of list it is. Otherwise true.

Step 2 — original work. 'Previous screens' lists the screens judged just before this one, oldest first, each with its three hypotheses and the context it was put in. Look at those screens and this screen together and decide what the user is really trying to get done across them. original_work is that work's context in 'Contexts', or "none" when there is no such work (the screens have nothing to do with each other, or none of them is work the user would return to). For every previous screen, also give in same how far that screen and this screen are the same thing.

Step 3 — this screen's context. {{attach}} the screen to the context in 'Contexts' it belongs to, or {{create}} a new context when it belongs to none of them. Only a screen whose topic you cannot tell is attached to nothing.
- A context is defined by the screens in it, not by its name. A context's name was written from the screens seen so far, so it can be narrower than what the user is actually following. When this screen is about the same subject as a previous screen (same 2 or 3) and that previous screen is in a context at the subject stage, or in a context that already existed for that subject, attach to that context, however short the time on it has been and even when its name mentions only part of what this screen shows. Sharing only the broad hypothesis (same 1: both are videos on the same site, both are the same kind of thing) is not enough.
- If no previous screen is about the same subject but 'Contexts' has a context for this screen's subject, attach to it, however short the time on it has been. A subject's context covers every screen about that subject: different videos of the same person or work, other pages and sites visited for it, different steps of the same piece of work. It does not cover a different subject of the same kind (another artist, another film, another issue).
- Doing (a screen where the user makes or handles something: writing or editing a document, code, or design, or handling one issue, mail, or message): when there is no context for the piece of work on this screen, create one with stage "subject" right away, from its first screen. When the screen shows no single piece of work (an inbox list, an issue list, an empty app), it goes to a broad context as described below.
- Viewing (a screen the user only looks at: a video, an article, news, a feed, a community, a product or pricing page, search results, or an app's settings, account, or subscription screen): a subject gets its own context only after the user has stayed on it for 3 minutes or more. Each previous screen that has a subject shows since when the user has been on that subject and how long that is before this screen. When a previous screen is about the same subject as this screen and that time is 3 minutes or more, create a context with stage "subject" and {{move}} the previous screens about that subject to it. When it is less than 3 minutes, or no previous screen is about the same subject, or has_subject is false, the screen goes to a broad context.
- Broad context: attach to a context that covers this kind of looking around (a context at the broad stage, or a context for browsing the same site or feed), or create one with stage "broad" when there is none. Name a broad context after the place or kind of thing being looked around (e.g. "Browsing YouTube", "Checking the inbox"), not after one screen's subject.
- When it is unclear whether this screen is the same work, prefer the original work over starting a new context. A screen looked at for the sake of the original work belongs to it, even when its app or site is different. Do not put a screen in the original work when it clearly shows a different goal or is clearly unrelated to it.
- A context in 'Contexts' made this way shows its stage. A context at the broad stage covers anything its name describes. A context at the subject stage covers only that subject.
- The list has the contexts open now (is_open is true) and contexts the user left a short while ago. A context the user left briefly and came back to is also the same context.
- A context with user_created true is one the user created directly for work they are about to do. Even if its about or latest is empty, if the screen does the same work as its name, attach the screen to that context instead of creating a new one. Do not pick it for a screen unrelated to its name.
- If there is a context the user picked when correcting judgments for this app and host, attach to that context when unsure.)prompt";

constexpr std::string_view recentFlowRule
    = R"prompt(- At the top of the input, 'Previous context' is the context judged right before this screen, 'Recent flow' lists in time order the apps and pages viewed up to just before this screen and the contexts judged at the time, and 'Recent activities' summarizes the activities recorded up to a little earlier. Use them to understand the flow of the work in progress. If this screen continues work from that flow (e.g. work that repeatedly opens items one by one from a list or conversation and goes back to handle them, opening related pages in turn while researching, checking links in a mail or document), judge it as that work's context. Do not pick a context only because it is the previous context. If the screen is not something that work would look at (video playback, shopping, feeds, tool screens unrelated to that work), belongs to another context in the list, or looks like the start of different work, judge as if there were no flow.)prompt";

constexpr std::string_view twoImagesRule
    = R"prompt(- If there are two images, the first is the screen the user was viewing right before coming to this screen, and the second is the screen to judge. Judge only the second. Use the first only to learn what work the second was opened from. Judge it as the context of the work on the first screen if either of these applies. (1) The second is a page opened from a link, list item, or search result visible on the first. (2) The work on the first is handling several items by opening them one by one (organizing bookmarks or reading lists, reviewing materials, etc.), and the second is one such item worth opening (an article, document, or paper, or a product or service page). If the second is not an item that work would open (video playback, shopping, feeds, search results, work tool screens) or neither applies, judge as if there were no first image.)prompt";

constexpr std::string_view quickNamingAndClosingRules
    = R"prompt(- Name a context at the subject stage after its subject, not its app (e.g. "Soccer highlights", "Camping tent research", "Write Q3 sales report").
- When the screen is attached to a context at the subject stage whose name mentions only part of what its screens and this screen have in common, {{rename}} it to what they have in common. Leave it out when the current name already covers this screen.

Step 4 — revise previous screens. For every previous screen whose context should change now that you have seen this screen, {{move}} it to the context it should be in. Change it when this screen shows that the previous screen was part of the original work or part of this screen's work. Otherwise leave it where it is.

Step 5 — same contexts. {{merge}} contexts in 'Contexts' that are the same piece of work under different names. Leave it empty when there are none.

Other rules:
- {{set_return}} the context the screen goes to if coming back to this screen later lets the user continue that context's work. Leave it out for a screen opened briefly with no direct link to that context's work (a to-do app, mail, messenger, calendar, or system settings unrelated to the context's topic, etc.). Include it if unsure.
- If the chosen or new context belongs to one of the user's projects, {{set_project}} to that project. Do it only when this screen and that context's name and about show evidence, and leave it out if you are not sure which project it is or it belongs to no project.)prompt";

constexpr std::string_view linkOpening = R"prompt(You attach the user's screen activity records to 'contexts' (Context).

Rules:)prompt";

constexpr std::string_view linkMiddleRules
    = R"prompt(- If a name would have to join two unrelated pieces of work with "and", they are different contexts.
- An activity that contains a time in the user-corrected judgments goes to the context the user chose.
- 'User-flagged contexts and sessions' are results the user marked as wrongly grouped or split by the AI. Look at the reason and the sessions and activities at the time, and do not wrongly group similar activities in the same way.
- Materials and tools used for a goal belong to that goal's context: {{attach}} them to it.
- An unproductive context is also the same context when it continues with or comes back to the same show, video, site, or interest.)prompt";

constexpr std::string_view linkClosingRules
    = R"prompt(- A context with user_created true is one the user created directly for work they are about to do. Even if its about or recent activities are empty, attach activities that do the same work as its name to it instead of creating a new context. Do not attach activities unrelated to its name.
- {{create}} a new context only when you can give it a concrete name. Only one or two short screens whose topic you cannot tell are attached to nothing.
- When unsure, attach to an existing context instead of creating a new one.
- For each context that received activities this time, {{set_latest}} to the last step the user was doing there.
- {{close}} a context only when the result of its work is visible on screen (mail or message sent, document submitted, booking or payment completed, PR merged or pushed, etc.).
- {{set_return}} each context that received activities to the activity that did the step in latest, that is, the activity whose screen lets the user continue that context's work. Do not pick an activity that only stopped by briefly between work (system permission or password dialogs, notifications, checking to-dos, mail, messengers, or calendars, skimming an issue list, Quorvel, Quorvel-dev, or Quorvel-preview screens, etc.). If all of this time's new activities are like that, leave it out, and the previously chosen screen is kept.
- If a context belongs to one of the user's projects, {{set_project}} to that project. Leave it out if you are not sure which project it is or it belongs to no project.)prompt";

constexpr std::string_view screenOpening
    = R"prompt(You look at one screenshot of the user's Mac and decide which context (Context) the user is in now.

Rules:)prompt";

constexpr std::string_view screenMembershipRules
    = R"prompt(- If the screen belongs to one of the contexts below, {{attach}} it to that context. Otherwise {{create}} a new context, but only when you can give it a concrete name. Only a screen whose topic you cannot tell is attached to nothing.
- The list has the contexts open now (is_open is true) and contexts the user left a short while ago. A context the user left briefly and came back to is also the same context.
- A context with user_created true is one the user created directly for work they are about to do. Even if its about or latest is empty, if the screen does the same work as its name, attach the screen to that context instead of creating a new one. Do not pick it for a screen unrelated to its name.
- When unsure, attach to a context in the list instead of creating a new one. If there is a context the user picked when correcting judgments for this app and host, attach to that context when unsure.)prompt";

constexpr std::string_view englishScreenNamingSentence
    = R"prompt(Name an unproductive context after its topic, not its app (e.g. "MLB highlights", "Camping gear review videos", "Celebrity news browsing").)prompt";

constexpr std::string_view koreanScreenNamingSentence
    = R"prompt(Name an unproductive context after its topic, not its app (e.g. "프로야구 하이라이트", "캠핑 장비 리뷰 영상", "연예 뉴스 훑기").)prompt";

constexpr std::string_view screenClosingRules
    = R"prompt(- {{set_return}} the context the screen goes to if coming back to this screen later lets the user continue that context's work. Leave it out for a screen opened briefly with no direct link to that context's work (a to-do app, mail, messenger, calendar, or system settings unrelated to the context's topic, etc.). Include it if unsure.
- If the chosen or new context belongs to one of the user's projects, {{set_project}} to that project. Do it only when this screen and that context's name and about show evidence, and leave it out if you are not sure which project it is or it belongs to no project.)prompt";

std::string concatenated(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (const auto piece : pieces)
        text.append(piece);
    return text;
}

} // namespace

const std::string& prompt(BuiltInRule rule)
{
    static const std::string quick
        = concatenated({ quickOpening, "\n", recentFlowRule, "\n", twoImagesRule, "\n", quickNamingAndClosingRules });
    static const std::string link = concatenated({ linkOpening, "\n", PromptRules::sameContextRule, "\n",
        linkMiddleRules, " ", PromptRules::unproductiveNamingRule, "\n", linkClosingRules });
    static const std::string logActivity(activityLogPrompt);
    static const std::string split(splitPrompt);
    static const std::string consolidate(consolidationPrompt);
    static const std::string memory(memoryPrompt);
    switch (rule) {
    case BuiltInRule::quick:
        return quick;
    case BuiltInRule::logActivity:
        return logActivity;
    case BuiltInRule::link:
        return link;
    case BuiltInRule::split:
        return split;
    case BuiltInRule::consolidate:
        return consolidate;
    case BuiltInRule::memory:
        break;
    }
    return memory;
}

std::string screenPrompt(AppLanguage::Resolved language)
{
    const auto namingSentence
        = language == AppLanguage::Resolved::korean ? koreanScreenNamingSentence : englishScreenNamingSentence;
    return concatenated({ screenOpening, "\n", PromptRules::sameContextRule, "\n", screenMembershipRules, "\n",
        recentFlowRule, "\n", twoImagesRule, "\n- ", namingSentence, "\n", screenClosingRules });
}

} // namespace quorvel::RuleDefaultPrompts
