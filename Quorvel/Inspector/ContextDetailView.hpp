#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Day/DayContextLayout.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Geometry.hpp"
#include "Quorvel/ContextEditing/ContextDeleteRequest.hpp"
#include "Quorvel/ContextEditing/ContextFlagPopover.hpp"
#include "Quorvel/ContextEditing/ContextFlagRequest.hpp"
#include "Quorvel/ContextEditing/ContextMergeRequest.hpp"
#include "Quorvel/ContextEditing/ContextRenameRequest.hpp"
#include "Quorvel/ContextEditing/ContextSplitRequest.hpp"
#include "Quorvel/ContextEditing/NewProjectRequest.hpp"
#include "Quorvel/MainWindow/ContextSelection.hpp"
#include "Quorvel/Inspector/FlagPopover.hpp"
#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Notes/ContextNoteFocusReleaser.hpp"
#include "Quorvel/Notes/ContextNotePanel.hpp"
#include "Quorvel/Notes/ContextNotesModel.hpp"
#include "Quorvel/Notes/KeptNoteTexts.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"
#include "SharedUI/Menus/MenuItem.hpp"

namespace quorvel {

// The inspector at the right of a main window: what it shows for the selected context or
// activity, the state it keeps while it stays on screen (expanded sessions and lists, the copy
// feedback, the open flag editor, the hovered session, the notes with their composer and
// in-place editing) and its header's actions. The window makes one while it has a selection and
// hands it each new selection, day layout, work environment and copy counter through
// setInputs(), which runs the inspector's reactions in a fixed order. Unsaved note texts live
// in the window's KeptNoteTexts and flag reasons the store did not keep in its KeptFlagReasons,
// so neither another selection nor closing the inspector loses them; the store's answers land
// there whatever is shown by then. Confined to the main executor.
class ContextDetailView : public std::enable_shared_from_this<ContextDetailView> {
public:
    enum class Change {
        inputs,
        expandedSessions,
        expandedUsageLists,
        didCopy,
        flagPopover,
        hoveredSession,
        noteScroll, // bring the sent note into view
    };

    // One app-and-site list: a whole context's or one session's.
    struct UsageListID {
        enum class Kind { context, session };
        Kind kind = Kind::context;
        std::int64_t id = 0;

        static UsageListID context(std::int64_t contextID) { return { Kind::context, contextID }; }
        static UsageListID session(std::int64_t sessionID) { return { Kind::session, sessionID }; }
        friend auto operator<=>(const UsageListID&, const UsageListID&) = default;
    };

    // What the window hands in on every update.
    struct Inputs {
        std::optional<ContextSelection> selection;
        DayContextLayout layout;
        std::optional<WorkEnvironment> returnEnvironment; // of a selected context only
        int copyRequest = 0; // each change copies; the value at creation does not
    };

    // The window's request objects; each may be missing.
    struct Requests {
        std::shared_ptr<ContextMergeRequest> merge;
        std::shared_ptr<ContextSplitRequest> split;
        std::shared_ptr<ContextRenameRequest> rename;
        std::shared_ptr<ContextDeleteRequest> delete_;
        std::shared_ptr<ContextFlagRequest> flag;
        std::shared_ptr<NewProjectRequest> newProject;
    };

    struct Environment {
        Executor executor; // the main executor
        std::shared_ptr<Clock> clock; // now, and the copy feedback on boot time
        std::function<AppCalendar()> calendar; // the app-language calendar
        std::function<AppLanguage::Resolved()> language;
        std::function<void(UsageEvent::Control)> trackClick;
        MainContextEditActions actions;
        Requests requests;
        // Whether the app with that id is installed (the return button's check).
        std::function<bool(const std::string& appID)> isInstalled;
        std::function<std::optional<ProjectRecord>(std::optional<std::int64_t>)> project;
        // The user's projects, for the project menu.
        std::function<std::vector<ProjectRecord>()> projects;
        // Goes back to the context's app; `again` for the second click of a double click.
        std::function<void(std::int64_t contextID, bool again)> returnToContext;
        // Puts plain text on the clipboard.
        std::function<void(const std::string&)> copyToClipboard;
        ContextNoteStoreSource noteStore;
        std::shared_ptr<NotificationCenter> notifications;
        // The window the text-focus releaser names when it ends editing in the inspector's.
        std::function<std::optional<std::string>()> focusWindow;
        std::shared_ptr<KeptNoteTexts> keptNoteTexts; // the inspector's own when none is given
        std::shared_ptr<KeptFlagReasons> keptFlagReasons; // the inspector's own when none is given
        std::function<void()> onClose; // the window clears its selection
        // Hands an address to the desktop's URL opener.
        std::function<void(const std::string& address)> openURL;
    };

    struct ReturnTarget {
        std::int64_t contextID = 0;
        std::string bundleID;
        friend bool operator==(const ReturnTarget&, const ReturnTarget&) = default;
    };

    // The controls of the header row, left to right; a spacer stands between the badge and the
    // pin button.
    struct HeaderRow {
        std::optional<ReturnTarget> returnTarget;
        std::optional<ProjectRecord> project;
        std::optional<bool> pin; // the pin button (with whether the context is pinned)
        bool hasMoreActions = false;
        // Copy all and close are always there.

        double leadingPadding() const { return returnTarget ? 13 : 16; }
        double badgeLeadingPadding() const { return returnTarget ? 4 : 0; }
        friend bool operator==(const HeaderRow&, const HeaderRow&) = default;
    };

    enum class Content { nothing, context, activity };

    // What a selected context shows, top to bottom; a section that is not shown is not listed.
    enum class Section { title, status, timeSummary, flagLine, productivity, project, latest, sessions, appsSites, notes, noteEnd };

    // The close or reopen button of a context.
    struct StatusButton {
        std::string title;
        std::string symbol;
        bool isProminent = true; // the accent pill of an open context
        friend bool operator==(const StatusButton&, const StatusButton&) = default;
    };

    // One app or site of a usage list: its display name (empty for an item the day does not
    // know), the time spent (none on an activity's rows) and, for a site with a plain host name,
    // the address that opens it.
    struct UsageRow {
        AppSiteUsage::Item item;
        std::string name;
        std::optional<std::string> duration;
        std::optional<std::string> siteAddress;
        friend bool operator==(const UsageRow&, const UsageRow&) = default;
    };

    // An apps-and-sites list under its heading: the top entry, then, with more than one entry, a
    // toggle naming how many more there are and, while expanded, the others 16 points further in.
    struct UsageList {
        static constexpr double moreIndent = 16;
        UsageListID id;
        std::string heading;
        std::vector<UsageRow> rows; // the top entry, then the others while expanded
        std::optional<std::string> toggleText;
        bool isExpanded = false;
    };

    // What a selected activity shows: its time span, then its apps and sites or, when the day
    // counts none for it, the app it names, then its text.
    struct ActivityDetail {
        std::string timeSpan;
        std::vector<UsageRow> rows;
        std::string app;
        std::string text;
    };

    // One session of the selected context as its row shows it.
    struct SessionRow {
        struct ActivityLine {
            std::int64_t id = 0;
            std::string time;
            std::string text;
            friend bool operator==(const ActivityLine&, const ActivityLine&) = default;
        };
        SessionRecord session;
        std::string timeSpan; // hours and minutes at both ends
        bool isExpanded = false;
        std::optional<std::string> flagReason;
        // Shown while flagged, hovered or carrying its open flag editor; otherwise it keeps its
        // place but neither shows nor takes clicks.
        bool isFlagButtonVisible = false;
        FlagPopover buttonPopover = FlagPopover::context(0, FlagPopover::Anchor::sessionButton);
        FlagPopover linePopover = FlagPopover::context(0, FlagPopover::Anchor::sessionLine);
        std::string flagSymbol; // "flag.fill" when flagged, else "flag"
        std::string flagHelp;
        // What the expanded part shows: the recorded time, the activities and the apps and sites.
        std::string recordedTime;
        std::vector<ActivityLine> activities;
        std::vector<AppSiteUsage::Entry> usage;
    };

    static constexpr double copiedFeedbackSeconds = 1.5;
    static constexpr double headerIconSize = 22;
    static constexpr double badgeFallbackWidth = 52;
    static constexpr double cardCornerRadius = 16;
    static constexpr double contentLeadingPadding = 16;
    static constexpr double contentBottomPadding = 16;
    static constexpr double sectionSpacing = 12;
    static constexpr double activitySpacing = 8;

    // Runs the reactions that run on appearance.
    static std::shared_ptr<ContextDetailView> make(Environment environment, Inputs inputs);
    ~ContextDetailView();
    ContextDetailView(const ContextDetailView&) = delete;
    ContextDetailView& operator=(const ContextDetailView&) = delete;

    const Inputs& inputs() const { return inputs_; }
    AppLanguage::Resolved language() const { return environment_.language(); }
    const Executor& executor() const { return environment_.executor; }
    const std::shared_ptr<Clock>& clock() const { return environment_.clock; }
    const DaySnapshot& snapshot() const { return inputs_.layout.snapshot; }
    // The next update from the window, with the reactions to what changed.
    void setInputs(Inputs inputs);
    // The inspector leaves the screen: the focus releaser stops and the flag editor counts as
    // closed. Run once; later calls do nothing.
    void disappear();

    // --- Derived values ---
    // The selected context when the shown day holds it.
    std::optional<std::int64_t> selectedContextID() const;
    std::optional<ContextRecord> selectedContext() const;
    // The first activity of the day with the selected id.
    std::optional<ActivityRecord> selectedActivity() const;
    // Checked once per update: an app installed since shows at the next one.
    const std::optional<ReturnTarget>& returnTarget() const { return returnTarget_; }
    std::optional<ProjectRecord> selectedProject() const;
    HeaderRow headerRow() const;
    Content content() const;
    // The composer shows under the detail area only for a selected context of the day.
    bool showsComposer() const { return selectedContextID().has_value(); }
    // The width of the detail area's content for a width W on offer: W − 32 − the scroll bar,
    // never below 0.
    static double contentWidth(double offered, double scrollBarExtent);
    // What floating windows are asked to keep clear of, all in one coordinate space: the header
    // row with its buttons, then the whole header block, that row and as much of the context's
    // title (its name and description) as the detail area shows now. A window with no room below
    // the block still clears the row. The row alone while no title shows.
    static std::vector<Rect> headerBlockAreas(const Rect& headerRow, const std::optional<Rect>& title, const Rect& detailArea);

    // --- State ---
    const std::set<std::int64_t>& expandedSessions() const { return expandedSessions_; }
    void toggleSession(std::int64_t sessionID);
    const std::set<UsageListID>& expandedUsageLists() const { return expandedUsageLists_; }
    void toggleUsageList(UsageListID list);
    bool didCopy() const { return didCopy_; }
    const std::optional<FlagPopover>& flagPopover() const { return flagPopover_; }
    void setFlagPopover(std::optional<FlagPopover> popover);
    // Whether the open flag editor still has its control in what is shown (true with none).
    bool flagPopoverFits() const;
    const std::optional<std::int64_t>& hoveredSession() const { return hoveredSession_; }
    void sessionEntered(std::int64_t sessionID);
    void sessionLeft(std::int64_t sessionID);
    int noteScrollRequest() const { return noteScrollRequest_; }
    // The note the last send stored, which the detail area brings into view once the list shows it.
    const std::optional<std::int64_t>& sentNote() const { return sentNote_; }
    const std::shared_ptr<ContextNotesModel>& notesModel() const { return notesModel_; }
    const std::shared_ptr<ContextNotePanel>& notePanel() const { return notePanel_; }
    bool isFocusReleaserStarted() const { return focusReleaser_.isStarted(); }

    // --- Header actions ---
    void pressReturn(bool again);
    void pressPin();
    // Copies the selection's copy text; records the click first when tracked. An empty text
    // leaves the clipboard alone and shows no check mark.
    void copyAll(bool tracked);
    // Flag or remove flag, merge, split, delete.
    std::vector<MenuItem> moreActionsMenu() const;
    void pressClose();
    // Escape closes the inspector only while no note area has focus, no note is edited and no
    // flag editor is open.
    bool closeTakesEscape() const;

    // --- Sections of a context ---
    std::vector<Section> contextSections(const ContextRecord& context) const;
    // The detected mark shows before the name of a detected context the user has not named.
    static bool showsDetectedMark(const ContextRecord& context) { return context.isDetected && !context.isNameSetByUser; }
    StatusButton statusButton(const ContextRecord& context) const;
    // Closes an open context, reopens a closed one.
    void pressStatus(const ContextRecord& context);
    void pressRename(const ContextRecord& context);
    // The productivity picker's choice.
    void setProductivity(std::int64_t contextID, ContextProductivity productivity);
    // The context's project as the project row names it; none without one the catalog knows.
    std::optional<ProjectRecord> contextProject(const ContextRecord& context) const;
    // The projects to choose from, no project, and a new project for the context.
    std::vector<MenuItem> projectMenu(const ContextRecord& context) const;
    void editContextFlag(std::int64_t contextID);
    void removeContextFlag(std::int64_t contextID);

    // --- The flag editor ---
    // The editor that popover shows: the reason on record (or the kept reason of a commit the
    // store did not keep, with its error line), whether a reason is on record, and its actions.
    // Its commit, cancel and remove let the kept reason go.
    ContextFlagPopover flagEditor(const FlagPopover& popover);
    // The editor was closed from outside it (a click elsewhere): it goes only while still open.
    void flagEditorDismissed(const FlagPopover& popover);

    // --- Sessions ---
    SessionRow sessionRow(const SessionRecord& session) const;
    // Each records its click first.
    void pressSessionToggle(std::int64_t sessionID);
    void pressSessionFlag(const SessionRecord& session);
    void splitSession(const SessionRecord& session);
    void editSessionFlag(const SessionRecord& session);
    void removeSessionFlag(std::int64_t sessionID);

    // --- Apps and sites ---
    UsageList usageList(UsageListID id, const std::vector<AppSiteUsage::Entry>& entries) const;
    UsageRow usageRow(const AppSiteUsage::Entry& entry) const;
    void pressUsageToggle(UsageListID list);
    void openSite(const std::string& address);
    // "09:05–09:40" of an activity.
    std::string activityTimeSpan(const ActivityRecord& activity) const;
    ActivityDetail activityDetail(const ActivityRecord& activity) const;

    // --- Copy texts ---
    std::string copyText() const;
    std::string contextCopyText(const ContextRecord& context) const;
    std::string activityCopyText(const ActivityRecord& activity) const;
    std::string sessionCopyLine(const SessionRecord& session) const;
    std::vector<std::string> usageCopyLines(const std::vector<AppSiteUsage::Entry>& entries) const;
    // "Started …" (with the date when the context began on another day than its first activity
    // of the day, or the day's start) and the recorded time with the provisional seconds.
    std::string timeSummary(const ContextRecord& context) const;
    // The day's sessions of the context, by start (equal starts in the snapshot's order).
    std::vector<SessionRecord> sessions(const ContextRecord& context) const;
    std::vector<ActivityRecord> sessionActivities(const SessionRecord& session) const;

    ModelListeners<Change>& listeners() { return listeners_; }

private:
    ContextDetailView(Environment environment, Inputs inputs);
    void appear();
    std::optional<ReturnTarget> checkedReturnTarget() const;
    void selectedContextChanged();
    void presentRequestedFlagPopover();
    void checkFlagPopoverFits();
    bool fits(const FlagPopover& popover) const;
    void flagFailed(const FlagPopover& popover);
    void notesChanged(ContextNotesModel::Change change);
    void panelChanged(ContextNotePanel::Change change);
    void keepTexts();
    // Shows the texts kept for the context (none: empty ones) in the notes panel.
    void showKeptTexts(std::optional<std::int64_t> contextID);
    // Tells the detail area to bring the sent note into view once the panel lists it.
    void showSentNoteOnceListed();
    void addNote(std::string text);
    static boost::asio::awaitable<void> sending(std::weak_ptr<ContextDetailView> weak,
        std::shared_ptr<ContextNotesModel> notes, std::shared_ptr<KeptNoteTexts> kept, std::optional<std::int64_t> target,
        boost::asio::awaitable<ContextNotesModel::AddResult> adding, std::string text);
    void saveNote(std::int64_t noteID, std::string text);
    static boost::asio::awaitable<void> saving(std::shared_ptr<ContextNotesModel> notes,
        std::shared_ptr<KeptNoteTexts> kept, std::int64_t contextID, std::int64_t noteID, std::string text);

    Environment environment_;
    Inputs inputs_;
    std::optional<std::int64_t> shownContextID_; // what the reactions last saw
    std::optional<ReturnTarget> returnTarget_;
    std::set<std::int64_t> expandedSessions_;
    std::set<UsageListID> expandedUsageLists_;
    bool didCopy_ = false;
    std::vector<BootTimer> copyResets_;
    std::optional<FlagPopover> flagPopover_;
    bool flagPopoverFitted_ = true;
    std::shared_ptr<KeptFlagReasons> keptFlags_;
    std::optional<std::int64_t> hoveredSession_;
    int noteScrollRequest_ = 0;
    std::optional<std::int64_t> sentNote_;
    bool sentNoteListed_ = true; // the sent note was shown, or is no longer looked for
    std::shared_ptr<ContextNotesModel> notesModel_;
    std::shared_ptr<ContextNotePanel> notePanel_;
    ContextNoteFocusReleaser focusReleaser_;
    std::shared_ptr<KeptNoteTexts> keptTexts_;
    bool showingKeptTexts_ = false; // what the panel is handed then is no typing to keep
    bool hasDisappeared_ = false;
    ChangeCallbacks::Id flagRequestListener_ = 0;
    ModelListeners<ContextNotesModel::Change>::Id notesListener_ = 0;
    ModelListeners<ContextNotePanel::Change>::Id panelListener_ = 0;
    ModelListeners<std::int64_t>::Id keptListener_ = 0;
    ModelListeners<Change> listeners_;
};

} // namespace quorvel
