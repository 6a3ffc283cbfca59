#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quorvel {

// Localized number texts, the way a NumberFormatter of the decimal or percent style writes
// them: the locale's digits, grouping and signs, rounded half to even. A format is immutable and
// may be used from several threads at once. Fraction digits run from 0 to 999 with the minimum
// not above the maximum; other counts throw IcuError.
class NumberTextFormat {
public:
    // 1234.5 gives "1,234.5" in en_US and "1.234,5" in de_DE.
    static NumberTextFormat decimal(
        std::string_view localeIdentifier, int minimumFractionDigits = 0, int maximumFractionDigits = 3);
    // A fraction as a percentage: 0.256 gives "26%" (and "26 %" in de_DE).
    static NumberTextFormat percent(
        std::string_view localeIdentifier, int minimumFractionDigits = 0, int maximumFractionDigits = 0);

    std::string text(double value) const;

private:
    struct State;
    explicit NumberTextFormat(std::shared_ptr<const State> state);

    std::shared_ptr<const State> state_;
};

} // namespace quorvel
