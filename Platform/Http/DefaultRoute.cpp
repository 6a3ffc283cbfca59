#include "Platform/Http/DefaultRoute.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace quorvel::DefaultRoute {
namespace {

constexpr unsigned long routeIsUp = 0x1; // RTF_UP

bool isUp(const std::string& hexFlags)
{
    try {
        return (std::stoul(hexFlags, nullptr, 16) & routeIsUp) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// "Iface Destination Gateway Flags ..." under a header line; the destination in hexadecimal.
bool hasIPv4Default(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags, references, use, metric, mask;
        if (!(fields >> interface >> destination >> gateway >> flags >> references >> use >> metric >> mask))
            continue;
        if (interface != "lo" && destination == "00000000" && mask == "00000000" && isUp(flags))
            return true;
    }
    return false;
}

// "destination prefix source prefix next-hop metric references use flags interface", no header.
bool hasIPv6Default(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, references, use, flags, interface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> references >> use >> flags
                >> interface))
            continue;
        if (interface != "lo" && destination == std::string(32, '0') && prefix == "00" && isUp(flags))
            return true;
    }
    return false;
}

} // namespace

bool exists()
{
    return existsIn("/proc/net/route", "/proc/net/ipv6_route");
}

bool existsIn(const std::filesystem::path& ipv4Routes, const std::filesystem::path& ipv6Routes)
{
    return hasIPv4Default(ipv4Routes) || hasIPv6Default(ipv6Routes);
}

} // namespace quorvel::DefaultRoute
