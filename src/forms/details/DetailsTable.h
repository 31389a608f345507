// The satellite table's model: one row per satellite and signal in view, with the time it has been in view
// without a break; sorting goes through a proxy on the numbers, not the texts.
#pragma once

#include "receiver/Receiver.h"
#include <array>
#include <cstdint>
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <span>
#include <utility>
#include <vector>

class TSatelliteTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { System, Number, Signal, Elevation, Azimuth, Snr, Used, Age, ColumnCount };
    // What the proxy sorts on.
    static constexpr int SortRole = Qt::UserRole;

    explicit TSatelliteTableModel(QObject* parent = nullptr);

    // The satellites in view at nowMs; a satellite seen before keeps the time it came into view.
    void Show(std::span<const TSatellite> satellites, std::int64_t nowMs, bool stale);
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const TSatellite& Satellite(int row) const { return Rows[static_cast<std::size_t>(row)].Sat; }

private:
    struct TRow {
        TSatellite Sat;
        std::int64_t InViewSinceMs;
    };
    // For each column, the first and last row whose text changes (first > last: none).
    using TChangedCells = std::array<std::pair<int, int>, ColumnCount>;
    TChangedCells ChangedCells(const std::vector<TRow>& rows, std::int64_t nowMs, bool stale) const;
    QVariant Display(const TRow& row, int column) const;
    QVariant SortKey(const TRow& row, int column) const;

    // In the language the window was made in: the view asks for them at every paint.
    const QStringList Headers;
    std::vector<TRow> Rows;
    std::int64_t NowMs = 0;
    bool Stale = false;
};

// Sorts the table on the model's numbers; a row without the value (no SNR, no place in the sky) goes last in either
// order.
class TSatelliteSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
