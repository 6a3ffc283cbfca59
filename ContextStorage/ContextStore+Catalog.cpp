#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/IdList.hpp"

namespace quorvel {

void ContextStore::saveHostIcon(const std::optional<Bytes>& icon, Date checkedAt, std::int64_t hostID)
{
    const auto lock = locked();
    if (icon)
        connection().run("UPDATE hosts SET icon = ?, icon_checked_at = ? WHERE id = ?",
            { *icon, SQLiteValues::seconds(checkedAt), hostID });
    else
        connection().run(
            "UPDATE hosts SET icon_checked_at = ? WHERE id = ?", { SQLiteValues::seconds(checkedAt), hostID });
}

std::map<std::int64_t, AppRecord> ContextStore::apps(const std::set<std::int64_t>& ids)
{
    if (ids.empty())
        return {};
    const auto lock = locked();
    const auto rows = connection().query(
        "SELECT id, bundle_id, name FROM apps WHERE id IN " + IdList::sqlList(ids), {}, AppSiteCatalog::appRow);
    return { rows.begin(), rows.end() };
}

std::map<std::int64_t, HostRecord> ContextStore::hosts(const std::set<std::int64_t>& ids)
{
    if (ids.empty())
        return {};
    const auto lock = locked();
    const auto rows
        = connection().query("SELECT id, name, icon, icon_checked_at FROM hosts WHERE id IN " + IdList::sqlList(ids),
            {}, AppSiteCatalog::hostRow);
    return { rows.begin(), rows.end() };
}

} // namespace quorvel
