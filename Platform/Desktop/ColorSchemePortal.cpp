#include "Platform/Desktop/ColorSchemePortal.hpp"

#include <cstdint>

namespace quorvel {

namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
constexpr const char* colorSchemeKey = "color-scheme";

DBusConnection::Arguments colorSchemeArguments()
{
    return [](DBusMessageWriter& writer) {
        writer.appendString(appearanceNamespace);
        writer.appendString(colorSchemeKey);
    };
}

} // namespace

ColorSchemePortal::ColorSchemePortal(std::shared_ptr<DBusConnection> bus)
    : bus_(std::move(bus))
{
}

std::optional<SystemColorScheme> ColorSchemePortal::scheme(const DBusValue& value)
{
    std::int64_t number = 0;
    if (const auto* unsignedValue = std::get_if<std::uint64_t>(&value))
        number = static_cast<std::int64_t>(*unsignedValue);
    else if (const auto* signedValue = std::get_if<std::int64_t>(&value))
        number = *signedValue;
    else
        return std::nullopt;
    switch (number) {
    case 1:
        return SystemColorScheme::preferDark;
    case 2:
        return SystemColorScheme::preferLight;
    default:
        return SystemColorScheme::noPreference;
    }
}

boost::asio::awaitable<std::optional<SystemColorScheme>> ColorSchemePortal::read()
{
    const auto decode = [](DBusMessageReader& reader) { return scheme(reader.readVariant()); };
    // ReadOne (version 2 of the interface) answers the value itself; older portals only have
    // Read, which wraps it in one more variant.
    for (const char* member : { "ReadOne", "Read" }) {
        // Named before the co_await: GCC 12 mishandles temporaries inside one.
        DBusConnection::Method method { portalName, portalPath, settingsInterface, member };
        auto reply = bus_->call<std::optional<SystemColorScheme>>(std::move(method), colorSchemeArguments(), decode);
        try {
            co_return co_await std::move(reply);
        } catch (const DBusError&) {
        }
    }
    co_return std::nullopt;
}

DBusMatch ColorSchemePortal::observe(Handler handler)
{
    const std::string rule = dbusMatchRule({ { "type", "signal" }, { "interface", settingsInterface },
        { "member", "SettingChanged" }, { "path", portalPath }, { "arg0", appearanceNamespace }, { "arg1", colorSchemeKey } });
    return bus_->addMatch(rule, [handler = std::move(handler)](DBusMessageReader& message) {
        message.readString();
        message.readString();
        if (const auto value = scheme(message.readVariant()))
            handler(*value);
    });
}

} // namespace quorvel
