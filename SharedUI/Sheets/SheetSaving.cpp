#include "SharedUI/Sheets/SheetSaving.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {

namespace {

boost::asio::awaitable<std::optional<std::string>> keyed(SheetSaving::Save save, std::string name)
{
    auto saving = save(std::move(name));
    if (co_await std::move(saving))
        co_return std::nullopt;
    co_return "contextSaveError";
}

} // namespace

SheetSaving::SheetSaving(std::string name, Environment environment)
    : environment_(std::move(environment))
    , name_(std::move(name))
{
}

bool SheetSaving::canSave() const
{
    return !isSaving_ && !trimmingWhitespaceAndNewlines(name_).empty();
}

std::optional<std::string> SheetSaving::error() const
{
    if (!errorKey_)
        return std::nullopt;
    return localizedString(std::string_view(*errorKey_), language());
}

DialogSheet SheetSaving::dialog(
    std::string_view titleKey, DialogSheet::Width width, std::string_view confirmKey, std::function<void()> submit) const
{
    const auto language = this->language();
    return DialogSheet(localizedString(titleKey, language), std::nullopt, width,
        {
            { localizedString("commonCancel", language), DialogButton::Role::cancel, false, false, environment_.dismiss },
            { localizedString(confirmKey, language), DialogButton::Role::primary, !canSave(), false, std::move(submit) },
        });
}

void SheetSaving::setName(std::string name)
{
    name_ = std::move(name);
    errorKey_.reset();
}

void SheetSaving::submit(std::shared_ptr<void> owner, const Save& save, std::function<void()> changed)
{
    submitKeyed(std::move(owner), KeyedSave([save](std::string name) { return keyed(save, std::move(name)); }), std::move(changed));
}

void SheetSaving::submitKeyed(std::shared_ptr<void> owner, KeyedSave save, std::function<void()> changed)
{
    std::string trimmed = trimmingWhitespaceAndNewlines(name_);
    if (trimmed.empty() || isSaving_)
        return;
    isSaving_ = true;
    changed();
    boost::asio::co_spawn(environment_.executor,
        run(this, std::move(owner), std::move(save), std::move(trimmed), std::move(changed)), boost::asio::detached);
}

boost::asio::awaitable<void> SheetSaving::run(
    SheetSaving* self, [[maybe_unused]] std::shared_ptr<void> owner, KeyedSave save, std::string name,
    std::function<void()> changed)
{
    auto saving = save(std::move(name));
    const std::optional<std::string> errorKey = co_await std::move(saving);
    self->isSaving_ = false;
    self->errorKey_ = errorKey;
    changed();
    if (!errorKey && self->environment_.dismiss)
        self->environment_.dismiss();
}

} // namespace quorvel
