#include "AccountCore/AccountSession.hpp"

#include "Foundation/Json.hpp"

namespace quorvel {

std::string AccountSession::encoded() const
{
    return canonicalJson(Json { { "token", token }, { "email", email } });
}

AccountSession AccountSession::decode(std::string_view json)
{
    const Json value = parseJson(json);
    const JsonObjectReader reader(value);
    return AccountSession { reader.string("token"), reader.string("email") };
}

} // namespace quorvel
