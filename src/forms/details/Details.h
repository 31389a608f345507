// The receiver window: everything the receiver model holds, with ten minutes of history, each signal's SNR and
// the signal map of the run, and the raw console, in one resizable window beside the main one. It opens within the
// screen's free area; the sky views, the bars and the table stay in view, the history, the satellite picked and
// the console are pages below them.
#pragma once

#include "receiver/Receiver.h"
#include "receiver/RestartHistory.h"
#include "views/DetailsHistory.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QTimer>
#include <QWidget>
#include <string_view>

class QItemSelection;
class TDetailsReference;
class TDetailsRestarts;
class TSatelliteSortModel;
class TSatelliteTableModel;

namespace Ui {
class TfrmDetails;
}

// Milliseconds on the steady clock, the time base the main window feeds the model with.
std::int64_t SteadyClockMs();

// FILE with "-details" before its extension: shot.png gives shot-details.png.
QString DetailsScreenshotPath(const QString& file);

class TfrmDetails : public QWidget {
    Q_OBJECT
public:
    using TClock = std::function<std::int64_t()>;
    // Figures older than this are stale: the window says so and greys them.
    static constexpr std::int64_t StaleMs = 3000;
    // The window shows at most ten refreshes a second, however fast the chunks come.
    static constexpr std::int64_t RefreshSpacingMs = 100;

    // Reads receiver, which must outlive the window; clock tells the time on the model's time base.
    explicit TfrmDetails(const TReceiver& receiver, QWidget* parent = nullptr, TClock clock = SteadyClockMs);
    ~TfrmDetails() override;

    // After every chunk the model has taken and after a new run: keeps the history and the signal map, and
    // shows the model unless it did less than 100 ms ago (then it shows it when those have passed).
    void ReceiverChanged();
    // Each new fix epoch of the model, for the accuracy about the reference point.
    void FixReceived(const TFix& fix);
    // The restarts the main window sends, which must outlive the window; the restart panel shows them.
    void ShowRestarts(const TRestartHistory& restarts);
    // Each line the model framed from the stream as it came, with the reason it was refused; for the console.
    void SentenceReceived(std::string_view sentence, std::optional<TRejection> rejected);
    // Another page below the views, after those there: a panel the window shows beside the others.
    void AddPage(QWidget* page, const QString& title);
    // The satellite whose signals the SNR page charts, as picked in the table or the sky view.
    void Choose(TSatelliteId satellite);
    std::optional<TSatelliteId> Chosen() const { return ChosenSatellite; }

    bool IsStale() const;
    const TReceiverHistory& History() const { return Kept; }
    const TSignalMap& SignalMap() const { return Map; }
    const TDetailsRestarts& RestartPanel() const { return *Restarts; }
    TDetailsReference& ReferencePanel() const { return *Reference; }
    const TSignalHistory& Signals() const { return SignalsKept; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void TakeSample();
    void Refresh();
    void CheckStale();
    QString StaleText() const;
    void PlaceOnScreen();
    // The table's row of the satellite picked, selected again after the rows changed.
    void SelectChosenRow();
    void RowPicked(const QItemSelection& selected);
    void ShowChosen();

    std::unique_ptr<Ui::TfrmDetails> ui;
    const TReceiver& Receiver;
    TClock Clock;
    TReceiverHistory Kept;
    TSignalMap Map;
    TSignalHistory SignalsKept;
    TSatelliteTableModel* Table;
    TSatelliteSortModel* Sorted;
    // Two pages of their own: the restart history and the accuracy about a reference point.
    TDetailsRestarts* Restarts;
    TDetailsReference* Reference;
    const TRestartHistory* RestartLog = nullptr;
    std::optional<TSatelliteId> ChosenSatellite;
    bool Placed = false;
    bool SelectingRow = false;
    QTimer PendingRefresh, StaleCheck;
    std::int64_t LastRefreshMs = 0;
    bool Refreshed = false;
    // What the model last said, to tell a new run from more of the same one.
    std::uint64_t SeenAccepted = 0;
    std::optional<std::int64_t> SeenSentenceMs;
};
