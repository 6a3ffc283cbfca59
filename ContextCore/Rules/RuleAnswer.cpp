#include "ContextCore/Rules/RuleAnswer.hpp"

#include <algorithm>

#include "Foundation/Json.hpp"

namespace quorvel {

namespace {

using Reader = JsonObjectReader;

RuleAnswer::Attach readAttachItem(const Reader& item)
{
    return { item.optionalString("activity_id"), item.string("context_id"), item.optionalString("reason") };
}

RuleAnswer::Create readCreateItem(const Reader& item)
{
    return { item.string("new_key"), item.string("productivity"), item.string("name"), item.string("about"),
        item.optionalString("stage") };
}

RuleAnswer::SetReturn readSetReturnItem(const Reader& item)
{
    return { item.string("context_id"), item.optionalString("activity_id") };
}

RuleAnswer::SetLatest readSetLatestItem(const Reader& item)
{
    return { item.string("context_id"), item.string("latest") };
}

RuleAnswer::SetProject readSetProjectItem(const Reader& item)
{
    return { item.string("context_id"), item.string("to"), item.optionalString("reason") };
}

RuleAnswer::Close readCloseItem(const Reader& item)
{
    return { item.string("context_id"), item.optionalString("ended_activity"), item.optionalString("reason") };
}

RuleAnswer::Rename readRenameItem(const Reader& item)
{
    return { item.string("context_id"), item.string("name"), item.string("about") };
}

RuleAnswer::Merge readMergeItem(const Reader& item)
{
    return { item.string("keep_id"), item.strings("merge_ids"), item.optionalString("name"),
        item.optionalString("about"), item.optionalString("reason") };
}

RuleAnswer::Move readMoveItem(const Reader& item)
{
    return { item.optionalString("activity_id"), item.optionalString("screen_id"), item.string("to"),
        item.optionalString("reason") };
}

RuleAnswer::Log readLogItem(const Reader& item)
{
    return { item.string("start"), item.string("end"), item.string("app"), item.string("text"), item.strings("clues") };
}

template <typename Item, typename Read> std::vector<Item> list(const Json& array, const std::string& path, Read read)
{
    if (!array.is_array())
        throw JsonError(path + ": expected an array");
    std::vector<Item> items;
    items.reserve(array.size());
    for (std::size_t index = 0; index < array.size(); ++index)
        items.push_back(read(Reader(array[index], path + "[" + std::to_string(index) + "]")));
    return items;
}

RuleAnswer::Split readSplitItem(const Reader& item)
{
    const auto assignment = [](const Reader& entry) {
        return RuleAnswer::Split::Assignment { entry.string("activity_id"), entry.string("session"),
            entry.string("new_session_name"), entry.string("reason") };
    };
    return { item.string("context_id"), item.string("continued_session_name"),
        list<RuleAnswer::Split::Assignment>(item.array("assignments"), item.path() + ".assignments", assignment) };
}

RuleAnswer::Guess readGuessItem(const Reader& item)
{
    const auto same = [](const Reader& entry) {
        return RuleAnswer::Guess::Same { entry.string("screen_id"), entry.int64("level") };
    };
    return { item.string("broad"), item.string("narrower"), item.string("narrowest"), item.boolean("has_subject"),
        item.optionalString("original_work"),
        list<RuleAnswer::Guess::Same>(item.array("same"), item.path() + ".same", same) };
}

AIMemory::Named readWriteMemoryItem(const Reader& item)
{
    return AIMemory::Named::fromJson(item.json(), item.path());
}

// Reads one action's list: absent or null is empty; anything else must be a list of items.
template <typename Item, typename Read>
void readList(const Reader& answer, RuleAction action, std::vector<Item>& items, Read readItem)
{
    const std::string_view key = rawValue(action);
    const Json* value = answer.find(key);
    if (!value || value->is_null())
        return;
    items = list<Item>(*value, std::string(key), readItem);
}

template <typename Item> void keepIf(bool kept, std::vector<Item>& items)
{
    if (!kept)
        items.clear();
}

} // namespace

RuleAnswer RuleAnswer::decode(std::string_view json)
{
    const Json document = parseJson(json);
    const Reader reader(document, "answer");
    RuleAnswer answer;
    readList(reader, RuleAction::attach, answer.attach, readAttachItem);
    readList(reader, RuleAction::create, answer.create, readCreateItem);
    readList(reader, RuleAction::setReturn, answer.setReturn, readSetReturnItem);
    readList(reader, RuleAction::setLatest, answer.setLatest, readSetLatestItem);
    readList(reader, RuleAction::setProject, answer.setProject, readSetProjectItem);
    readList(reader, RuleAction::close, answer.close, readCloseItem);
    readList(reader, RuleAction::rename, answer.rename, readRenameItem);
    readList(reader, RuleAction::merge, answer.merge, readMergeItem);
    readList(reader, RuleAction::move, answer.move, readMoveItem);
    readList(reader, RuleAction::log, answer.log, readLogItem);
    readList(reader, RuleAction::split, answer.split, readSplitItem);
    readList(reader, RuleAction::writeMemory, answer.writeMemory, readWriteMemoryItem);
    readList(reader, RuleAction::guess, answer.guess, readGuessItem);
    for (const RuleAction action : allCases<RuleAction>()) {
        if (reader.contains(rawValue(action)))
            answer.answered.insert(action);
    }
    return answer;
}

bool RuleAnswer::isEmpty() const
{
    return attach.empty() && create.empty() && setReturn.empty() && setLatest.empty() && setProject.empty()
        && close.empty() && rename.empty() && merge.empty() && move.empty() && log.empty() && split.empty()
        && writeMemory.empty() && guess.empty();
}

bool RuleAnswer::answers(std::span<const RuleAction> actions) const
{
    return std::ranges::all_of(actions, [this](RuleAction action) { return answered.contains(action); });
}

RuleAnswer RuleAnswer::only(std::span<const RuleAction> actions) const
{
    const std::set<RuleAction> kept(actions.begin(), actions.end());
    const auto keeps = [&kept](RuleAction action) { return kept.contains(action); };
    RuleAnswer cut = *this;
    keepIf(keeps(RuleAction::attach), cut.attach);
    keepIf(keeps(RuleAction::create), cut.create);
    keepIf(keeps(RuleAction::setReturn), cut.setReturn);
    keepIf(keeps(RuleAction::setLatest), cut.setLatest);
    keepIf(keeps(RuleAction::setProject), cut.setProject);
    keepIf(keeps(RuleAction::close), cut.close);
    keepIf(keeps(RuleAction::rename), cut.rename);
    keepIf(keeps(RuleAction::merge), cut.merge);
    keepIf(keeps(RuleAction::move), cut.move);
    keepIf(keeps(RuleAction::log), cut.log);
    keepIf(keeps(RuleAction::split), cut.split);
    keepIf(keeps(RuleAction::writeMemory), cut.writeMemory);
    keepIf(keeps(RuleAction::guess), cut.guess);
    std::erase_if(cut.answered, [&kept](RuleAction action) { return !kept.contains(action); });
    return cut;
}

} // namespace quorvel
