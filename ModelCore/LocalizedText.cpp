#include "ModelCore/LocalizedText.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

LocalizedText::LocalizedText(std::string text, std::vector<LocalizedText> arguments, bool verbatim)
    : text_(std::move(text))
    , arguments_(std::move(arguments))
    , verbatim_(verbatim)
{
}

LocalizedText LocalizedText::key(std::string key, std::vector<LocalizedText> arguments)
{
    return LocalizedText(std::move(key), std::move(arguments), false);
}

LocalizedText LocalizedText::verbatim(std::string text)
{
    return LocalizedText(std::move(text), {}, true);
}

std::string LocalizedText::resolved(AppLanguage::Resolved language) const
{
    if (verbatim_)
        return text_;
    std::vector<LocalizedStringResource::Argument> arguments;
    arguments.reserve(arguments_.size());
    for (const auto& argument : arguments_)
        arguments.emplace_back(argument.resolved(language));
    return localizedString(LocalizedStringResource(text_, std::move(arguments)), language);
}

bool operator==(const LocalizedText& a, const LocalizedText& b)
{
    return a.verbatim_ == b.verbatim_ && a.text_ == b.text_ && a.arguments_ == b.arguments_;
}

} // namespace quorvel
