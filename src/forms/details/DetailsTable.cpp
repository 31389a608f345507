#include "DetailsTable.h"

#include "DetailsPaint.h"
#include "views/DetailsGeometry.h"
#include <algorithm>
#include <QBrush>

namespace {

bool SameSatellite(const TSatellite& a, const TSatellite& b) {
    return a.System == b.System && a.Svid == b.Svid && a.Signal == b.Signal;
}

QVariant Optional(int value) {
    return value < 0 ? QVariant() : QVariant(value);
}

} // namespace

TSatelliteTableModel::TSatelliteTableModel(QObject* parent)
    : QAbstractTableModel(parent), Headers{tr("系统"),  tr("编号"),   tr("信号"), tr("仰角°"),
                                           tr("方位°"), tr("信噪比"), tr("定位"), tr("在视 s")} {}

void TSatelliteTableModel::Show(std::span<const TSatellite> satellites, std::int64_t nowMs, bool stale) {
    std::vector<TRow> rows;
    rows.reserve(satellites.size());
    for (const TSatellite& sat : satellites) {
        const auto seen =
            std::find_if(Rows.begin(), Rows.end(), [&](const TRow& row) { return SameSatellite(row.Sat, sat); });
        rows.push_back({sat, seen == Rows.end() ? nowMs : seen->InViewSinceMs});
    }
    const bool sameRows = rows.size() == Rows.size() &&
                          std::equal(rows.begin(), rows.end(), Rows.begin(),
                                     [](const TRow& a, const TRow& b) { return SameSatellite(a.Sat, b.Sat); });
    if (!sameRows) {
        beginResetModel();
        Rows = std::move(rows);
        NowMs = nowMs;
        Stale = stale;
        endResetModel();
        return;
    }
    // The same satellites: only the cells whose text changed are told, so the view repaints only those.
    const TChangedCells changed = ChangedCells(rows, nowMs, stale);
    Rows = std::move(rows);
    NowMs = nowMs;
    Stale = stale;
    for (int column = 0; column < ColumnCount; ++column) {
        const auto [first, last] = changed[static_cast<std::size_t>(column)];
        if (first <= last) emit dataChanged(index(first, column), index(last, column));
    }
}

TSatelliteTableModel::TChangedCells TSatelliteTableModel::ChangedCells(const std::vector<TRow>& rows,
                                                                       std::int64_t nowMs, bool stale) const {
    TChangedCells changed;
    // Greying or ungreying changes every cell.
    if (stale != Stale) {
        changed.fill({0, static_cast<int>(rows.size()) - 1});
        return changed;
    }
    changed.fill({static_cast<int>(rows.size()), -1});
    const auto mark = [&](int column, int row) {
        auto& [first, last] = changed[static_cast<std::size_t>(column)];
        first = std::min(first, row);
        last = std::max(last, row);
    };
    const auto seconds = [](const TRow& row, std::int64_t atMs) { return (atMs - row.InViewSinceMs) / 1000; };
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const int row = static_cast<int>(index);
        const TSatellite &was = Rows[index].Sat, &is = rows[index].Sat;
        if (was.Elevation != is.Elevation) mark(Elevation, row);
        if (was.Azimuth != is.Azimuth) mark(Azimuth, row);
        if (was.Snr != is.Snr) mark(Snr, row);
        if (was.Used != is.Used) mark(Used, row);
        if (seconds(Rows[index], NowMs) != seconds(rows[index], nowMs)) mark(Age, row);
    }
    return changed;
}

void TSatelliteTableModel::Clear() {
    beginResetModel();
    Rows.clear();
    endResetModel();
}

int TSatelliteTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

int TSatelliteTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TSatelliteTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TRow& row = Rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return Display(row, index.column());
    case SortRole:
        return SortKey(row, index.column());
    case Qt::ForegroundRole:
        return Stale ? QVariant(QBrush(StaleColor)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == System || index.column() == Signal ? QVariant()
                                                                    : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TSatelliteTableModel::Display(const TRow& row, int column) const {
    const TSatellite& sat = row.Sat;
    switch (column) {
    case System: {
        const std::string_view name = GnssName(sat.System);
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    case Number:
        return sat.Svid;
    case Signal:
        return QString::fromStdString(SignalName(sat.System, sat.Signal));
    case Elevation:
        return Optional(sat.Elevation);
    case Azimuth:
        return Optional(sat.Azimuth);
    case Snr:
        return Optional(sat.Snr);
    case Used:
        return sat.Used ? tr("是") : QString();
    case Age:
        return static_cast<int>((NowMs - row.InViewSinceMs) / 1000);
    default:
        return {};
    }
}

QVariant TSatelliteTableModel::SortKey(const TRow& row, int column) const {
    const TSatellite& sat = row.Sat;
    switch (column) {
    case System:
        return SystemRank(sat.System);
    case Signal:
        return sat.Signal;
    case Used:
        return sat.Used;
    case Age:
        return static_cast<qlonglong>(NowMs - row.InViewSinceMs);
    default:
        // Absent values stay absent: the sort puts them last.
        return Display(row, column);
    }
}

QVariant TSatelliteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    // The first click on a figure sorts the most first: the strongest, the highest, the longest in view.
    if (role == Qt::InitialSortOrderRole)
        return section == Elevation || section == Snr || section == Age ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    const QStringList headers{tr("系统"),  tr("编号"),   tr("信号"), tr("仰角°"),
                              tr("方位°"), tr("信噪比"), tr("定位"), tr("在视 s")};
    return headers.value(section);
}

bool TSatelliteSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(sortRole()), b = right.data(sortRole());
    // Without a value, last in either order: the greater ascending, the less descending.
    if (!a.isValid() || !b.isValid())
        return sortOrder() == Qt::AscendingOrder ? a.isValid() && !b.isValid() : !a.isValid() && b.isValid();
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}
