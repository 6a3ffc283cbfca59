#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Settings/SettingsDomain.hpp"
#include "Platform/Settings/SettingsValue.hpp"

namespace quorvel {

class SettingsFolder;

// The settings a program reads and writes: its own domain first, then the peer suites added to
// its search list, then the defaults registered in memory. Writes and removals go to the own
// domain only, so an own value shadows a peer's value of the same key and removing it shows the
// peer's again. Every successful write posts didChangeNotification on the folder's notification
// center, and so does another process's change of any domain on the search list, with
// otherProcessObject as its object. Safe to use from several threads.
//
// Callers' tests build one over a temporary SettingsFolder.
class UserDefaults {
public:
    static constexpr const char* didChangeNotification = SettingsDomain::didChangeNotification;
    static constexpr const char* otherProcessObject = SettingsDomain::otherProcessObject;

    // Throws SettingsError when the name cannot name a settings domain.
    UserDefaults(std::shared_ptr<SettingsFolder> folder, std::string_view domainName);

    // The program's standard settings: the domain named by the main bundle's identifier (the
    // program's file name outside a bundle) in SettingsFolder::standard(), unless setStandard
    // put another in place.
    static std::shared_ptr<UserDefaults> standard();
    static void setStandard(std::shared_ptr<UserDefaults> defaults);
    // The settings of the suite of that name in SettingsFolder::standard(); nothing when the name
    // cannot name a settings domain.
    static std::shared_ptr<UserDefaults> suite(std::string_view name);

    const std::string& domainName() const;
    // The settings folder whose domains this reads.
    const std::shared_ptr<SettingsFolder>& folder() const { return folder_; }

    // Search list. Adding the own domain or a suite already listed changes nothing. addSuite
    // throws SettingsError when the name cannot name a settings domain.
    void addSuite(std::string_view name);
    void removeSuite(std::string_view name);
    // Defaults for keys that no domain holds; later registrations replace earlier ones per key.
    void registerDefaults(const SettingsValue::Dictionary& defaults);

    // The value as stored, of whatever kind; nothing when no domain holds the key.
    std::optional<SettingsValue> object(std::string_view key) const;
    // Converted as SettingsValue::boolValue, integerValue and doubleValue; false or 0 when absent.
    bool boolean(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    double number(std::string_view key) const;
    // The value when it has that kind; nothing when absent or of another kind (a number is not a
    // text, an array holding anything but texts is not a string array).
    std::optional<std::string> string(std::string_view key) const;
    std::optional<Bytes> data(std::string_view key) const;
    std::optional<Date> date(std::string_view key) const;
    std::optional<SettingsValue::Array> array(std::string_view key) const;
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;
    std::optional<SettingsValue::Dictionary> dictionary(std::string_view key) const;
    // Every key the search list sees, with the value a lookup would give.
    SettingsValue::Dictionary dictionaryRepresentation() const;

    // Throw SettingsError when the value cannot be stored or the file cannot be written.
    void set(std::string_view key, const SettingsValue& value);
    void removeObject(std::string_view key);

    // Reads every domain on the search list again, posting the change notification for those
    // that changed. Returns whether any did.
    bool synchronize();

    // The domains read: the own one, then the suites in the order they were added.
    std::vector<std::shared_ptr<SettingsDomain>> searchList() const;

private:
    template <class T> std::optional<T> typed(std::string_view key) const;

    const std::shared_ptr<SettingsFolder> folder_;
    const std::shared_ptr<SettingsDomain> own_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SettingsDomain>> suites_; // guarded by mutex_
    SettingsValue::Dictionary registered_;                 // guarded by mutex_
};

} // namespace quorvel
