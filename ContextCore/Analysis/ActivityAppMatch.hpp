#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel::ActivityAppMatch {

// Finds which of the apps recorded during an activity its model-written text names. An app
// counts as named where its name, or one of its words of three or more characters followed by
// any further words of the name, stands as a word at the text's start or after a comma, an
// opening parenthesis, a slash or a middle dot, and no ASCII letter or digit follows. Positions
// and lengths count characters (grapheme clusters).

struct App {
    std::int64_t id = 0;
    std::string name;
    int frameCount = 0; // the activity's frames that show the app
    int firstIndex = 0; // position of the first of them in the activity's frame list

    friend bool operator==(const App&, const App&) = default;
};

struct Match {
    bool partial = false; // only a word of the name (and the words after it) was found
    int position = 0;
    int length = 0;

    friend bool operator==(const Match&, const Match&) = default;
};

// The id of the app named earliest (then longest, whole before partial, more frames, earlier
// first frame, earlier in the list); none when the text names none.
std::optional<std::int64_t> bestApp(std::string_view text, std::span<const App> apps);

// `bestApp`, or else the app with the most frames (then the earlier first frame, then the earlier
// in the list); none only for an empty list.
std::optional<std::int64_t> appID(std::string_view text, std::span<const App> apps);

// Where the app name (without parenthesized parts, trimmed, lowercased) stands in the already
// lowercased text.
std::optional<Match> match(std::string_view name, std::string_view lowercasedText);

// The first place where `needle` stands in `text` as a word in the sense above, in characters.
// Canonically equivalent spellings match.
std::optional<int> wordPosition(std::string_view needle, std::string_view text);

} // namespace quorvel::ActivityAppMatch
