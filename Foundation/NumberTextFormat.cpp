#include "Foundation/NumberTextFormat.hpp"

#include "Foundation/IcuSupport.hpp"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

namespace quorvel {

struct NumberTextFormat::State {
    icu::number::LocalizedNumberFormatter formatter;
};

namespace {

icu::number::LocalizedNumberFormatter formatter(
    std::string_view localeIdentifier, int minimumFractionDigits, int maximumFractionDigits)
{
    return icu::number::NumberFormatter::withLocale(icu::Locale(std::string(localeIdentifier).c_str()))
        .precision(icu::number::Precision::minMaxFraction(minimumFractionDigits, maximumFractionDigits))
        .roundingMode(UNUM_ROUND_HALFEVEN);
}

} // namespace

NumberTextFormat::NumberTextFormat(std::shared_ptr<const State> state)
    : state_(std::move(state))
{
    UErrorCode status = U_ZERO_ERROR;
    state_->formatter.copyErrorTo(status);
    icu_support::check(status, "creating a number format");
}

NumberTextFormat NumberTextFormat::decimal(
    std::string_view localeIdentifier, int minimumFractionDigits, int maximumFractionDigits)
{
    return NumberTextFormat(std::make_shared<const State>(
        State { formatter(localeIdentifier, minimumFractionDigits, maximumFractionDigits) }));
}

NumberTextFormat NumberTextFormat::percent(
    std::string_view localeIdentifier, int minimumFractionDigits, int maximumFractionDigits)
{
    return NumberTextFormat(
        std::make_shared<const State>(State { formatter(localeIdentifier, minimumFractionDigits, maximumFractionDigits)
                                                  .unit(icu::MeasureUnit::getPercent())
                                                  .scale(icu::number::Scale::powerOfTen(2)) }));
}

std::string NumberTextFormat::text(double value) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted = state_->formatter.formatDouble(value, status);
    const icu::UnicodeString text = formatted.toString(status);
    icu_support::check(status, "formatting a number");
    return icu_support::utf8String(text);
}

} // namespace quorvel
