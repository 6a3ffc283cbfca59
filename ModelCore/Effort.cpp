#include "ModelCore/Effort.hpp"

namespace quorvel {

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
