#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel {

class UserDefaults;

// Window sizes and positions kept in settings as one text of two numbers, "420.0,300.0": each
// number in its shortest text that reads back to the same double, whole values with one
// fractional digit, joined by a comma.
namespace NumberPair {

using Value = std::pair<double, double>;

std::string text(double first, double second);
// The two numbers of a text split at its commas; empty pieces and pieces that are not numbers
// are skipped, and anything but exactly two numbers left is no pair.
std::optional<Value> parse(std::string_view text);

// Stores the pair under the key, unless the same text is already stored there: an unchanged
// pair writes nothing and announces no change. Throws SettingsError when the write fails.
void set(UserDefaults& defaults, std::string_view key, double first, double second);
// The pair stored under the key; none when the key holds no text or not exactly two numbers.
std::optional<Value> get(const UserDefaults& defaults, std::string_view key);

} // namespace NumberPair

} // namespace quorvel
