#include "AppSupport/Updates/BundleVersion.hpp"

namespace quorvel {
namespace {

constexpr std::size_t maximumDigits = 9;

} // namespace

BundleVersion::BundleVersion(std::vector<std::uint32_t> numbers)
    : numbers_(std::move(numbers))
{
    while (!numbers_.empty() && numbers_.back() == 0)
        numbers_.pop_back();
}

std::optional<BundleVersion> BundleVersion::parse(std::string_view text)
{
    std::vector<std::uint32_t> numbers;
    for (;;) {
        const auto dot = text.find('.');
        const auto part = text.substr(0, dot);
        if (part.empty() || part.size() > maximumDigits)
            return std::nullopt;
        std::uint32_t number = 0;
        for (const char digit : part) {
            if (digit < '0' || digit > '9')
                return std::nullopt;
            number = number * 10 + static_cast<std::uint32_t>(digit - '0');
        }
        numbers.push_back(number);
        if (dot == std::string_view::npos)
            return BundleVersion(std::move(numbers));
        text.remove_prefix(dot + 1);
    }
}

} // namespace quorvel
