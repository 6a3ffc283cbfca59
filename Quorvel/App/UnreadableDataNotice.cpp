#include "Quorvel/App/UnreadableDataNotice.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Settings/SettingsDomain.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

namespace {

// The key of the sentence that says why the store would not open.
const char* storeReasonKey(StoreFailure::Kind kind)
{
    switch (kind) {
    case StoreFailure::Kind::notAStore:
        return "unreadableStoreNotAStore";
    case StoreFailure::Kind::noPermission:
        return "unreadableStoreNoPermission";
    case StoreFailure::Kind::missing:
        return "unreadableStoreMissing";
    case StoreFailure::Kind::busy:
        return "unreadableStoreBusy";
    case StoreFailure::Kind::diskFull:
        return "unreadableStoreDiskFull";
    case StoreFailure::Kind::other:
        break;
    }
    return "unreadableStoreOther";
}

} // namespace

UnreadableDataNotice UnreadableDataNotice::find(
    const UserDefaults& standard, const std::filesystem::path& storeFile, const std::optional<StoreFailure>& storeFailure)
{
    UnreadableDataNotice notice;
    for (const auto& domain : standard.searchList()) {
        try {
            if (auto aside = domain->keepUnreadableFileAside()) {
                notice.settings.push_back(
                    { domain->file(), std::move(aside->reason), std::move(aside->copy), aside->tooLarge });
                continue;
            }
        } catch (const SettingsError& error) {
            Log("settings").error(std::string("An unreadable settings file stays where it is: ") + error.what());
        }
        if (auto reason = domain->unreadableReason())
            notice.settings.push_back({ domain->file(), std::move(*reason), std::nullopt });
    }
    if (storeFailure)
        notice.store = StoreFile { storeFile, storeFailure->kind };
    return notice;
}

std::string UnreadableDataNotice::title(AppLanguage::Resolved language) const
{
    return localizedString("unreadableDataTitle", language);
}

std::vector<std::string> UnreadableDataNotice::paragraphs(AppLanguage::Resolved language) const
{
    std::vector<std::string> texts;
    for (const auto& unreadable : settings) {
        const std::string file = unreadable.file.string();
        // A file that does not parse: where its copy is matters to the user, the parser's words
        // are for the log; one too large to read says so. A file that cannot be opened at all: why.
        if (unreadable.copy && unreadable.tooLarge) {
            texts.push_back(localizedString(LocalizedStringResource("unreadableSettingsTooLargeKeptAside",
                                                { file, std::to_string(SettingsDomain::maximumFileSize >> 20) + " MB",
                                                    unreadable.copy->string() }),
                language));
        } else if (unreadable.copy) {
            texts.push_back(localizedString(
                LocalizedStringResource("unreadableSettingsKeptAside", { file, unreadable.copy->string() }), language));
        } else {
            texts.push_back(
                localizedString(LocalizedStringResource("unreadableSettings", { file, unreadable.reason }), language));
        }
    }
    if (store)
        texts.push_back(localizedString(LocalizedStringResource("unreadableStore",
                                            { store->file.string(), localizedString(storeReasonKey(store->reason), language) }),
            language));
    return texts;
}

} // namespace quorvel
