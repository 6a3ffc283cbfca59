#include "Platform/Settings/NumberPair.hpp"

#include <charconv>
#include <vector>

#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel::NumberPair {

namespace {

std::string numberText(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    if (text.find_first_of(".eEn") == std::string::npos) // whole values keep one fractional digit
        text += ".0";
    return text;
}

std::optional<double> number(std::string_view piece)
{
    if (piece.starts_with('+'))
        piece.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string text(double first, double second)
{
    return numberText(first) + "," + numberText(second);
}

std::optional<Value> parse(std::string_view text)
{
    std::vector<double> numbers;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        if (!piece.empty()) {
            if (const auto value = number(piece))
                numbers.push_back(*value);
        }
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    return Value(numbers[0], numbers[1]);
}

void set(UserDefaults& defaults, std::string_view key, double first, double second)
{
    std::string value = text(first, second);
    if (defaults.string(key) == value)
        return;
    defaults.set(key, std::move(value));
}

std::optional<Value> get(const UserDefaults& defaults, std::string_view key)
{
    const auto stored = defaults.string(key);
    return stored ? parse(*stored) : std::nullopt;
}

} // namespace quorvel::NumberPair
