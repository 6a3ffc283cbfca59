#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Rules/RuleSettings.hpp"
#include "ContextCore/Rules/RuleSnapshot.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelTask.hpp"

namespace quorvel {

class ModelConnections;
class ProcessRelay;
class UserDefaults;

// The user's AI-rule settings as this program holds them: the stored "contextRules" and the
// quick-judgment switch "contextQuickJudgment", read from a settings domain. Posts
// "RuleStoreDidChange" (no object) whenever what it holds changed. In the helper it re-reads the
// rules when the app says they changed, and records the rules in force as snapshot files.
//
// The app is the one writer: every edit is stored (stored entries this build cannot read are
// written back as they were) and announced to the helper with one rulesChanged per burst of
// edits. With a clock, the edits of a burst (a typed prompt, key by key) are stored together
// once its first edit is ProcessRelay::delay old, and flush() stores what waits at once. Loading writes nothing, except the app's one-time folding of the legacy AI-memory switch
// into the rules. Confined to the main thread.
class RuleStore {
public:
    static constexpr const char* didChangeNotification = "RuleStoreDidChange";

    struct Environment {
        std::shared_ptr<UserDefaults> defaults; // none: empty settings, quick on, nothing read again
        std::shared_ptr<NotificationCenter> center; // where the change is posted and settings changes heard
        std::optional<Executor> executor; // where settings changes are handled (the main executor); none: at once
        std::function<AppLanguage::Resolved()> language;
        // Where snapshots go (and restore requests are read), the app version they carry and the
        // model assignments: the models snapshots name, the assignment a deleted rule loses.
        std::filesystem::path snapshotFolder;
        std::string appVersion;
        std::shared_ptr<ModelConnections> connections;
        // The app writes, announces through `relay` (none: nobody is told) and migrates; the
        // helper only reads.
        bool isApp = false;
        std::shared_ptr<ProcessRelay> relay;
        // Times the write of a burst of edits on `executor`; none (or no executor): every edit
        // is written at once.
        std::shared_ptr<Clock> clock;
    };

    explicit RuleStore(Environment environment);
    // Stores edits still waiting for their burst to end.
    ~RuleStore();

    // The program's store over its standard settings, the app's support folder, model
    // assignments and relay, made on first use. In the app it also becomes the model
    // assignments' task lookup.
    static std::shared_ptr<RuleStore> shared();

    // "contextRules" decoded (nothing stored or unreadable: empty settings), with the legacy
    // "contextAIMemory" switch carried over.
    static RuleSettings loadSettings(const UserDefaults& defaults);
    // "1.4 (212)", "1.4", "212" or "" from the short version and the build.
    static std::string appVersionLabel(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build);

    const RuleSettings& settings() const { return settings_; }
    bool quickIsOn() const { return quickIsOn_; }
    // The effective rules in the current language.
    std::vector<ContextRule> rules() const;
    // The name of the effective rule with the id; none when there is no such rule.
    std::optional<std::string> ruleName(std::string_view id) const;
    // The task whose model preferences a rule follows: quick for a rule fired by screen changes
    // alone, else the task of the target its prompt's actions ask for; without such a target the
    // built-in rule's own task, or quick. An unknown id gives its built-in task, else link.
    ModelTask modelTask(std::string_view id) const;

    // Stores an edited rule, built-in or custom; the quick rule's on/off goes to its own setting.
    void save(const ContextRule& rule);
    // Appends a new custom rule, stores it and returns it.
    ContextRule addRule();
    // Removes a custom rule, every trigger that names it and its model assignment, and stores the
    // rest. A built-in id changes nothing.
    void deleteRule(std::string_view id);
    // Gives a built-in rule back its default triggers, hold, rest and prompt; on/off stays.
    void resetRule(BuiltInRule rule);
    // Posts the change and, in the app, writes the rules (at once, or with the burst it belongs
    // to) and announces them to the helper.
    void persist();
    // Writes and announces the edits waiting for their burst to end, if any.
    void flush();
    // Applies the snapshot that the restore request in the snapshot folder names, if any, and
    // deletes the request either way. The app only.
    void applyRestoreRequest();

    // Reads the rules and the switch again; posts the change when either differs.
    void reload();
    // Reads the switch again (after any settings change); posts the change when it differs.
    void refreshQuickIsOn();
    // Records the rules in force from `at` on, after the built-in defaults when the folder holds
    // none yet; nothing when the newest snapshot has the same rules. Failures are only logged.
    void writeSnapshot(Date at) const;

private:
    bool writes() const { return environment_.isApp && environment_.defaults; }
    void migrateAIMemorySwitch();
    // Writes the rules as they are; false, logged, when they cannot be written.
    bool writeRules();
    void writeQuickIsOn();

    const Environment environment_;
    const Log log_ { "rules" };
    RuleSettings settings_;
    bool quickIsOn_ = true;
    NotificationObserver observer_;
    bool unwritten_ = false; // edits wait for `writeTimer_`
    BootTimer writeTimer_;
};

} // namespace quorvel
