#include "DetailsRestarts.h"

#include "Figures.h"
#include "RestartTexts.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Seconds(double seconds) {
    return QCoreApplication::translate("TDetailsRestarts", "%1 秒").arg(Decimal(seconds, 1));
}

// The wall-clock time of a moment on the model's steady clock.
QString TimeOfDay(std::int64_t ms, std::int64_t nowMs) {
    return QDateTime::currentDateTime().addMSecs(ms - nowMs).toString(QStringLiteral("HH:mm:ss"));
}

QString Outcome(const TRestartRecord& record, std::int64_t nowMs) {
    if (record.TimeToFirstFixSeconds) return Seconds(*record.TimeToFirstFixSeconds);
    if (record.Interrupted) return QCoreApplication::translate("TDetailsRestarts", "未定位即中断");
    return QCoreApplication::translate("TDetailsRestarts", "等待定位（已 %1）")
        .arg(Seconds(double(nowMs - record.SentMs) / 1000));
}

} // namespace

QStringList RestartRow(const TRestartRecord& record, std::int64_t nowMs) {
    return {RestartKindTitle(record.Kind), FamilyTitle(*record.Family), TimeOfDay(record.SentMs, nowMs),
            Outcome(record, nowMs), record.TimeToFirstFixSeconds ? QString::number(record.SatellitesAtFix) : QString()};
}

QString LatestRestartText(const TRestartHistory& history, std::int64_t nowMs) {
    if (history.Records().empty())
        return QCoreApplication::translate("TDetailsRestarts", "尚未重启接收机：功能 → 重启接收机");
    const TRestartRecord& latest = history.Records().back();
    QString text =
        QCoreApplication::translate("TDetailsRestarts", "最近一次：%1（%2），%3 发送，")
            .arg(RestartKindTitle(latest.Kind), FamilyTitle(*latest.Family), TimeOfDay(latest.SentMs, nowMs));
    if (!latest.TimeToFirstFixSeconds) return text + Outcome(latest, nowMs);
    return text + QCoreApplication::translate("TDetailsRestarts", "首次定位 %1，定位卫星 %2 颗")
                      .arg(Seconds(*latest.TimeToFirstFixSeconds))
                      .arg(latest.SatellitesAtFix);
}

QString RestartSummaryText(const TRestartHistory& history) {
    QStringList lines;
    for (const TRestartKind kind : RestartKinds) {
        const TTtffSummary summary = history.Summary(kind);
        if (summary.Count == 0) continue;
        lines << QCoreApplication::translate("TDetailsRestarts", "%1 %2 次定位：最短 %3，中位 %4，90% %5，最长 %6")
                     .arg(RestartKindTitle(kind))
                     .arg(summary.Count)
                     .arg(Seconds(summary.Min), Seconds(summary.Median), Seconds(summary.Percentile90),
                          Seconds(summary.Max));
    }
    return lines.join(u'\n');
}

TDetailsRestarts::TDetailsRestarts(QWidget* parent)
    : QWidget(parent), LatestLine(new QLabel(this)), Summary(new QLabel(this)), Rows(new QTableWidget(0, 5, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    for (QLabel* label : {LatestLine, Summary}) {
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    LatestLine->setObjectName(QStringLiteral("lblLatestRestart"));
    Summary->setObjectName(QStringLiteral("lblRestartSummary"));
    Rows->setObjectName(QStringLiteral("tblRestarts"));
    Rows->setHorizontalHeaderLabels({QCoreApplication::translate("TDetailsRestarts", "类型"),
                                     QCoreApplication::translate("TDetailsRestarts", "接收机"),
                                     QCoreApplication::translate("TDetailsRestarts", "发送时间"),
                                     QCoreApplication::translate("TDetailsRestarts", "首次定位时间"),
                                     QCoreApplication::translate("TDetailsRestarts", "定位卫星数")});
    Rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    Rows->verticalHeader()->setVisible(false);
    Rows->verticalHeader()->setDefaultSectionSize(18);
    Rows->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Rows, 1);
}

QString TDetailsRestarts::Latest() const {
    return LatestLine->text();
}

// The rows are made anew when a record changes; the waiting time of the newest is written on every refresh.
void TDetailsRestarts::Show(const TRestartHistory& history, std::int64_t nowMs) {
    LatestLine->setText(LatestRestartText(history, nowMs));
    const std::deque<TRestartRecord>& records = history.Records();
    if (ShownVersion != history.Version()) {
        ShownVersion = history.Version();
        Summary->setText(RestartSummaryText(history));
        Summary->setVisible(!Summary->text().isEmpty());
        Rows->setRowCount(static_cast<int>(records.size()));
        for (std::size_t index = 0; index < records.size(); ++index) {
            const QStringList cells = RestartRow(records[records.size() - 1 - index], nowMs);
            for (int column = 0; column < cells.size(); ++column)
                Rows->setItem(static_cast<int>(index), column, new QTableWidgetItem(cells[column]));
        }
    } else if (!records.empty() && !records.back().TimeToFirstFixSeconds && !records.back().Interrupted) {
        Rows->item(0, 3)->setText(RestartRow(records.back(), nowMs)[3]);
    }
}
