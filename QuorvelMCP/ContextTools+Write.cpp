#include "QuorvelMCP/ContextTools.hpp"

#include "ContextStorage/ContextStore.hpp"
#include "QuorvelMCP/ToolArguments.hpp"
#include "QuorvelMCP/ToolError.hpp"

// start_context, reopen_context, update_context, close_context and delete_context: the user's own
// edits, made by an agent. Each tool's writes share one store transaction, so a call changes the
// context completely or not at all (a failing later write never leaves half an update behind),
// and the other programs hear of it once.

namespace quorvel {

ContextItem ContextTools::startContext(const Json& arguments) const
{
    const auto name = ToolArguments::nameArgument(arguments);
    if (!name)
        throw ToolError("name is required.");
    const auto about = ToolArguments::textArgument(arguments, "about").value_or("");
    const auto productivity
        = ToolArguments::productivityArgument(arguments).value_or(ContextProductivity::productive);
    const auto pinned = ToolArguments::boolArgument(arguments, "pinned");
    const auto store = this->store();
    // Absent and null alike give no project, which the models may fill in later: only a project
    // given is the user's choice.
    auto project = ToolArguments::projectArgument(arguments, [&] { return store->projects(); });
    if (project && !*project)
        project.reset();
    const auto id = store->createContext(*name, about, productivity, project, pinned, environment_.now());
    return contextItem(id, *store);
}

ContextItem ContextTools::reopenContext(const Json& arguments) const
{
    const auto pinned = ToolArguments::boolArgument(arguments, "pinned");
    const auto store = this->store();
    const auto id = ToolArguments::requiredIntegerArgument(arguments, "context_id");
    const auto reopened = store->transaction([&] {
        const auto record = resolvedRecord(id, *store);
        const Date now = environment_.now();
        store->setClosed(record.id, false, now);
        // Without a choice a productive context, or one that was pinned, comes back pinned: this is
        // what the tool's description of "pinned" promises the agents that read it ("Defaults to
        // true for productive contexts ... An already pinned context stays pinned"), so it holds
        // over pinning only the contexts that were pinned before.
        const bool pin = pinned.value_or(record.isPinned || record.productivity == ContextProductivity::productive);
        if (pinned || pin)
            store->setPinned({ record.id }, pin, now);
        return record.id;
    });
    return contextItem(reopened, *store);
}

ContextItem ContextTools::updateContext(const Json& arguments) const
{
    const auto name = ToolArguments::nameArgument(arguments);
    const auto about = ToolArguments::textArgument(arguments, "about");
    const auto productivity = ToolArguments::productivityArgument(arguments);
    const auto pinned = ToolArguments::boolArgument(arguments, "pinned");
    const auto doing = ToolArguments::textArgument(arguments, "doing");
    const auto store = this->store();
    const auto id = ToolArguments::requiredIntegerArgument(arguments, "context_id");
    const auto updated = store->transaction([&] {
        const auto record = resolvedRecord(id, *store);
        const auto project = ToolArguments::projectArgument(arguments, [&] { return store->projects(); });
        if (!name && !about && !productivity && !pinned && !doing && !project)
            throw ToolError("No values to change.");
        if (pinned == true && !record.isOpen())
            throw ToolError("A closed context cannot be pinned. Open it with reopen_context.");
        const Date now = environment_.now();
        if (name)
            store->renameContext(record.id, *name);
        if (about)
            store->setAbout(record.id, *about);
        if (project)
            store->setProject(record.id, *project);
        if (productivity)
            store->setProductivity(record.id, *productivity);
        if (pinned)
            store->setPinned({ record.id }, *pinned, now);
        if (doing)
            store->setLatest(record.id, *doing);
        return record.id;
    });
    return contextItem(updated, *store);
}

ContextItem ContextTools::closeContext(const Json& arguments) const
{
    const auto store = this->store();
    const auto record = resolvedRecord(ToolArguments::requiredIntegerArgument(arguments, "context_id"), *store);
    store->setClosed(record.id, true, environment_.now());
    return contextItem(record.id, *store);
}

DeletedContext ContextTools::deleteContext(const Json& arguments) const
{
    const auto store = this->store();
    const auto id = ToolArguments::requiredIntegerArgument(arguments, "context_id");
    const auto record = resolvedRecord(id, *store);
    if (record.id != id)
        throw ToolError("The context with this ID was merged into context " + std::to_string(record.id) + " ("
            + record.name + "). To delete it, call again with that ID.");
    store->deleteContext(id);
    return { id, record.name, true };
}

} // namespace quorvel
