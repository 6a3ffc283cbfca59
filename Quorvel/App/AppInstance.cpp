#include "Quorvel/App/AppInstance.hpp"

#include "AccountCore/AppleAuthorization.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Hashing.hpp"
#include "Platform/SignIn/BrowserCallbacks.hpp"
#include "Quorvel/App/LaunchArguments.hpp"

namespace quorvel {
namespace {

bool isCallback(std::string_view text)
{
    return BrowserCallbacks::scheme(text) == AppleAuthorization::callbackScheme;
}

} // namespace

std::string AppInstance::busName(std::string_view channel)
{
    const auto digest = sha256(byteView(channel));
    return "co.brenlow.quorvel.Instance.c" + hexString(ByteView(digest.data(), 8));
}

std::string AppInstance::request(const std::vector<std::string>& arguments)
{
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        if (isCallback(arguments[index]))
            return arguments[index];
    }
    const auto contextID = LaunchArguments::showContext(arguments);
    return contextID ? std::to_string(*contextID) : std::string();
}

void AppInstance::take(std::string request, BrowserCallbacks& callbacks,
    const std::function<void(const std::string& context)>& showContext)
{
    if (isCallback(request))
        callbacks.deliver(std::move(request));
    else
        showContext(request);
}

} // namespace quorvel
