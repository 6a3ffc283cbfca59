#include "Foundation/HostName.hpp"

#include <idn2.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <memory>

namespace quorvel::HostName {
namespace {

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::string> mapped(const std::string& host, int flags)
{
    std::uint8_t* output = nullptr;
    const int status = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(host.c_str()), &output, flags);
    const std::unique_ptr<char, FreeDeleter> owned(reinterpret_cast<char*>(output));
    if (status != IDN2_OK || !owned)
        return std::nullopt;
    return std::string(owned.get());
}

} // namespace

std::optional<std::string> lookupName(std::string_view host)
{
    // A NUL inside cuts the name short for the resolver: such a host is no name at all.
    if (host.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (isAscii(host))
        return std::string(host);
    const std::string text(host);
    if (auto name = mapped(text, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL))
        return name;
    return mapped(text, IDN2_TRANSITIONAL);
}

} // namespace quorvel::HostName
