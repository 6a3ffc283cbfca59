#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Text/AppStrings.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Records/ContextStatus.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextCore/Text/LocalizedStringMemory.hpp"
#include "ContextCore/Text/LocalizedStrings.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/PluralCategory.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/TestPaths.hpp"

#include <regex>
#include <set>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Resolved = AppLanguage::Resolved;

TEST(AppLanguage, RawValuesAndStoredSettings)
{
    EXPECT_EQ(AppLanguage(AppLanguage::system).rawValue(), "system");
    EXPECT_EQ(AppLanguage::fromRawValue("ko"), AppLanguage(AppLanguage::korean));
    EXPECT_EQ(AppLanguage::fromRawValue("EN"), std::nullopt);
    EXPECT_EQ(AppLanguage::fromSetting(std::nullopt), AppLanguage::system);
    EXPECT_EQ(AppLanguage::fromSetting("en"), AppLanguage::english);
    EXPECT_EQ(AppLanguage::fromSetting("ko"), AppLanguage::korean);
    EXPECT_EQ(AppLanguage::fromSetting("system"), AppLanguage::system);
    EXPECT_EQ(AppLanguage::fromSetting(" ko"), AppLanguage::system);
    EXPECT_EQ(rawValue(Resolved::korean), "ko");
    EXPECT_EQ(fromRawValue<Resolved>("en"), Resolved::english);
}

TEST(AppLanguage, ResolvesTheFirstPreferredLanguageThatIsEnglishOrKorean)
{
    struct Case {
        std::vector<std::string> preferred;
        Resolved expected;
    };
    const Case cases[] = {
        { {}, Resolved::english },
        { { "fr-FR", "de" }, Resolved::english },
        { { "fr-FR", "ko-KR", "en" }, Resolved::korean },
        { { "ko_KR.UTF-8" }, Resolved::korean },
        { { "en-GB", "ko" }, Resolved::english },
        { { "KO" }, Resolved::korean },
        { { "kok", "en_US" }, Resolved::english },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppLanguage::resolve(c.preferred), c.expected) << testing::PrintToString(c.preferred);
        EXPECT_EQ(AppLanguage(AppLanguage::system).resolved(c.preferred), c.expected);
    }
    const std::vector<std::string> korean { "ko" };
    EXPECT_EQ(AppLanguage(AppLanguage::english).resolved(korean), Resolved::english);
}

TEST(AppLanguage, FixedLocalesNamesAndPickerTitles)
{
    EXPECT_EQ(localeIdentifier(Resolved::english), "en_US");
    EXPECT_EQ(localeIdentifier(Resolved::korean), "ko_KR");
    EXPECT_EQ(displayName(Resolved::korean), "한국어");
    EXPECT_FALSE(periodBeforeHour(Resolved::english));
    EXPECT_TRUE(periodBeforeHour(Resolved::korean));

    const std::vector<std::string> preferred { "ko-KR" };
    EXPECT_EQ(AppLanguage(AppLanguage::english).pickerTitle(Resolved::korean, preferred), "English");
    EXPECT_EQ(AppLanguage(AppLanguage::korean).pickerTitle(Resolved::english, preferred), "한국어");
    EXPECT_EQ(AppLanguage(AppLanguage::system).pickerTitle(Resolved::english, preferred), "System (한국어)");
    EXPECT_EQ(AppLanguage(AppLanguage::system).pickerTitle(Resolved::korean, {}), "시스템 (English)");
}

TEST(LocalizedString, ResolvesInTheLocaleAndFillsPlaceholders)
{
    EXPECT_EQ(localizedString("ruleNewName", Resolved::english), "New rule");
    EXPECT_EQ(localizedString("ruleNewName", Resolved::korean), "새 규칙");
    EXPECT_EQ(localizedString(localized::ruleDurationMinutes(5), Resolved::english), "5 min");
    EXPECT_EQ(localizedString(localized::ruleDurationMinutes(10), "ko_KR"), "10분");
    EXPECT_EQ(localizedString(localized::ruleFilterSummaryAfter("Time", "9:00"), Resolved::english), "Time after 9:00");
    EXPECT_EQ(localizedString(localized::flowBarDurationHoursMinutes(2, 5), Resolved::korean), "2시간 5분");
    EXPECT_EQ(title(ContextProductivity::unproductive, Resolved::korean), "비생산적");
    EXPECT_EQ(contextStatusOpenTitle(Resolved::english), "Open");
    EXPECT_EQ(rawValue(ContextStatus::closed), "closed");
    EXPECT_EQ(fromRawValue<ContextProductivity>("productive"), ContextProductivity::productive);
}

TEST(LocalizedString, AKeyWithoutTextGivesTheDefaultValue)
{
    EXPECT_EQ(localizedString("noSuchKey", Resolved::english), "noSuchKey");
    EXPECT_EQ(localizedString(
                  LocalizedStringResource("noSuchKey", { std::int64_t { 3 }, std::string("x") }), Resolved::korean),
        "3 x");
    EXPECT_EQ(localizedString(LocalizedStringResource("ruleNewName"), "fr_FR"), "ruleNewName");
    EXPECT_EQ(
        localizedString(LocalizedStringResource("ruleNewName", {}, "NoSuchTable"), Resolved::english), "ruleNewName");
}

TEST(LocalizedString, FormatsPlaceholders)
{
    using Arguments = std::vector<LocalizedStringResource::Argument>;
    struct Case {
        const char* format;
        Arguments arguments;
        const char* expected;
    };
    const Case cases[] = {
        { "%@ and %@", { std::string("a"), std::string("b") }, "a and b" },
        { "%2$@ before %1$@", { std::string("a"), std::string("b") }, "b before a" },
        { "%lld h %lld min", { std::int64_t { 1 }, std::int64_t { -5 } }, "1 h -5 min" },
        { "%1$lld%%", { std::int64_t { 40 } }, "40%" },
        { "%d, %ld", { std::int64_t { 7 }, std::int64_t { 8 } }, "7, 8" },
        { "missing %@ %@", { std::string("one") }, "missing one %@" },
        { "%3$@ %x %", { std::string("a") }, "%3$@ %x %" },
        { "%@ 이후", { std::string("9:00") }, "9:00 이후" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatLocalizedText(c.format, c.arguments), c.expected) << c.format;
}

TEST(LocalizedStringMemory, KeepsOneEntryPerArgumentValueAndEmptiesWhenFull)
{
    int resolutions = 0;
    LocalizedStringMemory memory([&](const LocalizedStringResource& resource, std::string_view locale) {
        ++resolutions;
        return resource.defaultValue() + "@" + std::string(locale);
    });
    EXPECT_EQ(memory.string(localized::ruleDurationMinutes(1), "en_US"), "1@en_US");
    EXPECT_EQ(memory.string(localized::ruleDurationMinutes(1), "en_US"), "1@en_US");
    EXPECT_EQ(memory.string(localized::ruleDurationMinutes(2), "en_US"), "2@en_US");
    EXPECT_EQ(memory.string(localized::ruleDurationMinutes(1), "ko_KR"), "1@ko_KR");
    EXPECT_EQ(resolutions, 3);
    EXPECT_EQ(memory.count(), 3u);

    for (std::int64_t minutes = 3; memory.count() < LocalizedStringMemory::limit; ++minutes)
        memory.string(localized::ruleDurationMinutes(minutes), "en_US");
    resolutions = 0;
    memory.string(LocalizedStringResource("another"), "en_US");
    EXPECT_EQ(memory.count(), 1u);
    memory.string(localized::ruleDurationMinutes(1), "en_US");
    EXPECT_EQ(resolutions, 2);
}

Json stringTable(const char* language)
{
    return parseJson(test::contentsOf(test::sourcePath("share/Localizable/").string() + language + ".json"));
}

// A Korean particle written in both its forms, as "은(는)", for the reader to pick.
const std::regex& eitherFormParticle()
{
    static const std::regex particle(R"(은\(는\)|는\(은\)|이\(가\)|가\(이\)|을\(를\)|를\(을\)|와\(과\)|과\(와\)|\(으\)로|\(이\))");
    return particle;
}

// A table's text, or each of its forms for a text that counts.
std::vector<std::string> formsOf(const Json& value)
{
    if (value.is_string())
        return { value.get<std::string>() };
    std::vector<std::string> texts;
    for (const auto& [category, form] : value.items())
        texts.push_back(form.get<std::string>());
    return texts;
}

// Both tables hold the same keys, one per line in sorted order, and every text takes the same
// placeholders in both languages.
TEST(StringTables, EnglishAndKoreanHoldTheSameKeys)
{
    const Json english = stringTable("en");
    const Json korean = stringTable("ko");
    ASSERT_TRUE(english.is_object());
    std::vector<std::string> englishKeys;
    std::vector<std::string> koreanKeys;
    for (const auto& [key, value] : english.items())
        englishKeys.push_back(key);
    for (const auto& [key, value] : korean.items())
        koreanKeys.push_back(key);
    EXPECT_EQ(englishKeys, koreanKeys);
    const auto placeholders = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t position = text.find('%'); position != std::string::npos;
             position = text.find('%', position + 1))
            count += text.compare(position, 2, "%%") != 0;
        return count;
    };
    // A text with forms holds "other" and takes the same placeholders in each form.
    const auto forms = [](const Json& value) {
        EXPECT_TRUE(value.is_string() || (value.is_object() && value.contains("other")));
        return formsOf(value);
    };
    for (const auto& [key, value] : english.items()) {
        if (!korean.contains(key))
            continue;
        const auto koreanTexts = forms(korean[key]);
        ASSERT_FALSE(koreanTexts.empty()) << key;
        for (const auto& text : forms(value))
            EXPECT_EQ(placeholders(text), placeholders(koreanTexts.front())) << key;
    }
}

// Korean names each of the three things the app is about with one word in every text of both
// programs: a context is 맥락, flow 몰입 and recording 기록. Each text whose English names one
// says its word, and no text uses another word for it.
TEST(StringTables, KoreanNamesContextFlowAndRecordingWithOneWordEach)
{
    const Json english = stringTable("en");
    const Json korean = stringTable("ko");
    const struct {
        std::regex english;
        std::string word;
        std::vector<std::string> others;
    } things[] = {
        { std::regex(R"(\bcontexts?\b)", std::regex::icase), "맥락", { "컨텍스트", "콘텍스트", "문맥" } },
        { std::regex(R"(\bflow\b)", std::regex::icase), "몰입", { "플로우", "흐름" } },
        { std::regex(R"(\brecord(s|ed|ing)?\b)", std::regex::icase), "기록", { "녹화", "레코딩" } },
    };
    std::size_t named = 0;
    for (const auto& thing : things) {
        for (const auto& [key, value] : english.items()) {
            const auto texts = formsOf(value);
            if (std::ranges::none_of(texts, [&](const std::string& text) { return std::regex_search(text, thing.english); }))
                continue;
            ++named;
            for (const auto& text : formsOf(korean.at(key)))
                EXPECT_NE(text.find(thing.word), std::string::npos) << key << ": " << text << " (" << thing.word << ")";
        }
        for (const auto& [key, value] : korean.items()) {
            for (const auto& text : formsOf(value)) {
                for (const auto& other : thing.others)
                    EXPECT_EQ(text.find(other), std::string::npos) << key << ": " << text << " (" << thing.word << ")";
            }
        }
    }
    EXPECT_GT(named, 100u); // the English texts were found and read
}

// A Korean particle that takes either form, as "은(는)", stands only right after a placeholder whose
// text can end either way (a name the user gave, a file). After a fixed word it is written as the
// word takes it: after the app's name, which the texts below take as their placeholder, and after
// a version, which is followed by its own word.
TEST(StringTables, KoreanWritesTheParticleAFixedWordTakes)
{
    const std::regex& eitherForm = eitherFormParticle();
    const std::regex afterPlaceholder(R"(%(\d+\$)?@(”)?$)");
    const std::set<std::string> namingTheApp { "onboardingScreenRecordingNote", "permissionScreenWayland",
        "quitAlertTitle", "quitAlertMessage", "updateOfferMessage", "updateUpToDateMessage" };
    const Json korean = stringTable("ko");
    std::size_t found = 0;
    for (const auto& [key, value] : korean.items()) {
        for (const auto& text : formsOf(value)) {
            for (auto match = std::sregex_iterator(text.begin(), text.end(), eitherForm); match != std::sregex_iterator();
                 ++match) {
                ++found;
                const std::string before = text.substr(0, static_cast<std::size_t>(match->position()));
                EXPECT_TRUE(std::regex_search(before, afterPlaceholder)) << key << ": " << text;
                EXPECT_FALSE(namingTheApp.contains(key)) << key << ": " << text;
            }
        }
    }
    EXPECT_GT(found, 0u); // the names the user gives keep theirs
}

// The alert of data that could not be read names files by their paths, which end in any letter:
// its Korean sentences name each where the particle after it fits (after a word, not the path),
// and its reasons are the user's words, one sentence for each kind of store failure.
TEST(StringTables, TheUnreadableDataAlertLeavesKoreanNoParticleToPickAndSaysWhyInWords)
{
    const Json korean = stringTable("ko");
    std::size_t texts = 0;
    for (const auto& [key, value] : korean.items()) {
        if (key.rfind("unreadable", 0) != 0)
            continue;
        ++texts;
        for (const auto& text : formsOf(value))
            EXPECT_FALSE(std::regex_search(text, eitherFormParticle())) << key << ": " << text;
    }
    EXPECT_GE(texts, 11u);
    for (const char* language : { "en", "ko" }) {
        const Json table = stringTable(language);
        for (const char* reason : { "unreadableStoreNotAStore", "unreadableStoreNoPermission", "unreadableStoreMissing",
                 "unreadableStoreBusy", "unreadableStoreDiskFull", "unreadableStoreOther" }) {
            ASSERT_TRUE(table.contains(reason)) << language << ": " << reason;
            const std::string text = table.at(reason).get<std::string>();
            EXPECT_EQ(text.back(), '.') << language << ": " << reason << " is no sentence";
            EXPECT_EQ(text.find('%'), std::string::npos) << language << ": " << reason;
        }
    }
}

// A text that counts takes the form of its first number in the language's plural rules.
TEST(StringTables, ACountedTextTakesTheFormOfItsCount)
{
    EXPECT_EQ(localizedString(localized::projectDeleteAlertMessage(1), Resolved::english),
        "1 context belongs to this project. It stays, but loses its project.");
    EXPECT_EQ(localizedString(localized::projectDeleteAlertMessage(3), Resolved::english),
        "3 contexts belong to this project. They stay, but lose their project.");
    EXPECT_EQ(localizedString(localized::projectDeleteAlertMessage(0), Resolved::english),
        "0 contexts belong to this project. They stay, but lose their project.");
    EXPECT_EQ(localizedString(localized::projectDeleteAlertMessage(1), Resolved::korean),
        "이 프로젝트에 속한 맥락이 1개 있습니다. 맥락은 남지만 프로젝트가 해제됩니다.");
    EXPECT_EQ(pluralCategory("en_US", 1), "one");
    EXPECT_EQ(pluralCategory("en_US", 21), "other");
    EXPECT_EQ(pluralCategory("ko_KR", 1), "other");
    EXPECT_EQ(pluralCategory("fr_FR", 0), "one"); // another language's own rules
}

} // namespace
} // namespace quorvel
