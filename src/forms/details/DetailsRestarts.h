// The restart panel: every restart sent from the main window (kind, family, sent at, time to first fix, satellites
// at that fix), newest first, with the figures of the latest and of each kind.
#pragma once

#include "receiver/RestartHistory.h"
#include <cstdint>
#include <optional>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTableWidget;

// The texts of one record's row, in the table's order; nowMs times a restart still waiting.
QStringList RestartRow(const TRestartRecord& record, std::int64_t nowMs);
// The latest restart in a sentence, and a line per kind with its figures.
QString LatestRestartText(const TRestartHistory& history, std::int64_t nowMs);
QString RestartSummaryText(const TRestartHistory& history);

class TDetailsRestarts : public QWidget {
    Q_OBJECT
public:
    explicit TDetailsRestarts(QWidget* parent = nullptr);

    void Show(const TRestartHistory& history, std::int64_t nowMs);
    const QTableWidget& Table() const { return *Rows; }
    QString Latest() const;

private:
    QLabel* LatestLine;
    QLabel* Summary;
    QTableWidget* Rows;
    std::optional<std::uint64_t> ShownVersion;
};
