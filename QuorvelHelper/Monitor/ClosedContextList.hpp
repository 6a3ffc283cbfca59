#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class CoalescedWork;
class ContextStore;

// The recently closed contexts of the context monitor, page by page, newest activity first, each
// with where a return to it would go. While collapsed it reads a single row, only to know whether
// any closed context exists. Work environments are looked up only for contexts new on the page
// or whose last activity changed since. Reloads coalesce; a reload that finds the list expanded,
// collapsed or paged differently by the time its store reads end publishes nothing (the change
// asked for another run). Confined to the main executor; failures are silent.
class ClosedContextList : public std::enable_shared_from_this<ClosedContextList> {
public:
    static constexpr std::int64_t pageSize = 20;

    // `store` is none when the program could not open it: the list then stays empty.
    static std::shared_ptr<ClosedContextList> make(std::shared_ptr<ContextStore> store, Executor executor);

    ClosedContextList(const ClosedContextList&) = delete;
    ClosedContextList& operator=(const ClosedContextList&) = delete;

    bool isExpanded() const { return isExpanded_; }
    // A different value tells the listeners and asks for a reload.
    void setExpanded(bool expanded);
    std::int64_t limit() const { return limit_; }
    // One more page: the limit grows by 20 and a reload is asked for.
    void showMore();

    // The current page; empty while collapsed.
    const std::vector<ContextRecord>& contexts() const { return contexts_; }
    bool hasAny() const { return hasAny_; }
    // More closed contexts than the limit exist (only while expanded).
    bool hasMore() const { return hasMore_; }
    // Where to return to, for the page's contexts that have somewhere.
    const std::map<std::int64_t, WorkEnvironment>& environments() const { return environments_; }
    // Told when one of the four above or isExpanded() changed; an equal reload tells no one.
    ChangeCallbacks& onChange() { return onChange_; }

    // Runs reload() one at a time; a run that starts after the list is gone does nothing.
    CoalescedWork& refresher();
    boost::asio::awaitable<void> reload();

private:
    ClosedContextList(std::shared_ptr<ContextStore> store, Executor executor);

    const std::shared_ptr<ContextStore> store_;
    const Executor executor_;
    bool isExpanded_ = false;
    std::int64_t limit_ = pageSize;
    std::vector<ContextRecord> contexts_;
    bool hasAny_ = false;
    bool hasMore_ = false;
    std::map<std::int64_t, WorkEnvironment> environments_;
    // The last activity each page context's environment was worked out at.
    std::map<std::int64_t, Date> environmentStamps_;
    std::shared_ptr<CoalescedWork> refresher_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
