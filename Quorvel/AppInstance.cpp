#include "Quorvel/AppInstance.hpp"

#include "Foundation/Bytes.hpp"
#include "Foundation/Hashing.hpp"
#include "Quorvel/LaunchArguments.hpp"

namespace quorvel {

std::string AppInstance::busName(std::string_view channel)
{
    const auto digest = sha256(byteView(channel));
    return "co.brenlow.quorvel.Instance.c" + hexString(ByteView(digest.data(), 8));
}

std::string AppInstance::request(const std::vector<std::string>& arguments)
{
    const auto contextID = LaunchArguments::showContext(arguments);
    return contextID ? std::to_string(*contextID) : std::string();
}

} // namespace quorvel
