#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel::test {

// A store file in a temporary folder with the project catalogue over it, the usage events and
// clicks the projects' views record, and a virtual clock for the drag's autoscroll.
class ProjectsFixture : public StoreFixture {
protected:
    ProjectsFixture();
    ~ProjectsFixture() override;

    ContextEditServices services();
    // Adds a project row; the catalogue sees it after announceChange().
    void insertProject(std::int64_t id, const std::string& name, const std::string& color = "blue",
        const std::string& icon = "folder.fill", int sortOrder = 0);
    // Tells the catalogue that the store changed and lets it reload.
    void announceChange();
    // Runs the main executor until the catalogue has no load running.
    void settle();
    std::vector<std::int64_t> catalogIDs() const;
    // The ids in the store's order (sort_order, then id), and their sort_order values.
    std::vector<std::int64_t> storedOrder();
    std::vector<std::int64_t> storedSortOrders();

    bool withStore = true;
    std::vector<UsageEvent> events;
    std::vector<UsageEvent::Control> clicks;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ProjectCatalog> catalog;
};

} // namespace quorvel::test
