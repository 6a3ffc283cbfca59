#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractItemModel>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Date.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorState.hpp"

namespace quorvel {

// The monitor's table for a tree view: each section a top-level row (its header, spanning the
// columns), the contexts its children. Rebuilt from the state at every change and every minute.
// A header that folds its group tells assistive technology whether it is folded, as its
// description ("groupCollapsed", "groupExpanded").
class ContextMonitorTableModel final : public QAbstractItemModel {
public:
    enum Column { name, doing, project, productivity, spentTime, lastActivity, returnColumn, count };

    struct Sources {
        std::shared_ptr<ContextMonitorState> state;
        std::function<AppLanguage::Resolved()> language;
        std::function<Date()> now;
        std::function<std::optional<std::int64_t>()> currentContextID;
    };

    explicit ContextMonitorTableModel(Sources sources, QObject* parent = nullptr);

    // Takes the state's sections as they are now.
    void reload();

    const std::vector<ContextMonitorState::Section>& sections() const { return sections_; }
    // The context of a row; none for a section header.
    std::optional<std::int64_t> contextID(const QModelIndex& index) const;
    // The section a header row stands for; none for a context row.
    std::optional<ContextMonitorState::Section::Kind> headerKind(const QModelIndex& index) const;
    QModelIndex indexOf(std::int64_t contextID) const;
    // The header row of that section; invalid when it is not listed, or for none.
    QModelIndex headerIndex(std::optional<ContextMonitorState::Section::Kind> kind) const;
    // The row a cell belongs to; none for a section header.
    const ContextMonitorRow* row(const QModelIndex& index) const;

    // What a cell shows, as text.
    std::string text(const ContextMonitorRow& row, int column) const;
    // What assistive technology reads of a cell: its text, and in the name's cell its marks
    // around it ("Detected, Release notes, Pinned").
    std::string accessibleText(const ContextMonitorRow& row, int column) const;
    AppLanguage::Resolved language() const { return sources_.language(); }
    // A header's title, and for a productivity group the number of its rows, in the user's own
    // locale rather than the app language's; the two read together, as assistive technology reads
    // the header.
    std::string headerTitle(const ContextMonitorState::Section& section) const;
    std::optional<std::string> headerCount(const ContextMonitorState::Section& section) const;
    std::string headerText(const ContextMonitorState::Section& section) const;
    // The sort key of a column; none for the two that do not sort.
    static std::optional<ContextMonitorSort::Key> sortKey(int column);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Sources sources_;
    std::vector<ContextMonitorState::Section> sections_;
};

} // namespace quorvel
