#include "Quorvel/Timetable/CalendarAccessForm.hpp"

#include <algorithm>
#include <filesystem>

namespace quorvel {

bool CalendarAccessForm::addPath(std::string path)
{
    if (path.empty() || !std::filesystem::path(path).is_absolute()
        || std::find(paths_.begin(), paths_.end(), path) != paths_.end())
        return false;
    paths_.push_back(std::move(path));
    return true;
}

void CalendarAccessForm::select(std::optional<std::size_t> index)
{
    selected_ = index && *index < paths_.size() ? index : std::nullopt;
}

void CalendarAccessForm::removeSelected()
{
    if (!selected_)
        return;
    paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(*selected_));
    selected_.reset();
}

std::vector<std::string> CalendarAccessForm::addresses() const
{
    constexpr std::string_view separators = ",; \t\r\n";
    constexpr std::string_view mailto = "mailto:";
    std::vector<std::string> result;
    std::string_view rest = addressText_;
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(separators);
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        std::string_view word = rest.substr(0, rest.find_first_of(separators));
        rest.remove_prefix(word.size());
        if (word.size() >= mailto.size()
            && std::equal(mailto.begin(), mailto.end(), word.begin(),
                [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); }))
            word.remove_prefix(mailto.size());
        if (word.find('@') == std::string_view::npos)
            continue;
        std::string address(word);
        if (std::find(result.begin(), result.end(), address) == result.end())
            result.push_back(std::move(address));
    }
    return result;
}

std::optional<CalendarConsent> CalendarAccessForm::allow() const
{
    if (!canAllow())
        return std::nullopt;
    return CalendarConsent { CalendarConsent::Status::granted, paths_, addresses() };
}

CalendarConsent CalendarAccessForm::decline()
{
    return CalendarConsent { CalendarConsent::Status::denied, {}, {} };
}

} // namespace quorvel
