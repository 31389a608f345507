#include "DetailsTable.h"

#include "DetailsGeometry.h"
#include "DetailsPaint.h"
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
    NowMs = nowMs;
    Stale = stale;
    if (sameRows) {
        Rows = std::move(rows);
        if (!Rows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
        return;
    }
    beginResetModel();
    Rows = std::move(rows);
    endResetModel();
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
        return sat.Used ? QStringLiteral("是") : QString();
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
    default: {
        // Absent values sort below every value.
        const QVariant shown = Display(row, column);
        return shown.isValid() ? shown : QVariant(-1);
    }
    }
}

QVariant TSatelliteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList Headers{QStringLiteral("系统"),  QStringLiteral("编号"),  QStringLiteral("信号"),
                                     QStringLiteral("仰角°"), QStringLiteral("方位°"), QStringLiteral("信噪比"),
                                     QStringLiteral("定位"),  QStringLiteral("在视 s")};
    return Headers.value(section);
}
