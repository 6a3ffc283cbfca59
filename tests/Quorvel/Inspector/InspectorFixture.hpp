#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ContextCore/Day/DayContextLayout.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Quorvel/Inspector/ContextDetailView.hpp"
#include "tests/Quorvel/Notes/NotesFixture.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel::test {

// An inspector over a store file in a temporary folder (contexts 1 "Writing" and 2 "Reading"
// there and in the day), a day built by the test on Wednesday 11 March 2026 in New York, a
// virtual clock at noon, and recorders of what the inspector asks of the window: clicks, copies,
// returns and closes.
class InspectorFixture : public NotesFixture {
protected:
    InspectorFixture();
    // Lets what the inspectors left behind run out while the recorders still exist.
    ~InspectorFixture() override;

    ContextDetailView::Environment environment();
    std::shared_ptr<ContextDetailView> makeView(
        std::optional<ContextSelection> selection, int copyRequest = 0, std::optional<std::string> returnApp = std::nullopt);
    // The inputs of the day as it is now.
    ContextDetailView::Inputs inputs(
        std::optional<ContextSelection> selection, int copyRequest = 0, std::optional<std::string> returnApp = std::nullopt);
    DayContextLayout layout() const;

    static ContextSelection contextOf(std::int64_t id) { return ContextSelection::context(id); }
    static ContextSelection activityOf(std::int64_t id) { return ContextSelection::activity(id); }
    void addContext(std::int64_t id, std::string name);
    void addSession(std::int64_t id, std::int64_t contextID, std::string name, Date start, Date end);
    void addActivity(std::int64_t id, std::optional<std::int64_t> contextID, std::optional<std::int64_t> sessionID,
        Date start, Date end, std::string text = "Typing", std::string app = "Text Editor");

    const WallClock wall { "America/New_York" };
    const Date dayStart = wall(2026, 3, 11);
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(wall(2026, 3, 11, 12));
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    DaySnapshot day;
    // Overrides of the computed layout's tables, when set.
    std::vector<DateInterval> recorded;
    std::map<std::int64_t, double> provisionalSeconds;
    std::map<std::int64_t, std::vector<AppSiteUsage::Entry>> activityUsage;
    std::map<std::int64_t, std::vector<AppSiteUsage::Entry>> sessionUsage;
    std::map<std::int64_t, std::vector<AppSiteUsage::Entry>> contextUsage;

    std::set<std::string> installedApps { "org.example.Editor" };
    std::vector<ProjectRecord> projects;
    std::vector<std::string> copies;
    std::vector<std::pair<std::int64_t, bool>> returns;
    int closes = 0;
    ContextDetailView::Requests requests {
        std::make_shared<ContextMergeRequest>(),
        ContextSplitRequest::make([this] { return store; }),
        std::make_shared<ContextRenameRequest>(),
        std::make_shared<ContextDeleteRequest>(),
        std::make_shared<ContextFlagRequest>(),
    };
    std::shared_ptr<KeptNoteTexts> kept = std::make_shared<KeptNoteTexts>();
    std::vector<std::shared_ptr<ContextDetailView>> views;
};

} // namespace quorvel::test
