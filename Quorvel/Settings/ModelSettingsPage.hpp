#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/Models/ModelServices.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Task.hpp"
#include "ModelCore/ConnectionStatus.hpp"
#include "ModelCore/ModelConnection.hpp"
#include "Quorvel/Settings/ConnectionSheet.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

class ModelConnections;

// The model settings page: every connection with its provider, address and last known status,
// the connection sheet to add or edit one, and a confirmed delete that says how many model
// assignments still use the connection (they stay). Showing the page checks every connection
// again (over the shared store only). Main thread only.
class ModelSettingsPage {
public:
    struct Row {
        ModelConnection connection;
        std::string title; // a compatible server's name, else the kind's title
        std::optional<std::string> address; // compatible servers with an address only
        std::string symbol; // "terminal", "key" or "server.rack"
        std::optional<ConnectionStatus> status;
        bool isChecking = false;
        // The dot and text after the title: the status when known, else the checking note.
        std::optional<ColorToken> dot;
        std::optional<std::string> statusText;
        bool operator==(const Row&) const = default;
    };

    struct Deletion {
        std::string title;
        std::optional<std::string> message; // only when assignments use the connection
    };

    ModelSettingsPage(
        std::shared_ptr<ModelConnections> store, ModelServices services, std::function<AppLanguage::Resolved()> language);
    ~ModelSettingsPage();
    ModelSettingsPage(const ModelSettingsPage&) = delete;
    ModelSettingsPage& operator=(const ModelSettingsPage&) = delete;

    const std::shared_ptr<ModelConnections>& store() const { return store_; }
    const ModelServices& services() const { return services_; }
    std::vector<Row> rows() const;
    std::string text(std::string_view key) const;
    AppLanguage::Resolved language() const { return language_(); }
    const std::function<AppLanguage::Resolved()>& languageSource() const { return language_; }

    // The page came on screen: every connection is checked again. It went away: that task ends.
    void appear();
    void disappear();

    void add();
    void edit(const Uuid& id);
    const std::optional<ConnectionSheet::Target>& sheetTarget() const { return sheetTarget_; }
    void closeSheet();

    void requestDelete(const Uuid& id);
    const std::optional<ModelConnection>& pendingDeletion() const { return pendingDeletion_; }
    std::optional<Deletion> deletion() const;
    void confirmDelete();
    void cancelDelete();

    // The row to bring into view after connections were added: the last new one. Taken once.
    std::optional<Uuid> takeScrollTarget();

    ChangeCallbacks& onChange() { return onChange_; }

private:
    std::string displayName(const ModelConnection& connection) const;
    std::vector<Uuid> ids() const;

    std::shared_ptr<ModelConnections> store_;
    ModelServices services_;
    std::function<AppLanguage::Resolved()> language_;
    std::size_t observer_ = 0;
    std::optional<ConnectionSheet::Target> sheetTarget_;
    std::optional<ModelConnection> pendingDeletion_;
    std::vector<Uuid> shownIDs_;
    std::optional<Uuid> scrollTarget_;
    std::optional<Task<void>> refresh_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
