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
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/NotificationCenter.hpp"

namespace quorvel {

class UserDefaults;

// The user's AI-rule settings as this program holds them: the stored "contextRules" and the
// quick-judgment switch "contextQuickJudgment", read from a settings domain. Posts
// "RuleStoreDidChange" (no object) whenever what it holds changed. In the helper it re-reads the
// rules when the app says they changed, and records the rules in force as snapshot files.
// Confined to the main thread.
class RuleStore {
public:
    static constexpr const char* didChangeNotification = "RuleStoreDidChange";

    struct Environment {
        std::shared_ptr<UserDefaults> defaults; // none: empty settings, quick on, nothing read again
        std::shared_ptr<NotificationCenter> center; // where the change is posted and settings changes heard
        std::optional<Executor> executor; // where settings changes are handled (the main executor); none: at once
        std::function<AppLanguage::Resolved()> language;
        // Where snapshots go, the app version they carry and the models that serve each rule.
        std::filesystem::path snapshotFolder;
        std::string appVersion;
        std::function<std::map<std::string, RuleSnapshot::Model>()> models;
    };

    explicit RuleStore(Environment environment);

    // The program's store over its standard settings, the app's support folder and model
    // assignments, made on first use.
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

    // Reads the rules and the switch again; posts the change when either differs.
    void reload();
    // Reads the switch again (after any settings change); posts the change when it differs.
    void refreshQuickIsOn();
    // Records the rules in force from `at` on, after the built-in defaults when the folder holds
    // none yet; nothing when the newest snapshot has the same rules. Failures are only logged.
    void writeSnapshot(Date at) const;

private:
    const Environment environment_;
    const Log log_ { "rules" };
    RuleSettings settings_;
    bool quickIsOn_ = true;
    NotificationObserver observer_;
};

} // namespace quorvel
