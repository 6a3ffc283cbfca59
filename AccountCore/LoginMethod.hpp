#pragma once

#include <array>

#include "Foundation/RawValue.hpp"

namespace quorvel {

// How an account signs in. The raw value of `password` is the server's name "credential"; the
// app keeps the last method used as its raw value.
enum class LoginMethod { password, google, apple };

constexpr auto rawValueTable(LoginMethod)
{
    return std::to_array<RawValueCase<LoginMethod>>(
        { { LoginMethod::password, "credential" }, { LoginMethod::google, "google" }, { LoginMethod::apple, "apple" } });
}

} // namespace quorvel
