#include "Quorvel/ContextEditing/ContextRenameSheet.hpp"

namespace quorvel {

namespace {

boost::asio::awaitable<bool> rename(MainContextEditActions actions, ContextRenameRequest::Target target, std::string name)
{
    if (name == target.name)
        co_return true;
    co_return co_await actions.renameContext(target.contextID, std::move(name));
}

} // namespace

std::shared_ptr<ContextRenameSheet> ContextRenameSheet::make(std::string name, Environment environment)
{
    const std::shared_ptr<ContextRenameSheet> sheet(new ContextRenameSheet(std::move(name), std::move(environment)));
    sheet->self_ = sheet;
    return sheet;
}

ContextRenameSheet::Save ContextRenameSheet::renaming(MainContextEditActions actions, ContextRenameRequest::Target target)
{
    return [actions = std::move(actions), target = std::move(target)](std::string name) {
        return rename(actions, target, std::move(name));
    };
}

ContextRenameSheet::ContextRenameSheet(std::string name, Environment environment)
    : save_(std::move(environment.save))
    , saving_(std::move(name), { std::move(environment.dismiss), std::move(environment.executor), environment.language })
{
}

DialogSheet ContextRenameSheet::dialog() const
{
    return saving_.dialog("contextRenameTitle", DialogSheet::Width::dialog, "commonSave", [weak = self_] {
        if (const auto self = weak.lock())
            self->submit();
    });
}

void ContextRenameSheet::setName(std::string name)
{
    saving_.setName(std::move(name));
    onChange_.notify();
}

void ContextRenameSheet::submit()
{
    saving_.submit(self_.lock(), save_, [this] { onChange_.notify(); });
}

} // namespace quorvel
