#include "ModelCore/ModelFailure.hpp"

#include "Foundation/Json.hpp"
#include "Foundation/Text.hpp"
#include "ModelCore/PlainText.hpp"

namespace quorvel {
namespace {

constexpr std::size_t providerMessageLength = 200;

std::optional<Json> jsonObject(ByteView body)
{
    try {
        auto value = parseJson(textOf(body));
        if (value.is_object())
            return value;
    } catch (const JsonError&) {
    }
    return std::nullopt;
}

} // namespace

std::optional<ModelFailure> ModelFailure::from(std::int64_t status, ByteView body)
{
    if (status >= 200 && status <= 299)
        return std::nullopt;
    if ((status == 400 && isInvalidKeyBody(body)) || status == 401 || status == 403)
        return ModelFailure(Code::keyRejected);
    if (status == 429)
        return ModelFailure(Code::rateLimited);
    if (status >= 500 && status <= 599)
        return ModelFailure(Code::serverError);
    return rejected(LocalizedText::verbatim(providerMessage(body)));
}

ModelFailure ModelFailure::from(TransportError error)
{
    return ModelFailure(error == TransportError::timedOut ? Code::timedOut : Code::unreachable);
}

std::string ModelFailure::providerMessage(ByteView body)
{
    std::vector<std::string> candidates;
    if (const auto object = jsonObject(body)) {
        if (const auto error = object->find("error"); error != object->end()) {
            if (error->is_object()) {
                if (const auto message = error->find("message"); message != error->end() && message->is_string())
                    candidates.push_back(message->get<std::string>());
            } else if (error->is_string()) {
                candidates.push_back(error->get<std::string>());
            }
        }
    }
    candidates.push_back(PlainText::decodedReplacingInvalid(body));

    for (const auto& candidate : candidates) {
        const auto line = PlainText::trimmedSpacesAndTabs(PlainText::firstLine(PlainText::trimmed(candidate)));
        if (!line.empty())
            return graphemePrefix(line, providerMessageLength);
    }
    return {};
}

bool ModelFailure::isInvalidKeyBody(ByteView body)
{
    const auto object = jsonObject(body);
    if (!object)
        return false;
    const auto error = object->find("error");
    if (error == object->end() || !error->is_object())
        return false;
    const auto details = error->find("details");
    if (details == error->end() || !details->is_array())
        return false;
    for (const auto& detail : *details) {
        if (!detail.is_object())
            continue;
        const auto reason = detail.find("reason");
        if (reason != detail.end() && reason->is_string() && reason->get_ref<const std::string&>() == "API_KEY_INVALID")
            return true;
    }
    return false;
}

} // namespace quorvel
