#include "tests/Quorvel/App/SurfaceTour.hpp"

namespace quorvel::test {
namespace {

using Step = TourStep;
using Kind = Surface::Kind;
using Program = Surface::Program;
constexpr auto app = Program::app;
constexpr auto helper = Program::helper;
constexpr auto nothing = KeyEffect::nothing;
constexpr auto closes = KeyEffect::closes;
constexpr auto minimises = KeyEffect::minimises;

Step keys(std::string names) { return { Step::Kind::keys, std::move(names) }; }
Step click(std::string name) { return { Step::Kind::click, std::move(name) }; }
Step clickLast(std::string name) { return { Step::Kind::click, std::move(name), true }; }
Step rightClick(std::string name) { return { Step::Kind::rightClick, std::move(name) }; }
Step hover(std::string name) { return { Step::Kind::hover, std::move(name) }; }
Step trayItem(std::string label) { return { Step::Kind::trayItem, std::move(label) }; }
const Step monitorHotKey { Step::Kind::monitorHotKey, {} };

// The steps of `before`, then those of `after`.
std::vector<Step> then(std::vector<Step> before, const std::vector<Step>& after)
{
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// An item of a menu bar menu, by the keys that walk the menu from its title's click. The menus
// open with no item current; the Context menu's items are counted up from its last one, Turn Flow
// On or Off, as Return to Context, its first, is enabled only for a context with a place to return
// to.
std::vector<Step> menuItem(std::string title, std::string keysInMenu)
{
    return { click(std::move(title)), keys(std::move(keysInMenu) + " Return") };
}

// A settings page, by its row in the settings window's sidebar.
std::vector<Step> settingsPage(const std::string& title)
{
    return title == "General" ? std::vector { keys("ctrl+comma") } : std::vector { keys("ctrl+comma"), click(title) };
}

// A page of the settings window: a window that may be closed, not minimised; Escape leaves it.
Surface page(const std::string& name, const std::string& title, TourStart start = TourStart::pastFirstRun)
{
    return { name, app, Kind::page, start, {}, settingsPage(title), title, {}, nothing, closes, nothing };
}

// A sheet, alert or popover: Escape cancels it; it has no window buttons of its own.
Surface sheet(const std::string& name, Kind kind, std::vector<Step> open, std::vector<std::string> arguments = {})
{
    return { name, app, kind, TourStart::pastFirstRun, std::move(arguments), std::move(open), {}, {}, closes, nothing,
        nothing };
}

// A sheet or alert of the app started with an account server, signed in or not.
Surface accountSheet(const std::string& name, Kind kind, TourStart start, std::vector<Step> open)
{
    Surface surface = sheet(name, kind, std::move(open));
    surface.start = start;
    return surface;
}

// A menu: Escape closes it alone; while it is open, it has the keyboard.
Surface menuOf(const std::string& name, Program program, std::vector<Step> open, std::vector<std::string> arguments = {},
    TourStart start = TourStart::pastFirstRun)
{
    return { name, program, Kind::menu, start, std::move(arguments), std::move(open), {}, {}, closes, nothing, nothing };
}

// The latest context (3) selected: the inspector shows it, with its two sessions and its note.
const std::vector<std::string> selected { "--show-context=3" };

} // namespace

const std::vector<Surface>& tourSurfaces()
{
    static const std::vector<Surface> surfaces = [] {
        std::vector<Surface> rows {
            // With a context selected, so that the inspector and its note composer show too.
            { "MainWindow", app, Kind::window, TourStart::pastFirstRun, selected, {}, "Quorvel", {}, nothing, closes,
                minimises },
            { "Onboarding", app, Kind::window, TourStart::firstRun, {}, {}, "Welcome to Quorvel", {}, nothing, closes,
                nothing },
            { "UnreadableDataAlert", app, Kind::alert, TourStart::unreadableStore, {}, {}, {}, {}, closes, nothing, nothing },
            // App menu ▸ Check for Updates…, its first item.
            { "UpdateWindow", app, Kind::window, TourStart::pastFirstRun, {}, menuItem("Quorvel", "Down"),
                "Software Update", {}, nothing, closes, minimises },
        };
        for (const auto& [name, title] : std::vector<std::pair<std::string, std::string>> { { "SettingsGeneral", "General" },
                 { "SettingsMenuBar", "Menu Bar" }, { "SettingsShortcuts", "Shortcuts" }, { "SettingsRecording", "Recording" },
                 { "SettingsPrivacy", "Privacy" }, { "SettingsContexts", "Contexts" }, { "SettingsProjects", "Projects" },
                 { "SettingsFlow", "Flow" }, { "SettingsModels", "Models" }, { "SettingsRules", "Rules" },
                 { "SettingsMCP", "MCP" } })
            rows.push_back(page(name, title));
        // Listed only for an app with an account server.
        rows.push_back(page("SettingsAccount", "Account", TourStart::accountServer));
        rows.push_back(page("SettingsSync", "Sync", TourStart::accountServer));
        const auto rules = then(settingsPage("Rules"), { click("Add Rule") });
        Surface ruleEditor = page("RuleEditor", "Rules");
        ruleEditor.open = rules;
        ruleEditor.shows = "Back to Rules";
        const std::vector<Surface> more {
            ruleEditor,
            // The main window's sheets, alerts and popovers.
            sheet("NewContextSheet", Kind::sheet, menuItem("File", "Down")),
            sheet("RenameSheet", Kind::sheet, menuItem("Context", "End Up Up Up Up Up Up"), selected),
            sheet("MergeSheet", Kind::sheet, menuItem("Context", "End Up Up Up Up Up Up Up Right End"), selected),
            sheet("MergePicker", Kind::sheet, { keys("ctrl+shift+m") }, selected),
            sheet("NewProjectSheet", Kind::sheet, menuItem("Context", "End Up Up Up Up Up Up Up Up Right Down Down"), selected),
            sheet("ContextFlagPopover", Kind::popover, menuItem("Context", "End Up Up Up Up Up"), selected),
            sheet("DeleteAlert", Kind::alert, menuItem("Context", "End Up"), selected),
            sheet("SplitSheet", Kind::sheet, { rightClick("Reviewing the plan"), keys("Down Return") }, selected),
            sheet("SessionFlagPopover", Kind::popover, { clickLast("Flag") }, selected),
            // The inspector's More actions ▸ Split Sessions…, its third item, for a context without sessions.
            sheet("SplitUnavailableAlert", Kind::alert, { click("More actions"), keys("Down Down Down Return") },
                { "--show-context=2" }),
            // The settings pages' sheets, alerts and popovers.
            sheet("ProjectSheet", Kind::sheet, then(settingsPage("Projects"), { click("Add Project") })),
            sheet("ProjectDeleteAlert", Kind::alert, then(settingsPage("Projects"), { click("Delete") })),
            sheet("ConnectionSheet", Kind::sheet, then(settingsPage("Models"), { click("Add Connection") })),
            sheet("AppPicker", Kind::sheet, then(settingsPage("Privacy"), { click("Add Apps…") })),
            sheet("CalendarQuestion", Kind::sheet, then(settingsPage("Privacy"), { click("Allow Access… Calendars") })),
            sheet("WorkScheduleSheet", Kind::sheet, then(settingsPage("Flow"), { click("Edit Schedule…") })),
            sheet("RuleModelPicker", Kind::popover, then(rules, { click("Choose a model") })),
            sheet("RuleDeleteAlert", Kind::alert, then(rules, { click("Delete Rule") })),
            // A built-in rule offers its reset once it differs from its default: a trigger more. The
            // rule of the longest page, down past its prompt, by its row's name (the row's switch
            // reads out the name too, before it).
            sheet("RuleResetAlert", Kind::alert,
                then(settingsPage("Rules"), { clickLast("Quick judgment"), click("Add Trigger"), click("Reset to Default") })),
            // Privacy's Show How… for the accessibility it lacks, the Tab stop before Calendars' button,
            // the last (Shift+Tab goes round from the sidebar). A floating panel that does not take
            // the keyboard as it shows: the keys reach the settings window in front.
            { "PermissionGuide", app, Kind::window, TourStart::withoutAccessibility, {},
                { keys("ctrl+comma"), keys("ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab"), keys("shift+Tab shift+Tab space") }, {},
                {}, nothing, nothing, nothing, false },
            accountSheet("SignInSheet", Kind::sheet, TourStart::accountServer, then(settingsPage("Account"), { click("Sign In") })),
            accountSheet("SignOutAlert", Kind::alert, TourStart::signedIn, then(settingsPage("Account"), { click("Sign Out") })),
            // Sync's pairing sheet, offered while sync is on, which a signed-in account's switch is
            // until the user turns it off.
            accountSheet("SyncQRSheet", Kind::sheet, TourStart::signedIn, then(settingsPage("Sync"), { click("Show QR Code…") })),
            accountSheet("AccountDeleteSheet", Kind::sheet, TourStart::signedIn,
                then(settingsPage("Account"), { click("Delete Account…") })),
            // The menus of the menu bar and of the window's content.
            menuOf("AppMenu", app, { click("Quorvel") }),
            menuOf("FileMenu", app, { click("File") }),
            menuOf("ViewMenu", app, { click("View") }),
            menuOf("ContextMenu", app, { click("Context") }, selected),
            menuOf("InspectorMoreActionsMenu", app, { click("More actions") }, selected),
            menuOf("InspectorProjectMenu", app, { click("None") }, selected),
            menuOf("SessionMenu", app, { rightClick("Reviewing the plan") }, selected),
            menuOf("NoteMenu", app, { hover("A note on the plan"), clickLast("More actions") }, selected),
            menuOf("TimetableRowMenu", app, { rightClick("Pinned") }),
            // The inspector's apps: the row of the one context 2 was worked on in, by its time.
            menuOf("BlocklistMenu", app, { rightClick("10 min") }, { "--show-context=2" }),
            // The flow bar shows while recording is on.
            menuOf("FlowBarDisplayMenu", app, { rightClick("Turn Off Flow Mode") }, {}, TourStart::recording),
            menuOf("SortMenu", app, { click("Recent activity") }),
            menuOf("NewContextProductivityMenu", app, then(menuItem("File", "Down"), { click("Automatic") })),
            // Down the rule editor, below its prompt.
            menuOf("PromptInsertActionMenu", app, then(rules, { click("Insert Action") })),
            // The helper's windows and menus.
            { "ContextMonitor", helper, Kind::window, TourStart::pastFirstRun, {}, { monitorHotKey }, "Context Monitor", {},
                closes, closes, minimises },
            menuOf("ContextMonitorRowMenu", helper, { monitorHotKey, rightClick("Named by the analysis, Context 2, Pinned") }),
            // The card's snooze length, offered while the current context is unproductive.
            menuOf("NudgeSnoozeMenu", helper, { click("Snooze for") }, {}, TourStart::recordingWithNudge),
            // Its tray menu's Quit asks first; Escape keeps recording.
            { "HelperQuitAlert", helper, Kind::alert, TourStart::recording, {}, { trayItem("Quit") }, {}, {}, closes, nothing,
                nothing },
            // It never takes the keyboard: the keys reach the window in front of it.
            { "NudgeCard", helper, Kind::window, TourStart::recordingWithNudge, {}, {}, {}, {}, nothing, nothing, nothing,
                false },
        };
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    }();
    return surfaces;
}

} // namespace quorvel::test
