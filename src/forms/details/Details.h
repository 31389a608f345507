// The receiver window: everything the receiver model holds, with ten minutes of history and the signal map of
// the run, in one resizable window beside the main one.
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

class QSortFilterProxyModel;
class QTabWidget;
class TDetailsReference;
class TDetailsRestarts;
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

    bool IsStale() const;
    const TReceiverHistory& History() const { return Kept; }
    const TSignalMap& SignalMap() const { return Map; }
    const TDetailsRestarts& RestartPanel() const { return *Restarts; }
    TDetailsReference& ReferencePanel() const { return *Reference; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void TakeSample();
    void Refresh();
    void CheckStale();
    QString StaleText() const;

    std::unique_ptr<Ui::TfrmDetails> ui;
    const TReceiver& Receiver;
    TClock Clock;
    TReceiverHistory Kept;
    TSignalMap Map;
    TSatelliteTableModel* Table;
    QSortFilterProxyModel* Sorted;
    // Under the charts, one tab each: the restart history and the accuracy about a reference point.
    QTabWidget* Extras;
    TDetailsRestarts* Restarts;
    TDetailsReference* Reference;
    const TRestartHistory* RestartLog = nullptr;
    QTimer PendingRefresh, StaleCheck;
    std::int64_t LastRefreshMs = 0;
    bool Refreshed = false;
    // What the model last said, to tell a new run from more of the same one.
    std::uint64_t SeenAccepted = 0;
    std::optional<std::int64_t> SeenSentenceMs;
};
