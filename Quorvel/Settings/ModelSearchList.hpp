#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/Models/ModelServices.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "ModelCore/ModelConnection.hpp"
#include "ModelCore/ModelInfo.hpp"
#include "Quorvel/Settings/ModelPick.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class ModelConnections;

// The searchable list of the models of some connections, grouped by connection, with a keyboard
// highlight: compact in the rule's model popover, embedded in a page (onboarding's model step).
// It only reads the store's model lists, checks and failed lists, and redraws when they change;
// a new listing starts only through a retry, and only over the shared store. Rows are laid out
// here in points so that a thousand models are drawn, not built as widgets. Main thread only.
class ModelSearchList {
public:
    enum class Style { popover, inlined };

    struct ModelGroup {
        ModelConnection connection;
        std::vector<ModelInfo> models; // those matching the query, in the store's order
        bool isLoading = false;
        bool isFailed = false;
    };

    // What the area below the search row shows.
    enum class Content {
        loading, // inline: nothing listed while the connection is checked
        failed, // inline: nothing listed and the list failed
        list,
    };

    // One line of the scrolled list, top to bottom.
    struct Line {
        enum class Kind { noMatch, header, row };
        Kind kind;
        std::size_t group = 0; // header and row
        std::optional<ModelPick> pick; // row
        std::string title; // the model's name, the group's title, or the no-match text
        double top = 0; // within the list's content
        double height = 0;
    };

    // Points.
    static constexpr double rowHeight = 24;
    static constexpr double headerHeight = 25; // 8 above the title, 3 below
    static constexpr double noMatchHeight = 32; // 16 above the text
    static constexpr double rowPadding = 8;
    static double width(Style style) { return style == Style::popover ? 300 : 360; }
    static double searchRowHeight(Style style) { return style == Style::popover ? 34 : 28; }
    static double listHeight(Style style) { return style == Style::popover ? 300 : 120; }
    static double listPadding(Style style) { return style == Style::popover ? 6 : 0; }

    struct Inputs {
        std::shared_ptr<ModelConnections> store;
        std::vector<Uuid> connectionIDs; // in display order
        Style style = Style::popover;
        std::optional<ModelPick> selected; // its row carries a check mark
        std::function<void(const ModelPick&)> pick;
    };

    ModelSearchList(Inputs inputs, ModelServices services, std::function<AppLanguage::Resolved()> language);
    ~ModelSearchList();
    ModelSearchList(const ModelSearchList&) = delete;
    ModelSearchList& operator=(const ModelSearchList&) = delete;

    Style style() const { return inputs_.style; }
    const std::vector<Uuid>& connectionIDs() const { return inputs_.connectionIDs; }
    const std::optional<ModelPick>& selected() const { return inputs_.selected; }
    const std::string& query() const { return query_; }
    const std::optional<ModelPick>& highlighted() const { return highlighted_; }
    bool isSearchFocused() const { return isSearchFocused_; }

    const std::vector<ModelGroup>& groups() const { return groups_; }
    // The picks of the rows on screen, top to bottom.
    const std::vector<ModelPick>& visiblePicks() const { return visiblePicks_; }
    Content content() const;
    const std::vector<Line>& lines() const { return lines_; }
    // The height of the list's content, padding included.
    double contentHeight() const;
    // The line at a point of the list's content; none between or below the lines.
    std::optional<std::size_t> lineAt(double y) const;
    // The line of the highlighted row, which the list keeps in view.
    std::optional<std::size_t> highlightedLine() const;

    // A header's title: a compatible server's name, else the kind's short name.
    std::string title(const ModelGroup& group) const;
    std::string text(std::string_view key) const;

    // The caller's inputs as they change.
    void setConnectionIDs(std::vector<Uuid> ids);
    void setSelected(std::optional<ModelPick> selected);

    // The list comes on screen: the highlight starts on the selection (in the popover on the
    // first row when nothing is selected) and the search field takes the focus.
    void appear();
    void setQuery(std::string query);
    // Down (+1) or Up (-1), clamped to the rows; inline, the choice follows.
    void moveHighlight(int delta);
    // Return in the search field; whether it was handled (a highlighted row in the popover).
    bool pressReturn();
    void hover(const ModelPick& pick);
    void click(const ModelPick& pick);
    // The retry button of a group (popover) or of the failure view (inline: the first connection).
    void retry(const Uuid& connectionID);

    ChangeCallbacks& onChange() { return onChange_; }

private:
    std::optional<ModelGroup> group(const Uuid& id) const;
    void rebuild();
    void setHighlighted(std::optional<ModelPick> pick);
    std::optional<ModelPick> firstVisible() const;
    // Records the pick, then hands it on.
    void choose(const ModelPick& pick);

    Inputs inputs_;
    ModelServices services_;
    std::function<AppLanguage::Resolved()> language_;
    std::size_t observer_ = 0;
    std::string query_;
    std::optional<ModelPick> highlighted_;
    bool isSearchFocused_ = false;
    std::vector<ModelGroup> groups_;
    std::vector<ModelPick> visiblePicks_;
    std::vector<Line> lines_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
