#include "tests/Quorvel/Projects/ProjectsFixture.hpp"

#include <boost/asio/io_context.hpp>

#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel::test {

ProjectsFixture::ProjectsFixture()
{
    catalog = ProjectCatalog::make({ services(), center });
    settle();
}

ProjectsFixture::~ProjectsFixture()
{
    // Loads and order writes hold the catalogue; let them end while the store is still here.
    EXPECT_TRUE(runMainExecutorUntil(
        [this] { return MainExecutor::defaultContext().poll() == 0 && !catalog->isLoading(); }));
}

ContextEditServices ProjectsFixture::services()
{
    return {
        .store = [this] { return withStore ? store : nullptr; },
        .track = [this](UsageEvent event) { events.push_back(std::move(event)); },
        .executor = MainExecutor::get(),
        .now = [this] { return now; },
    };
}

void ProjectsFixture::insertProject(
    std::int64_t id, const std::string& name, const std::string& color, const std::string& icon, int sortOrder)
{
    db->run("INSERT INTO projects (id, name, about, color, icon, created_at, marks_productive, sort_order) "
            "VALUES (?, ?, '', ?, ?, 0, 1, ?)",
        { id, name, color, icon, sortOrder });
}

void ProjectsFixture::announceChange()
{
    center->post(ContextStore::didChangeNotification);
    runMainExecutor();
    settle();
}

void ProjectsFixture::settle()
{
    ASSERT_TRUE(runMainExecutorUntil([this] { return !catalog->isLoading(); }));
}

std::vector<std::int64_t> ProjectsFixture::catalogIDs() const
{
    std::vector<std::int64_t> ids;
    for (const auto& project : catalog->projects())
        ids.push_back(project.id);
    return ids;
}

std::vector<std::int64_t> ProjectsFixture::storedOrder()
{
    std::vector<std::int64_t> ids;
    for (const auto& id : column("SELECT id FROM projects ORDER BY sort_order, id"))
        ids.push_back(id.value_or(-1));
    return ids;
}

std::vector<std::int64_t> ProjectsFixture::storedSortOrders()
{
    std::vector<std::int64_t> orders;
    for (const auto& order : column("SELECT sort_order FROM projects ORDER BY sort_order, id"))
        orders.push_back(order.value_or(-1));
    return orders;
}

} // namespace quorvel::test
