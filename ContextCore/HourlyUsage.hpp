#pragma once

#include "Foundation/Date.hpp"

namespace quorvel {

// Worked time spread over the hours of a day.
namespace HourlyUsage {

// A stretch of work in a context; a span whose end is not after its start counts nothing.
struct Span {
    Date start;
    Date end;
    bool isUnproductive = false;

    friend bool operator==(const Span&, const Span&) = default;
};

} // namespace HourlyUsage

} // namespace quorvel
