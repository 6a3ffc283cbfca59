#include "ModelCore/Effort.hpp"

#include "ModelCore/RawValue.hpp"

namespace quorvel {

std::string_view rawValue(Effort effort)
{
    switch (effort) {
    case Effort::minimal:
        return "minimal";
    case Effort::low:
        return "low";
    case Effort::medium:
        return "medium";
    case Effort::high:
        return "high";
    case Effort::xhigh:
        return "xhigh";
    case Effort::max:
        return "max";
    }
    return {};
}

std::optional<Effort> effortFrom(std::string_view text)
{
    return caseWithRawValue(allEfforts, text);
}

LocalizedText title(Effort effort)
{
    switch (effort) {
    case Effort::minimal:
        return LocalizedText::key("effortMinimal");
    case Effort::low:
        return LocalizedText::key("effortLow");
    case Effort::medium:
        return LocalizedText::key("effortMedium");
    case Effort::high:
        return LocalizedText::key("effortHigh");
    case Effort::xhigh:
        return LocalizedText::key("effortXhigh");
    case Effort::max:
        return LocalizedText::key("effortMax");
    }
    return LocalizedText::key("effortDefault");
}

LocalizedText titleOrDefault(std::optional<Effort> effort)
{
    return effort ? title(*effort) : LocalizedText::key("effortDefault");
}

} // namespace quorvel
