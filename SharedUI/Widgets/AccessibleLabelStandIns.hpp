#pragma once

#include <string>
#include <vector>

#include "SharedUI/Widgets/AccessibleLabelStandIn.hpp"

namespace quorvel {

// The stand-ins of the symbols that a widget paints, made as they are needed and kept for the
// next placing. A placing names one stand-in for each symbol, with `place` or with `next` for a
// caller that puts it over the symbol itself, and ends with `hideRest`, which hides those it did
// not name.
class AccessibleLabelStandIns {
public:
    explicit AccessibleLabelStandIns(QWidget& parent);

    // The placing's next stand-in, with this name; placed and shown by the caller.
    AccessibleLabelStandIn& next(const std::string& name);
    // The placing's next stand-in, with this name, shown over `frame`.
    void place(const std::string& name, const QRect& frame);
    // Hides the stand-ins that this placing did not name, and begins the next placing.
    void hideRest();
    // Tells assistive technology which of them have been scrolled out of view or back in.
    void followClipping();

private:
    QWidget& parent_;
    std::vector<AccessibleLabelStandIn*> standIns_; // children of the parent
    std::size_t named_ = 0;
};

} // namespace quorvel
