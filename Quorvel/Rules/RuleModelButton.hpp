#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppSupport/Models/ModelServices.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class ModelConnections;

// The rule's model button: which connection and model serve the rule (the assignment under the
// rule's id), and whether its model picker is open. A click records the usage click and opens
// the picker; the picker's closing, by a pick or otherwise, closes it again. Follows the
// store's assignments and connections. Main thread only.
class RuleModelButton {
public:
    static constexpr double width = 196;

    struct Label {
        // A compatible server's own name, else the kind's short name; none without an assignment
        // or once the assigned connection is gone.
        std::optional<std::string> connection;
        // The assigned model's name, or the no-assignment text.
        std::string title;
        bool isAssigned = false;

        bool operator==(const Label&) const = default;
    };

    RuleModelButton(std::shared_ptr<ModelConnections> store, std::string rule, ModelServices services,
        std::function<AppLanguage::Resolved()> language);
    ~RuleModelButton();
    RuleModelButton(const RuleModelButton&) = delete;
    RuleModelButton& operator=(const RuleModelButton&) = delete;

    const std::shared_ptr<ModelConnections>& store() const { return store_; }
    const std::string& rule() const { return rule_; }
    const ModelServices& services() const { return services_; }
    const std::function<AppLanguage::Resolved()>& language() const { return language_; }

    Label label() const;
    bool isPicking() const { return isPicking_; }

    void click();
    void pickerClosed();

    ChangeCallbacks& onChange() { return onChange_; }

private:
    std::shared_ptr<ModelConnections> store_;
    std::string rule_;
    ModelServices services_;
    std::function<AppLanguage::Resolved()> language_;
    std::size_t observer_ = 0;
    bool isPicking_ = false;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
