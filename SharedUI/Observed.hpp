#pragma once

#include <utility>

#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

// A value that tells its listeners when it is written: at every write, or only when the write
// changes it. The fields of the windows' request objects are made of these. Main thread only.
template <class T>
class Observed {
public:
    enum class Tells { everyWrite, changes };

    explicit Observed(Tells tells, T value = {})
        : tells_(tells)
        , value_(std::move(value))
    {
    }

    const T& get() const { return value_; }
    void set(T value)
    {
        if (tells_ == Tells::changes && value == value_)
            return;
        value_ = std::move(value);
        onChange_.notify();
    }
    // Changes the value in place and tells the listeners.
    template <class F> void modify(F&& change)
    {
        std::forward<F>(change)(value_);
        onChange_.notify();
    }

    ChangeCallbacks& onChange() { return onChange_; }

private:
    Tells tells_;
    T value_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
