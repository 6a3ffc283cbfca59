#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// An ICU service failed for a reason the caller cannot mend: its data is missing or memory ran
// out. Every ICU-backed helper of Foundation throws it; ordinary input never does.
class IcuError : public std::runtime_error {
public:
    // `operation` says what was attempted; `code` is ICU's UErrorCode.
    IcuError(const std::string& operation, int code);

    int code() const { return code_; }

private:
    int code_;
};

} // namespace quorvel
