#pragma once

#include <array>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "ContextCore/Rules/RuleTrigger.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"

// The small tests that decide whether a newly recorded screen is a new situation worth judging,
// and the system's own bundle identifier, whose windows are never recorded or judged.
namespace quorvel::QuickTrigger {

// One recorded screen as the triggers compare it.
struct Screen {
    std::optional<std::string> bundleID; // of the frontmost app
    std::optional<std::string> host; // of the page, when the front window is a browser
    std::optional<std::string> title; // of the front window
    // A small gray picture, one byte per pixel, row by row: 64 pixels wide, so thumbnails of one
    // display have equal length.
    Bytes thumbnail;

    // Texts compare up to canonical equivalence, thumbnails byte by byte.
    friend bool operator==(const Screen&, const Screen&);
};

// The words of a screen text, lower-cased and in Normalization Form C.
using WordSet = std::set<std::string, std::less<>>;

inline constexpr std::string_view appBundleID = "co.brenlow.quorvel";
// The parts the built-in screen rule watches.
inline constexpr std::array defaultParts { RuleScreenPart::app, RuleScreenPart::site, RuleScreenPart::content };
inline constexpr double minimumHoldSeconds = 60;
// Text sets smaller than this never count as similar.
inline constexpr std::size_t minimumSimilarWords = 10;

// Two optional texts: both absent, or both present and canonically equivalent.
bool isSameText(const std::optional<std::string>& first, const std::optional<std::string>& second);

// The base identifier itself or the base followed by a dot and a suffix (the helper, the MCP
// server).
bool isAppBundleID(std::optional<std::string_view> bundleID);

// Same app and same host; title and picture do not count.
bool isSameSource(const Screen& first, const Screen& second);

// Whether the app, the site or the window title changed, as far as `parts` watches them.
// `content` never counts here: the queue compares pictures and texts itself.
bool hasChanged(const Screen& from, const Screen& to, std::span<const RuleScreenPart> parts);

// The lower-cased text split at every code point outside the letter, mark and number
// categories, keeping the pieces of two characters or more.
WordSet words(std::string_view text);

// Both sets have at least ten words and share at least half of their union.
bool isSimilarText(const WordSet& first, const WordSet& second);

// How long a held frame waits for the next one: max(60, 2 × the capture interval) seconds.
double holdSeconds(double captureInterval);

// The previous frame is known and lies more than `seconds` before `time`.
bool isStale(Date time, std::optional<Date> lastFrame, double seconds);

} // namespace quorvel::QuickTrigger
