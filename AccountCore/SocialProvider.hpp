#pragma once

#include <array>

#include "AccountCore/AccountFailure.hpp"
#include "AccountCore/LoginMethod.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// A provider of web sign-in.
enum class SocialProvider { google, apple };

constexpr auto rawValueTable(SocialProvider)
{
    return std::to_array<RawValueCase<SocialProvider>>(
        { { SocialProvider::google, "google" }, { SocialProvider::apple, "apple" } });
}

constexpr LoginMethod loginMethod(SocialProvider provider)
{
    return provider == SocialProvider::google ? LoginMethod::google : LoginMethod::apple;
}

// The provider's failure when its sign-in goes wrong for a reason it does not name.
inline AccountFailure failure(SocialProvider provider)
{
    return AccountFailure(
        provider == SocialProvider::google ? AccountFailure::Code::googleFailed : AccountFailure::Code::appleFailed);
}

} // namespace quorvel
