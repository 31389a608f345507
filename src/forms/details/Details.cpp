#include "Details.h"

#include "DetailsFix.h"
#include "DetailsReference.h"
#include "DetailsRestarts.h"
#include "DetailsTable.h"
#include "ErrorBox.h"
#include "FormPlacement.h"
#include "ui_Details.h"
#include "views/DetailsGeometry.h"
#include <chrono>
#include <QDateTime>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <utility>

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
      Table(new TSatelliteTableModel(this)), Sorted(new TSatelliteSortModel(this)),
      Restarts(new TDetailsRestarts(this)), Reference(new TDetailsReference(this)) {
    ui->setupUi(this);
    setFont(FormFont());
    Sorted->setSourceModel(Table);
    Sorted->setSortRole(TSatelliteTableModel::SortRole);
    ui->tblSatellites->setModel(Sorted);
    ui->tblSatellites->sortByColumn(TSatelliteTableModel::System, Qt::AscendingOrder);
    // However small the window, the table shows six satellites.
    QTableView& table = *ui->tblSatellites;
    table.setMinimumHeight(table.horizontalHeader()->sizeHint().height() +
                           6 * table.verticalHeader()->defaultSectionSize() + 2 * table.frameWidth() +
                           table.horizontalScrollBar()->sizeHint().height());
    // The sky views first, then the bars beside the table, then the pages; the fix's figures at the right.
    ui->splColumns->setSizes({880, 340});
    ui->splRows->setSizes({330, 250, 240});
    ui->splTop->setSizes({450, 430});
    ui->splMiddle->setSizes({460, 420});
    ui->splColumns->setStretchFactor(0, 1);
    ui->splColumns->setStretchFactor(1, 0);
    connect(ui->sky, &TDetailsSky::SatelliteChosen, this, [this](TSatelliteId satellite) {
        Guard([this, satellite] {
            Choose(satellite);
            SelectChosenRow();
        });
    });
    connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { Guard([this, &selected] { RowPicked(selected); }); });
    AddPage(Restarts, tr("重启记录"));
    AddPage(Reference, tr("参考点精度"));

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
        SignalsKept.Clear();
        Table->Clear();
        Reference->Clear();
    }
    SeenAccepted = accepted;
    SeenSentenceMs = lastMs;
    if (lastMs && Kept.Add(SampleOf(Receiver.Fix(), Receiver.Satellites(), *lastMs))) {
        Map.Add(Receiver.Satellites());
        SignalsKept.Add(Receiver.Satellites(), *lastMs);
    }
}

void TfrmDetails::SentenceReceived(std::string_view sentence, std::optional<TRejection> rejected) {
    ui->console->Add(sentence, rejected, QDateTime::currentMSecsSinceEpoch());
}

void TfrmDetails::AddPage(QWidget* page, const QString& title) {
    ui->tabPages->addTab(page, title);
}

void TfrmDetails::Choose(TSatelliteId satellite) {
    ChosenSatellite = satellite;
    ui->sky->Select(satellite);
    ui->tabPages->setCurrentWidget(ui->signalHistory);
    ShowChosen();
}

void TfrmDetails::ShowChosen() {
    ui->signalHistory->Show(SignalsKept, ChosenSatellite, Kept.LatestMs().value_or(0),
                            std::max(BreakAfterMs(TSignalHistory::SpacingMs), ChartBreak(Kept)), IsStale());
}

// A row picked by the user; a row selected again by the window itself changes nothing.
void TfrmDetails::RowPicked(const QItemSelection& selected) {
    if (SelectingRow || selected.indexes().isEmpty()) return;
    const TSatellite& sat = Table->Satellite(Sorted->mapToSource(selected.indexes().front()).row());
    Choose({sat.System, sat.Svid});
}

void TfrmDetails::SelectChosenRow() {
    if (!ChosenSatellite) return;
    QTableView& table = *ui->tblSatellites;
    for (int row = 0; row < Sorted->rowCount(); ++row) {
        const TSatellite& sat = Table->Satellite(Sorted->mapToSource(Sorted->index(row, 0)).row());
        if (sat.System != ChosenSatellite->System || sat.Svid != ChosenSatellite->Svid) continue;
        if (table.selectionModel()->isRowSelected(row)) return;
        SelectingRow = true;
        table.selectRow(row);
        SelectingRow = false;
        return;
    }
}

bool TfrmDetails::IsStale() const {
    const std::optional<std::int64_t> lastMs = Receiver.LastSentenceMs();
    return !lastMs || Clock() - *lastMs >= StaleMs;
}

QString TfrmDetails::StaleText() const {
    const std::optional<std::int64_t> lastMs = Receiver.LastSentenceMs();
    if (!lastMs) return tr("尚未收到数据");
    if (!IsStale()) return {};
    return tr("已 %1 秒未收到数据，以下为最后收到的数值").arg((Clock() - *lastMs) / 1000);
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
    SelectChosenRow();
    ui->fix->Show(FixPanelRows(TFixFigures::Of(Receiver)), stale);
    ui->charts->Show(Kept, stale);
    ShowChosen();
    ui->console->Refresh(nowMs);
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
    if (!std::exchange(Placed, true)) PlaceOnScreen();
    Guard([this] { Refresh(); });
    StaleCheck.start();
}

// Its own size where the screen's free area holds it, else that area, frame included; centred in the area.
void TfrmDetails::PlaceOnScreen() {
    const QRect available = screen()->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize outer = (size() + frame).boundedTo(available.size()).expandedTo(minimumSizeHint() + frame);
    SetOuterGeometry(*this, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outer, available));
}

void TfrmDetails::hideEvent(QHideEvent* event) {
    StaleCheck.stop();
    PendingRefresh.stop();
    QWidget::hideEvent(event);
}
