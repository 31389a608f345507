#include "DetailsCorrections.h"

#include "DetailsFix.h"
#include "ErrorBox.h"
#include "Figures.h"
#include <cmath>
#include <QFormLayout>
#include <QLabel>

namespace {

constexpr int RefreshMs = 500;

QString Seconds(double seconds) {
    return TDetailsCorrections::tr("%1 秒").arg(Decimal(seconds, 1));
}

QString Bytes(std::uint64_t bytes) {
    return bytes < 10000 ? TDetailsCorrections::tr("%1 字节").arg(bytes)
                         : TDetailsCorrections::tr("%1 kB").arg(Decimal(double(bytes) / 1000, 1));
}

} // namespace

QString CorrectionsSentText(const TCorrectionsFigures& figures) {
    if (figures.Frames == 0) return TDetailsCorrections::tr("尚未发送差分数据");
    QString text = TDetailsCorrections::tr("%1，%2 B/s，%3 帧，最近一条 %4前")
                       .arg(Bytes(figures.Bytes), Decimal(figures.BytesPerSecond, 0))
                       .arg(figures.Frames)
                       .arg(Seconds(figures.AgeSeconds.value_or(0)));
    if (figures.CorruptFrames) text += TDetailsCorrections::tr("；损坏 %1 帧（未发送）").arg(figures.CorruptFrames);
    if (figures.UnsentFrames) text += TDetailsCorrections::tr("；接收机断开时未发送 %1 帧").arg(figures.UnsentFrames);
    return text;
}

QString CorrectionMessagesText(const TCorrectionsFigures& figures) {
    QStringList messages;
    for (const auto& [type, count] : figures.MessageCounts)
        messages << QStringLiteral("%1 ×%2").arg(type).arg(count);
    return messages.join(QStringLiteral("  "));
}

QString RtkTimesText(const TRtkProgress& rtk, std::int64_t nowMs) {
    if (!rtk.FirstCorrectionMs()) return TDetailsCorrections::tr("尚无差分数据");
    const double waited = double(nowMs - *rtk.FirstCorrectionMs()) / 1000;
    const std::optional<double> toFloat = rtk.SecondsToFloat(), toFixed = rtk.SecondsToFixed();
    const QString floatText =
        toFloat ? TDetailsCorrections::tr("浮点解 %1").arg(Seconds(*toFloat)) : TDetailsCorrections::tr("尚无浮点解");
    if (toFixed)
        return TDetailsCorrections::tr("%1，固定解 %2（自第一条差分数据起）").arg(floatText, Seconds(*toFixed));
    return TDetailsCorrections::tr("%1，等待固定解（已 %2）").arg(floatText, Seconds(waited));
}

TDetailsCorrections::TDetailsCorrections(const TCorrectionsLink& link, const TRtkProgress& rtk,
                                         const TReceiver& receiver, TClock clock, QWidget* parent)
    : QWidget(parent), Link(link), Rtk(rtk), Receiver(receiver), Clock(std::move(clock)), State(new QLabel(this)),
      Sent(new QLabel(this)), Messages(new QLabel(this)), Times(new QLabel(this)), Shares(new QLabel(this)),
      Age(new QLabel(this)) {
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    const std::pair<QLabel*, const char*> rows[] = {
        {State, QT_TRANSLATE_NOOP("TDetailsCorrections", "差分源：")},
        {Sent, QT_TRANSLATE_NOOP("TDetailsCorrections", "已发送：")},
        {Messages, QT_TRANSLATE_NOOP("TDetailsCorrections", "RTCM 3 电文：")},
        {Times, QT_TRANSLATE_NOOP("TDetailsCorrections", "RTK：")},
        {Shares, QT_TRANSLATE_NOOP("TDetailsCorrections", "定位类型占比：")},
        {Age, QT_TRANSLATE_NOOP("TDetailsCorrections", "差分龄期（GGA）：")},
    };
    for (const auto& [label, title] : rows) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addRow(tr(title), label);
    }
    State->setObjectName(QStringLiteral("lblCorrectionsState"));
    Sent->setObjectName(QStringLiteral("lblCorrectionsSent"));
    Messages->setObjectName(QStringLiteral("lblCorrectionMessages"));
    Times->setObjectName(QStringLiteral("lblRtkTimes"));
    Shares->setObjectName(QStringLiteral("lblQualityShares"));
    Age->setObjectName(QStringLiteral("lblCorrectionAge"));
    const TNtripClient& client = Link.Client();
    connect(&client, &TNtripClient::StreamStarted, this, [this] { LastTrouble.clear(); });
    connect(&client, &TNtripClient::StreamLost, this,
            [this](TNtripFault, const QString& message) { LastTrouble = message; });
    connect(&Link, &TCorrectionsLink::Failed, this, [this](const QString& message) { LastTrouble = message; });
    Tick.setInterval(RefreshMs);
    connect(&Tick, &QTimer::timeout, this, [this] { Guard([this] { Refresh(); }); });
    Refresh();
}

QString TDetailsCorrections::StateText() const {
    const TNtripClient& client = Link.Client();
    const QString caster = client.Url().Host.isEmpty() ? QString() : client.Url().Shown();
    if (client.IsStreaming()) return tr("%1：接收中").arg(caster);
    if (Link.IsRunning())
        return LastTrouble.isEmpty() ? tr("%1：正在连接").arg(caster)
                                     : tr("%1：中断，每秒重试（%2）").arg(caster, LastTrouble);
    if (!LastTrouble.isEmpty()) return tr("已停止：%1").arg(LastTrouble);
    return caster.isEmpty() ? tr("未连接：功能 → 差分数据 (NTRIP)…") : tr("%1：已断开").arg(caster);
}

void TDetailsCorrections::Refresh() {
    const std::int64_t now = Clock();
    const TCorrectionsFigures figures = Link.Figures(now);
    State->setText(StateText());
    Sent->setText(CorrectionsSentText(figures));
    Messages->setText(CorrectionMessagesText(figures));
    Times->setText(RtkTimesText(Rtk, now));
    Shares->setText(QualityShares(Receiver.Epochs()));
    const double age = Receiver.Fix().CorrectionAgeSeconds;
    Age->setText(std::isfinite(age) ? Seconds(age) : tr("无"));
}

void TDetailsCorrections::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    Tick.start();
}

void TDetailsCorrections::hideEvent(QHideEvent* event) {
    Tick.stop();
    QWidget::hideEvent(event);
}
