#include "ContextCore/Rules/RuleSnapshot.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "ContextCore/Rules/RuleDefaultPrompts.hpp"
#include "Foundation/Hashing.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/RawValueJson.hpp"

namespace quorvel {

namespace {

constexpr std::size_t identifierLength = 12;
constexpr std::string_view fileExtension = ".json";

bool isDigits(std::string_view text)
{
    return !text.empty()
        && std::ranges::all_of(text, [](char character) { return character >= '0' && character <= '9'; });
}

int number(std::string_view digits)
{
    int value = 0;
    for (const char digit : digits)
        value = value * 10 + (digit - '0');
    return value;
}

// Whole seconds since 1970 from UTC fields; none for fields out of range.
std::optional<Date> utcDate(int year, int month, int day, int hour, int minute, int second)
{
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const std::time_t seconds = ::timegm(&fields);
    // A day beyond the month's end would roll over into the next month.
    if (fields.tm_mday != day || fields.tm_mon != month - 1)
        return std::nullopt;
    return Date(static_cast<double>(seconds));
}

std::tm utcFields(Date date)
{
    const auto seconds = static_cast<std::time_t>(std::floor(date.secondsSince1970()));
    std::tm fields {};
    ::gmtime_r(&seconds, &fields);
    return fields;
}

std::string isoText(Date date)
{
    const std::tm fields = utcFields(date);
    char text[80]; // room for any value the fields can hold
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", fields.tm_year + 1900, fields.tm_mon + 1,
        fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

// "2025-01-31T09:30:00Z" only.
std::optional<Date> isoDate(std::string_view text)
{
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':'
        || text[19] != 'Z')
        return std::nullopt;
    const auto part = [&text](std::size_t offset, std::size_t length) { return text.substr(offset, length); };
    for (const auto& [offset, length] : { std::pair { 0, 4 }, { 5, 2 }, { 8, 2 }, { 11, 2 }, { 14, 2 }, { 17, 2 } }) {
        if (!isDigits(part(offset, length)))
            return std::nullopt;
    }
    return utcDate(number(part(0, 4)), number(part(5, 2)), number(part(8, 2)), number(part(11, 2)), number(part(14, 2)),
        number(part(17, 2)));
}

Json ruleJson(const RuleSnapshot::Rule& rule)
{
    Json json = rule.contextRule().json();
    if (rule.model)
        json["model"] = *rule.model;
    if (rule.effort)
        json["effort"] = *rule.effort;
    return json;
}

} // namespace

ContextRule RuleSnapshot::Rule::contextRule() const
{
    return { id, name, isOn, triggers, hold, rest, prompt };
}

RuleSnapshot::RuleSnapshot(std::span<const ContextRule> contextRules, const std::map<std::string, Model>& models,
    AppLanguage::Resolved resolvedLanguage, std::string version, Date at)
    : id(identifier(contextRules))
    , savedAt(at.flooredToSecond())
    , appVersion(std::move(version))
    , language(resolvedLanguage == AppLanguage::Resolved::korean ? "Korean" : "English")
{
    for (const ContextRule& rule : contextRules) {
        Rule snapshotRule { rule.id, rule.name, rule.isOn, rule.triggers, rule.hold, rule.rest, rule.prompt, {}, {} };
        if (const auto model = models.find(rule.id); model != models.end()) {
            snapshotRule.model = model->second.model;
            snapshotRule.effort = model->second.effort;
        }
        rules.push_back(std::move(snapshotRule));
    }
}

std::string RuleSnapshot::identifier(std::span<const ContextRule> rules)
{
    std::string encoded;
    try {
        Json array = Json::array();
        for (const ContextRule& rule : rules)
            array.push_back(rule.json());
        encoded = canonicalJson(array);
    } catch (const JsonError&) {
        encoded.clear();
    }
    return hexString(sha256(byteView(encoded))).substr(0, identifierLength);
}

RuleSnapshot RuleSnapshot::previousDefaults(AppLanguage::Resolved language, std::string appVersion, Date at)
{
    std::vector<ContextRule> rules;
    for (const BuiltInRule builtIn : allCases<BuiltInRule>()) {
        ContextRule rule = ContextRule::builtIn(builtIn, language, true);
        if (builtIn == BuiltInRule::quick)
            rule.prompt = RuleDefaultPrompts::screenPrompt(language);
        rules.push_back(std::move(rule));
    }
    return RuleSnapshot(rules, {}, language, std::move(appVersion), at);
}

std::string RuleSnapshot::fileName() const
{
    const std::tm fields = utcFields(savedAt);
    char time[80]; // room for any value the fields can hold
    std::snprintf(time, sizeof time, "%04d%02d%02d-%02d%02d%02d-", fields.tm_year + 1900, fields.tm_mon + 1,
        fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return time + id + std::string(fileExtension);
}

std::optional<std::string> RuleSnapshot::identifierFromFileName(std::string_view name)
{
    if (!name.ends_with(fileExtension))
        return std::nullopt;
    name.remove_suffix(fileExtension.size());
    std::vector<std::string_view> pieces;
    while (!name.empty()) {
        const auto hyphen = name.find('-');
        const auto piece = name.substr(0, hyphen);
        if (!piece.empty())
            pieces.push_back(piece);
        if (hyphen == std::string_view::npos)
            break;
        name.remove_prefix(hyphen + 1);
    }
    if (pieces.size() != 3)
        return std::nullopt;
    return std::string(pieces[2]);
}

std::optional<Date> RuleSnapshot::timeFromFileName(std::string_view name)
{
    if (name.size() < 15 || name[8] != '-')
        return std::nullopt;
    const auto date = name.substr(0, 8);
    const auto time = name.substr(9, 6);
    if (!isDigits(date) || !isDigits(time))
        return std::nullopt;
    return utcDate(number(date.substr(0, 4)), number(date.substr(4, 2)), number(date.substr(6, 2)),
        number(time.substr(0, 2)), number(time.substr(2, 2)), number(time.substr(4, 2)));
}

std::string RuleSnapshot::encoded() const
{
    Json ruleList = Json::array();
    for (const Rule& rule : rules)
        ruleList.push_back(ruleJson(rule));
    const Json json {
        { "id", id },
        { "savedAt", isoText(savedAt) },
        { "appVersion", appVersion },
        { "language", language },
        { "rules", std::move(ruleList) },
    };
    return canonicalJson(json, JsonStyle::pretty);
}

std::optional<RuleSnapshot> RuleSnapshot::decode(std::string_view data)
{
    try {
        const Json json = parseJson(data);
        const JsonObjectReader reader(json, "snapshot");
        RuleSnapshot snapshot;
        snapshot.id = reader.string("id");
        const auto savedAt = isoDate(reader.string("savedAt"));
        if (!savedAt)
            return std::nullopt;
        snapshot.savedAt = *savedAt;
        snapshot.appVersion = reader.string("appVersion");
        snapshot.language = reader.string("language");
        const Json& rules = reader.array("rules");
        for (std::size_t index = 0; index < rules.size(); ++index) {
            const std::string path = "snapshot.rules[" + std::to_string(index) + "]";
            const ContextRule rule = ContextRule::fromJson(rules[index], path);
            const JsonObjectReader ruleReader(rules[index], path);
            snapshot.rules.push_back({ rule.id, rule.name, rule.isOn, rule.triggers, rule.hold, rule.rest, rule.prompt,
                ruleReader.optionalString("model"), ruleReader.optionalString("effort") });
        }
        return snapshot;
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

RuleSnapshot::Restored RuleSnapshot::restored(AppLanguage::Resolved resolvedLanguage) const
{
    Restored result;
    for (const Rule& snapshotRule : rules) {
        const ContextRule rule = snapshotRule.contextRule();
        const auto builtIn = rule.builtIn();
        if (!builtIn) {
            result.settings.custom.push_back(rule);
            continue;
        }
        if (*builtIn == BuiltInRule::quick)
            result.quickIsOn = rule.isOn;
        result.settings.save(rule, resolvedLanguage);
    }
    return result;
}

} // namespace quorvel
