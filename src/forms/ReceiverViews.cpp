#include "ReceiverViews.h"

#include "ReceiverPanel.h"
#include "SentenceCensus.h"

#include <optional>
#include <QLocale>
#include <QPainter>

namespace {

constexpr double KilometresPerNauticalMile = 1.852;
// Rows of the census table that fit beneath its four heading lines.
constexpr int CensusRows = 9;
const QList<int> CensusCells{0, 64, 100, 136};

QString Metres(double value) {
    return QLocale().toString(value, 'f', 2) + QStringLiteral(" m");
}
QString Decimal(double value, int decimals) {
    return QLocale().toString(value, 'f', decimals);
}

QString FateReason(TSentenceFate fate) {
    switch (fate) {
    case TSentenceFate::Decoded:
        break;
    case TSentenceFate::TalkerNotGP:
        return QStringLiteral("非GP发送方");
    case TSentenceFate::FieldCount:
        return QStringLiteral("字段数不符");
    case TSentenceFate::TypeNotDecoded:
        return QStringLiteral("不解码的类型");
    case TSentenceFate::DollarTaken:
        return QStringLiteral("'$'被前句占去");
    }
    return {};
}

// A token as the table shows it: the address field ends only at ',', '*' or '$', so a line without them
// brings its CR LF and whatever follows; those show as '?' and a long token is cut.
QString TokenName(const std::string& token) {
    constexpr std::size_t Shown = 8;
    if (token.empty()) return QStringLiteral("(空)");
    QString name;
    for (std::size_t at = 0; at < std::min(token.size(), Shown); ++at) {
        const auto c = static_cast<unsigned char>(token[at]);
        name += c >= 0x20 && c < 0x7f ? QChar(c) : QLatin1Char('?');
    }
    return token.size() > Shown ? name + QStringLiteral("…") : name;
}

QString CensusRow(const std::string& token, const TTokenTally& tally) {
    QStringList reasons;
    for (std::size_t fate = 0; fate < SentenceFateCount; ++fate)
        if (tally.ByFate[fate] && fate != static_cast<std::size_t>(TSentenceFate::Decoded))
            reasons
                << QStringLiteral("%1 %2").arg(FateReason(static_cast<TSentenceFate>(fate))).arg(tally.ByFate[fate]);
    if (tally.BadChecksums) reasons << QStringLiteral("校验错 %1").arg(tally.BadChecksums);
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(TokenName(token))
        .arg(tally.Arrived)
        .arg(tally.Decoded())
        .arg(reasons.join(QStringLiteral("，")));
}

} // namespace

struct TReceiverViews::State {
    TSentenceCensus Census;
    TPositionStats Positions;
    TAccuracy Accuracy;
    std::vector<TOffset> Scatter;
    std::optional<bool> PortToSet; // waits for the next time given
    bool PortOpen = false;
    QString Device, PortNote;
    quint64 DroppedBytes = 0;
    qint64 NowMs = 0;
    // Each box's texts as last drawn, so a repaint draws only changed texts anew.
    ReceiverPanel::TTextCells PanelText, CompassText;
    bool SeenGsv = false, SeenRmc = false;

    void TakeTime(qint64 nowMs) {
        NowMs = nowMs;
        if (PortToSet) Census.SetPort(*PortToSet, nowMs);
        PortToSet.reset();
    }
};

TReceiverViews::TReceiverViews() : d(std::make_unique<State>()) {}
TReceiverViews::~TReceiverViews() = default;

void TReceiverViews::Reset() {
    d->Positions.Clear();
    d->Accuracy = {};
    d->Scatter.clear();
}

void TReceiverViews::SetPort(bool open, const QString& device, const QString& note) {
    d->PortToSet = open;
    d->PortOpen = open;
    d->Device = device;
    d->PortNote = note;
}

void TReceiverViews::SetDroppedBytes(quint64 bytes) {
    d->DroppedBytes = bytes;
}

void TReceiverViews::ChunkReceived(std::string_view bytes, std::span<const std::string_view> texts, qint64 nowMs) {
    d->TakeTime(nowMs);
    const std::size_t before = d->Positions.Samples();
    d->Census.AddChunk(bytes, texts, nowMs, [this](const TSentence& sentence) {
        if (sentence.Fate != TSentenceFate::Decoded) return;
        d->SeenGsv |= sentence.Token == "GPGSV";
        d->SeenRmc |= sentence.Token == "GPRMC";
        if (const auto fix = GgaFix(sentence)) d->Positions.Add(*fix);
    });
    if (d->Positions.Samples() == before) return;
    d->Accuracy = d->Positions.Summary();
    d->Scatter = d->Positions.Scatter();
}

void TReceiverViews::Tick(qint64 nowMs) {
    d->TakeTime(nowMs);
    d->Census.Expire(nowMs);
}

QString TReceiverViews::StatusText(const TGpsData& data) const {
    return QString::fromLatin1(data.Status.view().data(), qsizetype(data.Status.view().size()));
}

QString TReceiverViews::SatText(const TGpsData& data) const {
    if (!d->SeenGsv) return {};
    int inView = 0, heard = 0;
    for (const TSatInfo& sat : data.Sats) {
        inView += sat.PRN != 0;
        heard += sat.PRN != 0 && sat.SNR > 0;
    }
    return QStringLiteral("卫星数 %1，有信号 %2").arg(inView).arg(heard);
}

QList<TViewLine> TReceiverViews::CompassLines(const TGpsData& data) const {
    if (!d->SeenRmc) return {};
    return {{QStringLiteral("%1 节  %2 km/h")
                 .arg(Decimal(data.Speed, 1), Decimal(data.Speed * KilometresPerNauticalMile, 1))},
            {QStringLiteral("航向 %1°").arg(Decimal(data.Course, 1))}};
}

QList<TViewLine> TReceiverViews::AccuracyLines() const {
    const TAccuracy& a = d->Accuracy;
    if (a.Samples == 0) return {{QStringLiteral("定位精度：尚无定位")}};
    QList<TViewLine> lines{
        {QStringLiteral("定位精度：样本 %1").arg(a.Samples)},
        {QStringLiteral("CEP50 %1").arg(Metres(a.Cep50)), ReceiverPanel::Cep50Color},
        {QStringLiteral("CEP95 %1").arg(Metres(a.Cep95)), ReceiverPanel::Cep95Color},
        {QStringLiteral("2DRMS %1").arg(Metres(a.Drms2))},
        {QStringLiteral("高程标准差 %1").arg(Metres(a.AltitudeSigma))},
        {QStringLiteral("高程 %1 ~ %2 m").arg(Decimal(a.AltitudeMin, 1), Decimal(a.AltitudeMax, 1))},
        {QStringLiteral("外圈半径 %1").arg(Metres(ReceiverPanel::ScatterScale(a))), ReceiverPanel::GuideColor},
    };
    if (a.Kept < a.Samples) lines.append({QStringLiteral("CEP 取最近 %1 个").arg(a.Kept)});
    return lines;
}

QList<TViewLine> TReceiverViews::CensusLines() const {
    const TCensusReport report = d->Census.Report(d->NowMs);
    QList<TViewLine> lines{
        {QStringLiteral("语句统计（近 10 秒）：%1 字节/秒，校验错 %2")
             .arg(Decimal(report.BytesPerSecond, 0))
             .arg(report.BadChecksums)},
        {report.GgaAgeMs ? QStringLiteral("最后解码的 GGA：%1 秒前").arg(Decimal(*report.GgaAgeMs / 1000.0, 1))
                         : QStringLiteral("最后解码的 GGA：无")},
    };
    const QString device = d->Device.isEmpty() ? QString() : QStringLiteral(" ") + d->Device;
    const TLineState line = d->PortToSet ? (d->PortOpen ? TLineState::Waiting : TLineState::Closed) : report.Line;
    switch (line) {
    case TLineState::Receiving:
        lines.append({QString()});
        break;
    case TLineState::Waiting:
        lines.append({QStringLiteral("等待串口%1的数据").arg(device)});
        break;
    case TLineState::NoDollar:
        lines.append({QStringLiteral("3 秒以上收到的数据中没有 '$'：波特率可能不对"), ReceiverPanel::WarningColor});
        break;
    case TLineState::Silent:
        lines.append({QStringLiteral("串口%1已 3 秒以上没有收到任何数据").arg(device), ReceiverPanel::WarningColor});
        break;
    case TLineState::Closed:
        lines.append({d->PortNote.isEmpty() ? QStringLiteral("串口%1未打开").arg(device)
                                            : QStringLiteral("串口%1未打开：%2").arg(device, d->PortNote),
                      ReceiverPanel::WarningColor});
        break;
    }
    if (d->DroppedBytes > 0)
        lines.append(
            {QStringLiteral("窗口处理不及，已丢弃 %1 字节").arg(d->DroppedBytes), ReceiverPanel::WarningColor});
    lines.append({QStringLiteral("语句\t到达\t解码\t未解码原因"), ReceiverPanel::GuideColor});
    const auto shown = std::min<qsizetype>(qsizetype(report.Tokens.size()), CensusRows);
    for (qsizetype row = 0; row < shown; ++row) {
        if (row == CensusRows - 1 && qsizetype(report.Tokens.size()) > CensusRows) {
            lines.append({QStringLiteral("…另有 %1 种语句").arg(qsizetype(report.Tokens.size()) - row)});
            break;
        }
        lines.append({CensusRow(report.Tokens[std::size_t(row)].first, report.Tokens[std::size_t(row)].second)});
    }
    return lines;
}

void TReceiverViews::PaintCompass(QPainter& painter, QSize size, const TGpsData& data) const {
    const QList<TViewLine> lines = CompassLines(data);
    d->CompassText.BeginPaint(painter);
    ReceiverPanel::DrawCompass(painter, d->CompassText, size,
                               lines.isEmpty() ? std::nullopt : std::optional<double>(data.Course));
    const QRect ring = ReceiverPanel::CompassRing(size);
    ReceiverPanel::DrawLines(painter, d->CompassText,
                             {0, ring.bottom() + 3, size.width(), size.height() - ring.bottom() - 3}, lines);
    d->CompassText.EndPaint();
}

void TReceiverViews::PaintPanel(QPainter& painter, QSize size, const TGpsData& data) const {
    d->PanelText.BeginPaint(painter);
    ReceiverPanel::DrawSignalBars(painter, d->PanelText, ReceiverPanel::SignalArea(size), data);
    ReceiverPanel::DrawScatter(painter, ReceiverPanel::ScatterArea(size), d->Accuracy, d->Scatter);
    ReceiverPanel::DrawLines(painter, d->PanelText, ReceiverPanel::AccuracyTextArea(size), AccuracyLines());
    ReceiverPanel::DrawLines(painter, d->PanelText, ReceiverPanel::CensusArea(size), CensusLines(), CensusCells);
    d->PanelText.EndPaint();
}
