#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// A pass could not turn what it read or heard into a result.
class AnalysisPassError : public std::runtime_error {
public:
    enum class Kind {
        unreadableFrame, // a picked frame gave no image
        noActivity, // the model's log named no activity within the period
    };

    explicit AnalysisPassError(Kind kind);

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace quorvel
