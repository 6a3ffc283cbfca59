#include "QuorvelMCP/ContextStoreOpener.hpp"

#include "ContextStorage/ContextStore.hpp"
#include "QuorvelMCP/ToolError.hpp"

namespace quorvel {

ContextStoreOpener::ContextStoreOpener(Open open)
    : open_(std::move(open))
{
}

std::shared_ptr<ContextStoreOpener> ContextStoreOpener::forFile(std::filesystem::path file, AppNameLookup appName)
{
    return std::make_shared<ContextStoreOpener>(
        [file = std::move(file), appName = std::move(appName)] { return ContextStore::open(file, appName); });
}

std::shared_ptr<ContextStore> ContextStoreOpener::store()
{
    std::lock_guard lock(mutex_);
    if (!store_) {
        try {
            store_ = open_();
        } catch (const std::exception& error) {
            throw ToolError(std::string("Could not open the context store: ") + error.what());
        }
    }
    return store_;
}

} // namespace quorvel
