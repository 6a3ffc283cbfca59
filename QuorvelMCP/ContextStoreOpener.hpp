#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "ContextStorage/AppSiteCatalog.hpp"

namespace quorvel {

class ContextStore;

// The MCP server's one store, opened by the first tool call that needs it rather than at start,
// so that a missing or broken store never keeps the server from starting or listing its tools.
// A failed opening is tried again at the next call; once open, the store stays for the life of
// the process. Safe from any thread: calls that arrive together open the store once.
class ContextStoreOpener {
public:
    // Opens the store or throws; its error's text follows "Could not open the context store: ".
    using Open = std::function<std::shared_ptr<ContextStore>()>;

    explicit ContextStoreOpener(Open open);
    // The opener of the store file at that path, filling in app names with the lookup.
    static std::shared_ptr<ContextStoreOpener> forFile(std::filesystem::path file, AppNameLookup appName);

    // The store; throws ToolError "Could not open the context store: " and the cause.
    std::shared_ptr<ContextStore> store();

private:
    const Open open_;
    std::mutex mutex_;
    std::shared_ptr<ContextStore> store_; // guarded by mutex_
};

} // namespace quorvel
