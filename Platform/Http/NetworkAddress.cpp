#include "Platform/Http/NetworkAddress.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace quorvel::NetworkAddress {
namespace {

struct AddressInfoDeleter {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

bool within(std::uint32_t address, std::uint32_t network, int prefix)
{
    const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t(0) << (32 - prefix);
    return (address & mask) == network;
}

Reach reachOf(std::uint32_t address)
{
    if (within(address, 0x00000000, 8) || within(address, 0xe0000000, 4) || address == 0xffffffff)
        return Reach::none;
    if (within(address, 0x7f000000, 8) || within(address, 0x0a000000, 8) || within(address, 0xac100000, 12)
        || within(address, 0xc0a80000, 16) || within(address, 0xa9fe0000, 16) || within(address, 0x64400000, 10))
        return Reach::local;
    return Reach::global;
}

Reach reachOf(const in6_addr& address)
{
    const auto& bytes = address.s6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&address))
        return reachOf(std::uint32_t(bytes[12]) << 24 | std::uint32_t(bytes[13]) << 16 | std::uint32_t(bytes[14]) << 8
            | bytes[15]);
    if (IN6_IS_ADDR_UNSPECIFIED(&address) || IN6_IS_ADDR_MULTICAST(&address))
        return Reach::none;
    if (IN6_IS_ADDR_LOOPBACK(&address) || IN6_IS_ADDR_LINKLOCAL(&address) || (bytes[0] & 0xfe) == 0xfc)
        return Reach::local;
    return Reach::global;
}

} // namespace

Reach reach(std::string_view address)
{
    const std::string text(address);
    in_addr ipv4 {};
    if (inet_pton(AF_INET, text.c_str(), &ipv4) == 1)
        return reachOf(ntohl(ipv4.s_addr));
    in6_addr ipv6 {};
    if (inet_pton(AF_INET6, text.c_str(), &ipv6) == 1)
        return reachOf(ipv6);
    return Reach::none;
}

std::optional<std::string> text(const sockaddr* address)
{
    std::array<char, INET6_ADDRSTRLEN> text {};
    const void* raw = nullptr;
    if (address->sa_family == AF_INET)
        raw = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
    else if (address->sa_family == AF_INET6)
        raw = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (!raw || !inet_ntop(address->sa_family, raw, text.data(), text.size()))
        return std::nullopt;
    return std::string(text.data());
}

std::vector<std::string> resolve(const std::string& name)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return {};
    const std::unique_ptr<addrinfo, AddressInfoDeleter> list(found);
    std::vector<std::string> addresses;
    for (const addrinfo* entry = list.get(); entry; entry = entry->ai_next) {
        auto address = text(entry->ai_addr);
        if (address && std::ranges::find(addresses, *address) == addresses.end())
            addresses.push_back(std::move(*address));
    }
    return addresses;
}

} // namespace quorvel::NetworkAddress
