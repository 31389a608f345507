#include "Details.h"

#include "DetailsFix.h"
#include "DetailsReference.h"
#include "DetailsRestarts.h"
#include "DetailsTable.h"
#include "ErrorBox.h"
#include "FormPlacement.h"
#include "ui_Details.h"
#include <chrono>
#include <QSortFilterProxyModel>
#include <QTabWidget>

std::int64_t SteadyClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString DetailsScreenshotPath(const QString& file) {
    const qsizetype slash = file.lastIndexOf(u'/');
    const qsizetype dot = file.lastIndexOf(u'.');
    // A dot that begins the file's name starts no extension.
    if (dot <= slash + 1) return file + QStringLiteral("-details");
    return file.left(dot) + QStringLiteral("-details") + file.mid(dot);
}

TfrmDetails::TfrmDetails(const TReceiver& receiver, QWidget* parent, TClock clock)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TfrmDetails>()), Receiver(receiver), Clock(std::move(clock)),
      Table(new TSatelliteTableModel(this)), Sorted(new QSortFilterProxyModel(this)), Extras(new QTabWidget(this)),
      Restarts(new TDetailsRestarts(Extras)), Reference(new TDetailsReference(Extras)) {
    ui->setupUi(this);
    setFont(FormFont());
    Sorted->setSourceModel(Table);
    Sorted->setSortRole(TSatelliteTableModel::SortRole);
    ui->tblSatellites->setModel(Sorted);
    ui->tblSatellites->sortByColumn(TSatelliteTableModel::System, Qt::AscendingOrder);
    Extras->setObjectName(QStringLiteral("tabExtras"));
    Extras->addTab(Restarts, tr("重启记录"));
    Extras->addTab(Reference, tr("参考点精度"));
    ui->splRows->addWidget(Extras);
    // The sky views and the fix first, then the bars beside the table, then the charts, then restarts and reference.
    ui->splRows->setSizes({330, 230, 160, 240});
    ui->splTop->setSizes({420, 400, 360});
    ui->splMiddle->setSizes({680, 500});

    PendingRefresh.setSingleShot(true);
    StaleCheck.setInterval(250);
    connect(&PendingRefresh, &QTimer::timeout, this, [this] { Guard([this] { Refresh(); }); });
    connect(&StaleCheck, &QTimer::timeout, this, [this] { Guard([this] { CheckStale(); }); });
}

TfrmDetails::~TfrmDetails() = default;

void TfrmDetails::ReceiverChanged() {
    TakeSample();
    if (!isVisible()) return;
    const std::int64_t sinceMs = Clock() - LastRefreshMs;
    if (!Refreshed || sinceMs >= RefreshSpacingMs)
        Refresh();
    else if (!PendingRefresh.isActive())
        PendingRefresh.start(static_cast<int>(RefreshSpacingMs - sinceMs));
}

void TfrmDetails::TakeSample() {
    const std::optional<std::int64_t> lastMs = Receiver.LastSentenceMs();
    const std::uint64_t accepted = Receiver.Counts().Accepted;
    // A model that has forgotten what it had taken began a new run (定位, or the port opened again).
    if (accepted < SeenAccepted || (SeenSentenceMs && !lastMs)) {
        Kept.Clear();
        Map.Clear();
        Table->Clear();
        Reference->Clear();
    }
    SeenAccepted = accepted;
    SeenSentenceMs = lastMs;
    if (lastMs && Kept.Add(SampleOf(Receiver.Fix(), Receiver.Satellites(), *lastMs))) Map.Add(Receiver.Satellites());
}

bool TfrmDetails::IsStale() const {
    const std::optional<std::int64_t> lastMs = Receiver.LastSentenceMs();
    return !lastMs || Clock() - *lastMs >= StaleMs;
}

QString TfrmDetails::StaleText() const {
    const std::optional<std::int64_t> lastMs = Receiver.LastSentenceMs();
    if (!lastMs) return QStringLiteral("尚未收到数据");
    if (!IsStale()) return {};
    return QStringLiteral("已 %1 秒未收到数据，以下为最后收到的数值").arg((Clock() - *lastMs) / 1000);
}

void TfrmDetails::Refresh() {
    PendingRefresh.stop();
    const std::int64_t nowMs = Clock();
    LastRefreshMs = nowMs;
    Refreshed = true;
    const bool stale = IsStale();
    const QString staleText = StaleText();
    ui->lblStale->setText(staleText);
    ui->lblStale->setVisible(!staleText.isEmpty());
    const std::span<const TSatellite> satellites = Receiver.Satellites();
    ui->sky->Show(MergeSignals(satellites), stale);
    ui->signalMap->Show(Map, stale);
    ui->bars->Show(satellites, stale);
    Table->Show(satellites, nowMs, stale);
    ui->fix->Show(FixPanelRows(TFixFigures::Of(Receiver)), stale);
    ui->charts->Show(Kept, stale);
    if (RestartLog) Restarts->Show(*RestartLog, nowMs);
    Reference->Show(Kept, stale);
}

void TfrmDetails::FixReceived(const TFix& fix) {
    Reference->Add(fix);
}

void TfrmDetails::ShowRestarts(const TRestartHistory& restarts) {
    RestartLog = &restarts;
}

void TfrmDetails::CheckStale() {
    if (StaleText() != ui->lblStale->text()) Refresh();
}

void TfrmDetails::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Guard([this] { Refresh(); });
    StaleCheck.start();
}

void TfrmDetails::hideEvent(QHideEvent* event) {
    StaleCheck.stop();
    PendingRefresh.stop();
    QWidget::hideEvent(event);
}
