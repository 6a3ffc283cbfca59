#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/Models/CodexCheck.hpp"
#include "AppSupport/Models/ModelServices.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Uuid.hpp"
#include "ModelCore/ModelKind.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/Sheets/DialogSheet.hpp"

namespace quorvel {

class ModelConnections;

// The form that adds a model connection or edits one: the provider kind, then by kind an API key,
// a compatible server's name, address and optional key, or the live check of the codex tool. It
// checks the input, saves through the connection flow and closes on success; a failure stays
// under its field until that field or the kind changes. The key field is never filled from the
// keyring: editing with it empty keeps the saved key. Main thread only.
class ConnectionSheet {
public:
    // What the sheet is for: a new connection, or the one with this id.
    struct Target {
        std::optional<Uuid> editing;

        static Target add() { return {}; }
        static Target edit(Uuid id) { return { id }; }
        // "add", or the id's text.
        std::string id() const { return editing ? editing->text() : "add"; }
        bool operator==(const Target&) const = default;
    };

    // The rows below the kind picker.
    enum class Fields { apiKey, server, codex };

    static constexpr const char* namePlaceholder = "Ollama";
    static constexpr const char* addressPlaceholder = "http://localhost:11434/v1";
    static constexpr const char* codexLabel = "Codex CLI";

    ConnectionSheet(std::shared_ptr<ModelConnections> store, Target target, ModelServices services,
        std::function<void()> dismiss, std::function<AppLanguage::Resolved()> language);

    const Target& target() const { return target_; }
    bool isEditing() const { return target_.editing.has_value(); }
    ModelKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    const std::string& address() const { return address_; }
    const std::string& key() const { return key_; }
    const std::optional<std::string>& addressError() const { return addressError_; }
    const std::optional<std::string>& keyError() const { return keyError_; }
    const CodexCheck& codex() const { return codex_; }

    // Editing: only the connection's kind. Adding: the kinds that can still be added.
    std::vector<ModelKind> kindChoices() const;
    Fields fields() const;
    bool canSave() const;
    std::string text(std::string_view key) const;
    AppLanguage::Resolved language() const { return language_(); }
    std::string kindTitle(ModelKind kind) const;
    // Empty when adding, "connectionUseSavedKey" when editing; the server's key is optional.
    std::string keyPlaceholder() const;
    // The frame: title, Cancel and the add or save button (off while saving cannot work).
    DialogSheet dialog();

    // A new kind keeps what was typed but clears both errors, and runs the codex check while the
    // codex kind is chosen (over the shared store only).
    void setKind(ModelKind kind);
    void setName(std::string name);
    void setAddress(std::string address);
    void setKey(std::string key);
    void save();
    void cancel();
    // The problem view's copy button: counted; the caller puts the command on the clipboard.
    void copyFixCommand() const;
    void checkAgain();

    ChangeCallbacks& onChange() { return onChange_; }

private:
    void notify() { onChange_.notify(); }

    std::shared_ptr<ModelConnections> store_;
    Target target_;
    ModelServices services_;
    std::function<void()> dismiss_;
    std::function<AppLanguage::Resolved()> language_;
    ModelKind kind_;
    std::string name_;
    std::string address_;
    std::string key_;
    std::optional<std::string> addressError_;
    std::optional<std::string> keyError_;
    CodexCheck codex_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
