#include "QuorvelHelper/Monitor/ContextMonitorTableModel.hpp"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QString>

#include "AppSupport/NudgeWindowPolicy.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorDayTotalCard.hpp"
#include "SharedUI/Contexts/ContextNameLine.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

    // Header rows carry no parent; a context row's internal id is its section's index plus one.
    constexpr quintptr headerID = 0;

    const char* titleKey(int column)
    {
        static constexpr const char* keys[] = { "contextMonitorColumnContext", "contextMonitorColumnDoing",
            "contextMonitorColumnProject", "contextMonitorColumnProductivity", "contextMonitorColumnSpentTime",
            "contextMonitorColumnLastActivity", "contextMonitorColumnReturn" };
        return keys[column];
    }

} // namespace

ContextMonitorTableModel::ContextMonitorTableModel(Sources sources, QObject* parent)
    : QAbstractItemModel(parent)
    , sources_(std::move(sources))
{
    sections_ = sources_.state->sections();
}

void ContextMonitorTableModel::reload()
{
    beginResetModel();
    sections_ = sources_.state->sections();
    endResetModel();
}

std::optional<ContextMonitorSort::Key> ContextMonitorTableModel::sortKey(int column)
{
    using Key = ContextMonitorSort::Key;
    switch (column) {
    case Column::name:
        return Key::name;
    case Column::doing:
        return Key::doing;
    case Column::project:
        return Key::project;
    case Column::spentTime:
        return Key::spentTime;
    case Column::lastActivity:
        return Key::lastActivity;
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> ContextMonitorTableModel::contextID(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == headerID)
        return std::nullopt;
    const auto& rows = sections_.at(index.internalId() - 1).rows;
    return rows.at(static_cast<std::size_t>(index.row())).id();
}

const ContextMonitorRow* ContextMonitorTableModel::row(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == headerID)
        return nullptr;
    return &sections_.at(index.internalId() - 1).rows.at(static_cast<std::size_t>(index.row()));
}

std::optional<ContextMonitorState::Section::Kind> ContextMonitorTableModel::headerKind(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() != headerID)
        return std::nullopt;
    return sections_.at(static_cast<std::size_t>(index.row())).kind;
}

QModelIndex ContextMonitorTableModel::indexOf(std::int64_t contextID) const
{
    for (std::size_t section = 0; section < sections_.size(); ++section) {
        const auto& rows = sections_[section].rows;
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].id() == contextID)
                return createIndex(static_cast<int>(row), 0, static_cast<quintptr>(section + 1));
    }
    return {};
}

std::string ContextMonitorTableModel::text(const ContextMonitorRow& row, int column) const
{
    const auto language = sources_.language();
    switch (column) {
    case Column::name:
        return row.context.name;
    case Column::doing:
        return row.doing;
    case Column::project:
        return row.project ? row.project->name : std::string();
    case Column::productivity:
        return title(row.context.productivity, language);
    case Column::spentTime:
        return row.spentSeconds ? ContextMonitorDayTotalCard::durationText(*row.spentSeconds, language) : std::string();
    case Column::lastActivity:
        return NudgeWindowPolicy::timeAgoText(
            row.lastActivityAt(), sources_.now(), sources_.currentContextID() == row.id(), language);
    default:
        return {};
    }
}

std::string ContextMonitorTableModel::accessibleText(const ContextMonitorRow& row, int column) const
{
    std::string shown = text(row, column);
    if (column != Column::name)
        return shown;
    using Mark = ContextNameLine::Mark;
    const auto language = sources_.language();
    if (row.context.hasDetectedName())
        shown = ContextNameLine::accessibleName(Mark::detected, language) + ", " + shown;
    if (row.context.isPinned)
        shown += ", " + ContextNameLine::accessibleName(Mark::pinned, language);
    return shown;
}

std::string ContextMonitorTableModel::headerTitle(const ContextMonitorState::Section& section) const
{
    using Kind = ContextMonitorState::Section::Kind;
    const auto language = sources_.language();
    switch (section.kind) {
    case Kind::productive:
        return title(ContextProductivity::productive, language);
    case Kind::unproductive:
        return title(ContextProductivity::unproductive, language);
    case Kind::closed:
        return localizedString("contextGroupClosed", language);
    case Kind::showMore:
        return localizedString("closedListShowMore", language);
    }
    return {};
}

std::optional<std::string> ContextMonitorTableModel::headerCount(const ContextMonitorState::Section& section) const
{
    using Kind = ContextMonitorState::Section::Kind;
    if (section.kind != Kind::productive && section.kind != Kind::unproductive)
        return std::nullopt;
    return QLocale().toString(static_cast<qlonglong>(section.count)).toStdString();
}

std::string ContextMonitorTableModel::headerText(const ContextMonitorState::Section& section) const
{
    const auto count = headerCount(section);
    return headerTitle(section) + (count ? "  " + *count : std::string());
}

QModelIndex ContextMonitorTableModel::headerIndex(std::optional<ContextMonitorState::Section::Kind> kind) const
{
    for (std::size_t section = 0; kind && section < sections_.size(); ++section)
        if (sections_[section].kind == *kind)
            return createIndex(static_cast<int>(section), 0, headerID);
    return {};
}

QModelIndex ContextMonitorTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= Column::count)
        return {};
    if (!parent.isValid())
        return row < static_cast<int>(sections_.size()) ? createIndex(row, column, headerID) : QModelIndex();
    if (parent.internalId() != headerID)
        return {};
    const auto section = static_cast<std::size_t>(parent.row());
    if (row >= static_cast<int>(sections_.at(section).rows.size()))
        return {};
    return createIndex(row, column, static_cast<quintptr>(section + 1));
}

QModelIndex ContextMonitorTableModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == headerID)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, headerID);
}

int ContextMonitorTableModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(sections_.size());
    if (parent.internalId() != headerID || parent.column() != 0)
        return 0;
    return static_cast<int>(sections_.at(static_cast<std::size_t>(parent.row())).rows.size());
}

int ContextMonitorTableModel::columnCount(const QModelIndex&) const
{
    return Column::count;
}

QVariant ContextMonitorTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == headerID) {
        if (index.column() != 0)
            return {};
        const auto& section = sections_.at(static_cast<std::size_t>(index.row()));
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(headerText(section));
        case Qt::AccessibleDescriptionRole:
            if (section.kind == ContextMonitorState::Section::Kind::showMore)
                return {};
            return QString::fromStdString(
                localizedString(section.isCollapsed ? "groupCollapsed" : "groupExpanded", sources_.language()));
        case Qt::FontRole: {
            QFont font = QApplication::font();
            font.setWeight(QFont::DemiBold);
            return font;
        }
        case Qt::ForegroundRole:
            return QApplication::palette().color(section.kind == ContextMonitorState::Section::Kind::showMore
                    ? QPalette::Link
                    : QPalette::PlaceholderText);
        default:
            return {};
        }
    }
    const auto& row = sections_.at(index.internalId() - 1).rows.at(static_cast<std::size_t>(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(text(row, index.column()));
    case Qt::AccessibleTextRole:
        return QString::fromStdString(accessibleText(row, index.column()));
    case Qt::TextAlignmentRole:
        if (index.column() == Column::spentTime || index.column() == Column::lastActivity)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // What the user is doing reads nearly as strongly as the name; the figures recede.
        switch (index.column()) {
        case Column::doing:
            return QtTheme::color(ColorToken::label, 0.9);
        case Column::productivity:
        case Column::spentTime:
        case Column::lastActivity:
            return QtTheme::color(ColorToken::secondaryLabel);
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant ContextMonitorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Column::count)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(localizedString(titleKey(section), sources_.language()));
    if (role == Qt::TextAlignmentRole && (section == Column::spentTime || section == Column::lastActivity))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ContextMonitorTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.internalId() == headerID)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace quorvel
