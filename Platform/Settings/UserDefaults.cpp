#include "Platform/Settings/UserDefaults.hpp"

#include "Platform/Bundle.hpp"
#include "Platform/Settings/SettingsFolder.hpp"

#include <algorithm>

namespace quorvel {
namespace fs = std::filesystem;
namespace {

std::mutex standardMutex;
std::shared_ptr<UserDefaults> standardDefaults; // guarded by standardMutex

std::string standardDomainName()
{
    if (const auto bundle = Bundle::main())
        return bundle->identifier();
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string("quorvel") : executable.filename().string();
}

} // namespace

UserDefaults::UserDefaults(std::shared_ptr<SettingsFolder> folder, std::string_view domainName)
    : folder_(std::move(folder)), own_(folder_->domain(domainName))
{
}

std::shared_ptr<UserDefaults> UserDefaults::standard()
{
    std::lock_guard lock(standardMutex);
    if (!standardDefaults)
        standardDefaults = std::make_shared<UserDefaults>(SettingsFolder::standard(), standardDomainName());
    return standardDefaults;
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults)
{
    std::lock_guard lock(standardMutex);
    standardDefaults = std::move(defaults);
}

std::shared_ptr<UserDefaults> UserDefaults::suite(std::string_view name)
{
    if (!SettingsDomain::isValidName(name))
        return nullptr;
    return std::make_shared<UserDefaults>(SettingsFolder::standard(), name);
}

const std::string& UserDefaults::domainName() const { return own_->name(); }

void UserDefaults::addSuite(std::string_view name)
{
    auto domain = folder_->domain(name);
    std::lock_guard lock(mutex_);
    if (domain != own_ && std::find(suites_.begin(), suites_.end(), domain) == suites_.end())
        suites_.push_back(std::move(domain));
}

void UserDefaults::removeSuite(std::string_view name)
{
    std::lock_guard lock(mutex_);
    std::erase_if(suites_, [&](const auto& domain) { return domain->name() == name; });
}

void UserDefaults::registerDefaults(const SettingsValue::Dictionary& defaults)
{
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults)
        registered_.insert_or_assign(key, value);
}

std::vector<std::shared_ptr<SettingsDomain>> UserDefaults::searchList() const
{
    std::vector<std::shared_ptr<SettingsDomain>> domains{own_};
    std::lock_guard lock(mutex_);
    domains.insert(domains.end(), suites_.begin(), suites_.end());
    return domains;
}

std::optional<SettingsValue> UserDefaults::object(std::string_view key) const
{
    for (const auto& domain : searchList())
        if (auto value = domain->value(key))
            return value;
    std::lock_guard lock(mutex_);
    if (const auto it = registered_.find(key); it != registered_.end())
        return it->second;
    return std::nullopt;
}

template <class T> std::optional<T> UserDefaults::typed(std::string_view key) const
{
    const auto value = object(key);
    if (!value)
        return std::nullopt;
    if (const T* typedValue = value->getIf<T>())
        return *typedValue;
    return std::nullopt;
}

bool UserDefaults::boolean(std::string_view key) const
{
    const auto value = object(key);
    return value && value->boolValue();
}

std::int64_t UserDefaults::integer(std::string_view key) const
{
    const auto value = object(key);
    return value ? value->integerValue() : 0;
}

double UserDefaults::number(std::string_view key) const
{
    const auto value = object(key);
    return value ? value->doubleValue() : 0;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const { return typed<std::string>(key); }
std::optional<Bytes> UserDefaults::data(std::string_view key) const { return typed<Bytes>(key); }
std::optional<Date> UserDefaults::date(std::string_view key) const { return typed<Date>(key); }
std::optional<SettingsValue::Array> UserDefaults::array(std::string_view key) const
{
    return typed<SettingsValue::Array>(key);
}

std::optional<SettingsValue::Dictionary> UserDefaults::dictionary(std::string_view key) const
{
    return typed<SettingsValue::Dictionary>(key);
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(std::string_view key) const
{
    const auto value = object(key);
    return value ? value->stringArray() : std::nullopt;
}

SettingsValue::Dictionary UserDefaults::dictionaryRepresentation() const
{
    const auto domains = searchList();
    SettingsValue::Dictionary representation;
    {
        std::lock_guard lock(mutex_);
        representation = registered_;
    }
    // From the last place searched to the first, so that earlier places win.
    for (auto domain = domains.rbegin(); domain != domains.rend(); ++domain)
        for (const auto& [key, value] : *(*domain)->values())
            representation.insert_or_assign(key, value);
    return representation;
}

void UserDefaults::set(std::string_view key, const SettingsValue& value) { own_->set(key, value); }

void UserDefaults::removeObject(std::string_view key) { own_->remove(key); }

bool UserDefaults::synchronize()
{
    bool changed = false;
    for (const auto& domain : searchList())
        changed = domain->synchronize() || changed;
    return changed;
}

} // namespace quorvel
