#include "ContextCore/Quick/QuickTrigger.hpp"

#include <algorithm>

#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

namespace quorvel::QuickTrigger {

namespace {

bool watches(std::span<const RuleScreenPart> parts, RuleScreenPart part)
{
    return std::ranges::find(parts, part) != parts.end();
}

void addWord(WordSet& words, std::string_view piece)
{
    if (graphemeCount(piece) > 1)
        words.insert(nfc(piece));
}

} // namespace

bool operator==(const Screen& first, const Screen& second)
{
    return isSameText(first.bundleID, second.bundleID) && isSameText(first.host, second.host)
        && isSameText(first.title, second.title) && first.thumbnail == second.thumbnail;
}

bool isSameText(const std::optional<std::string>& first, const std::optional<std::string>& second)
{
    if (!first || !second)
        return !first && !second;
    return *first == *second || nfc(*first) == nfc(*second);
}

bool isAppBundleID(std::optional<std::string_view> bundleID)
{
    if (!bundleID)
        return false;
    return *bundleID == appBundleID
        || (bundleID->size() > appBundleID.size() && bundleID->starts_with(appBundleID)
            && (*bundleID)[appBundleID.size()] == '.');
}

bool isSameSource(const Screen& first, const Screen& second)
{
    return isSameText(first.bundleID, second.bundleID) && isSameText(first.host, second.host);
}

bool hasChanged(const Screen& from, const Screen& to, std::span<const RuleScreenPart> parts)
{
    if (watches(parts, RuleScreenPart::app) && !isSameText(from.bundleID, to.bundleID))
        return true;
    if (watches(parts, RuleScreenPart::site) && !isSameText(from.host, to.host))
        return true;
    return watches(parts, RuleScreenPart::windowTitle) && !isSameText(from.title, to.title);
}

WordSet words(std::string_view text)
{
    const std::string lower = lowercased(text);
    WordSet result;
    std::size_t pieceStart = 0;
    std::size_t offset = 0;
    while (offset < lower.size()) {
        const std::size_t codePointStart = offset;
        if (isAlphanumeric(nextCodePoint(lower, offset)))
            continue;
        addWord(result, std::string_view(lower).substr(pieceStart, codePointStart - pieceStart));
        pieceStart = offset;
    }
    addWord(result, std::string_view(lower).substr(pieceStart));
    return result;
}

bool isSimilarText(const WordSet& first, const WordSet& second)
{
    if (first.size() < minimumSimilarWords || second.size() < minimumSimilarWords)
        return false;
    std::size_t shared = 0;
    auto a = first.begin();
    auto b = second.begin();
    while (a != first.end() && b != second.end()) {
        if (*a < *b) {
            ++a;
        } else if (*b < *a) {
            ++b;
        } else {
            ++shared;
            ++a;
            ++b;
        }
    }
    const std::size_t unionSize = first.size() + second.size() - shared;
    return static_cast<double>(shared) / static_cast<double>(unionSize) >= 0.5;
}

double holdSeconds(double captureInterval)
{
    return std::max(minimumHoldSeconds, 2 * captureInterval);
}

bool isStale(Date time, std::optional<Date> lastFrame, double seconds)
{
    return lastFrame && time.secondsSince(*lastFrame) > seconds;
}

} // namespace quorvel::QuickTrigger
