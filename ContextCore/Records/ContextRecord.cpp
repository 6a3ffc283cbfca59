#include "ContextCore/Records/ContextRecord.hpp"

namespace quorvel {

ContextRecord ContextRecord::fromRow(const SQLiteConnection::Row& row)
{
    ContextRecord record;
    record.id = row.int64(0);
    record.productivity
        = row.string(1) == "unproductive" ? ContextProductivity::unproductive : ContextProductivity::productive;
    record.name = row.string(2);
    record.about = row.string(3);
    record.status = row.string(4) == "closed" ? ContextStatus::closed : ContextStatus::open;
    record.issueKeys = issueKeysFromText(row.string(5));
    record.latest = row.string(6);
    record.createdAt = row.date(7);
    record.lastActivityAt = row.date(8);
    record.projectID = row.optionalInt64(9);
    record.isProjectSetByUser = row.int64(10) != 0;
    record.isNameSetByUser = row.int64(11) != 0;
    record.isPinned = row.int64(12) != 0;
    record.isClosedExplicitly = row.int64(13) != 0;
    record.isDetected = row.int64(14) != 0;
    return record;
}

std::string ContextRecord::issueKeysText(const std::vector<std::string>& keys)
{
    std::string text;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        if (index > 0)
            text += ' ';
        text += keys[index];
    }
    return text;
}

std::vector<std::string> ContextRecord::issueKeysFromText(std::string_view text)
{
    std::vector<std::string> keys;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view piece = text.substr(0, space);
        if (!piece.empty())
            keys.emplace_back(piece);
        if (space == std::string_view::npos)
            break;
        text.remove_prefix(space + 1);
    }
    return keys;
}

} // namespace quorvel
