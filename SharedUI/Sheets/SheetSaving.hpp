#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "SharedUI/Sheets/DialogSheet.hpp"

namespace quorvel {

// What the sheets that await their save share: the name they save (trimmed of spaces and line
// breaks, never blank), the busy state while a save runs, which ignores further presses, and the
// error line after a failed save ("contextSaveError" unless the save names its own), kept until
// the name is edited again. A save that worked closes the sheet. Its texts are in the language
// that `language` gives when they are asked for. Main executor only.
class SheetSaving {
public:
    struct Environment {
        std::function<void()> dismiss; // closes the presented sheet
        Executor executor; // where a save runs: the main executor
        std::function<AppLanguage::Resolved()> language;
    };
    // Saves the trimmed name; true when saved.
    using Save = std::function<boost::asio::awaitable<bool>(std::string name)>;
    // Saves the trimmed name; none when saved, else the key of the error line to show.
    using KeyedSave = std::function<boost::asio::awaitable<std::optional<std::string>>(std::string name)>;

    SheetSaving(std::string name, Environment environment);

    const std::string& name() const { return name_; }
    std::optional<std::string> error() const;
    bool isSaving() const { return isSaving_; }
    // The name is not blank and no save runs.
    bool canSave() const;
    AppLanguage::Resolved language() const { return environment_.language(); }

    // The frame: the title, Cancel (which closes) and the confirming button, on while canSave(),
    // which runs `submit`.
    DialogSheet dialog(std::string_view titleKey, DialogSheet::Width width, std::string_view confirmKey,
        std::function<void()> submit) const;

    // Takes the typed name and drops the error line.
    void setName(std::string name);
    // Starts `save` with the trimmed name unless it is blank or a save runs; `owner` (the sheet
    // that holds this) lives until the save has ended, and `changed` hears of every step.
    void submit(std::shared_ptr<void> owner, const Save& save, std::function<void()> changed);
    void submitKeyed(std::shared_ptr<void> owner, KeyedSave save, std::function<void()> changed);

private:
    static boost::asio::awaitable<void> run(
        SheetSaving* self, std::shared_ptr<void> owner, KeyedSave save, std::string name, std::function<void()> changed);

    Environment environment_;
    std::string name_;
    std::optional<std::string> errorKey_;
    bool isSaving_ = false;
};

} // namespace quorvel
