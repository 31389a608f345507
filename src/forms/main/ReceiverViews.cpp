#include "ReceiverViews.h"

#include "Figures.h"
#include "receiver/Receiver.h"
#include "ReceiverPanel.h"
#include "ReceiverPanelBars.h"
#include "ReceiverWords.h"
#include "views/SentenceCensus.h"

#include <cmath>
#include <optional>
#include <QCoreApplication>
#include <QLocale>
#include <QPainter>

namespace {

constexpr double KilometresPerNauticalMile = 1.852;
// Standing still, a receiver's course wanders at random: below this speed it has none.
constexpr double MovingKnots = 0.5;
// Lines of the census beneath its lead line, and the cells of its table.
constexpr int CensusBodyLines = 13;
const QList<int> CensusCells{0, 64, 100, 136};

QString FateReason(TSentenceFate fate) {
    switch (fate) {
    case TSentenceFate::Decoded:
        break;
    case TSentenceFate::TalkerNotGP:
        return TReceiverViews::tr("非GP发送方");
    case TSentenceFate::FieldCount:
        return TReceiverViews::tr("字段数不符");
    case TSentenceFate::TypeNotDecoded:
        return TReceiverViews::tr("不解码的类型");
    case TSentenceFate::DollarTaken:
        return TReceiverViews::tr("'$'被前句占去");
    }
    return {};
}

// A token as the table shows it: the address field ends only at ',', '*' or '$', so a line without them
// brings its CR LF and whatever follows; those show as '?' and a long token is cut.
QString TokenName(const std::string& token) {
    constexpr std::size_t Shown = 8;
    if (token.empty()) return TReceiverViews::tr("(空)");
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
    if (tally.BadChecksums)
        reasons << QStringLiteral("%1 %2").arg(RejectionName(TRejection::BadChecksum)).arg(tally.BadChecksums);
    // One pass over the pattern: a token holding "%2" of its own stays as it came.
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(TokenName(token), QString::number(tally.Arrived), QString::number(tally.Decoded()),
             reasons.join(TReceiverViews::tr("，", "between the reasons of a row")));
}

// What the model refused since the run began, all talkers, by reason.
QString ModelRejections(const TSentenceCounts& counts) {
    QStringList reasons;
    for (std::size_t reason = 0; reason < RejectionCount; ++reason)
        if (counts.Rejected[reason])
            reasons << QStringLiteral("%1 %2")
                           .arg(RejectionName(static_cast<TRejection>(reason)))
                           .arg(counts.Rejected[reason]);
    return TReceiverViews::tr("本轮全部发送方拒收 %1 句：%2")
        .arg(counts.RejectedTotal())
        .arg(reasons.join(TReceiverViews::tr("，", "between the reasons of a row")));
}

QString FixKind(int quality) {
    static const char* const Kinds[] = {"Fix",       "Fix",       "DGPS",   "PPS",      "RTK",
                                        "RTK Float", "Estimated", "Manual", "Simulated"};
    return QString::fromLatin1(quality >= 0 && quality < int(std::size(Kinds)) ? Kinds[quality] : "Fix");
}

} // namespace

struct TReceiverViews::State {
    explicit State(const TReceiver& receiver) : Receiver(receiver) {}
    const TReceiver& Receiver;
    TSentenceCensus Census;
    TPositionStats Positions;
    TAccuracy Accuracy;
    std::vector<TOffset> Scatter;
    std::optional<bool> PortToSet; // waits for the next time given
    bool PortOpen = false;
    QString Device, PortNote;
    quint64 DroppedBytes = 0;
    qint64 NowMs = 0;
    bool SeenSatellites = false;
    // Each box's texts as last drawn, so a repaint draws only changed texts anew.
    ReceiverPanel::TTextCells PanelText, CompassText;
    TBackdrop ScatterGuides, CompassRing;

    void TakeTime(qint64 nowMs) {
        NowMs = nowMs;
        if (PortToSet) Census.SetPort(*PortToSet, nowMs);
        PortToSet.reset();
    }
    // A closed port brings nothing more, whatever came just before.
    TLineState Line() const {
        if (!PortOpen) return TLineState::Closed;
        return PortToSet ? TLineState::Waiting : Census.Line(NowMs);
    }
    // The course the needle shows: none standing still.
    std::optional<double> Course() const {
        const TFix& fix = Receiver.Fix();
        if (!fix.HasCourse || !(fix.SpeedKnots >= MovingKnots)) return std::nullopt;
        return fix.CourseDegrees;
    }
};

TReceiverViews::TReceiverViews(const TReceiver& receiver) : d(std::make_unique<State>(receiver)) {}
TReceiverViews::~TReceiverViews() = default;

void TReceiverViews::Reset() {
    d->Positions.Clear();
    d->Accuracy = {};
    d->Scatter.clear();
    d->SeenSatellites = false;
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

void TReceiverViews::FixReceived(const TFix& fix) {
    if (const std::optional<TFixSample> sample = FixSample(fix)) d->Positions.Add(*sample);
}

void TReceiverViews::ChunkReceived(std::string_view bytes, std::span<const std::string_view> texts, qint64 nowMs) {
    d->TakeTime(nowMs);
    d->Census.AddChunk(bytes, texts, nowMs);
    d->SeenSatellites |= !d->Receiver.Satellites().empty();
    if (d->Positions.Samples() == d->Accuracy.Samples) return;
    d->Accuracy = d->Positions.Summary();
    d->Scatter = d->Positions.Spots();
}

void TReceiverViews::Tick(qint64 nowMs) {
    d->TakeTime(nowMs);
    d->Census.Expire(nowMs);
}

bool TReceiverViews::Live() const {
    return d->Line() == TLineState::Receiving;
}

bool TReceiverViews::SourceGone() const {
    return d->Line() == TLineState::Closed;
}

QPalette TReceiverViews::LabelPalette(const QPalette& window) const {
    QPalette palette = window;
    // The labels lie on the button-coloured client area, so they write in its text colour.
    if (!Live())
        for (const QPalette::ColorRole text : {QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(text, ReceiverPanel::StaleColor);
    return palette;
}

QString TReceiverViews::StatusText() const {
    if (SourceGone()) return tr("无数据");
    if (d->Receiver.Counts().Accepted == 0) return {};
    const TFix& fix = d->Receiver.Fix();
    if (fix.Quality == 0 && fix.Mode < 2) return QStringLiteral("No Fix");
    const QString dimensions = fix.Mode == 3   ? QStringLiteral("3D ")
                               : fix.Mode == 2 ? QStringLiteral("2D ")
                                               : QString();
    return dimensions + FixKind(fix.Quality);
}

QString TReceiverViews::SatText() const {
    if (SourceGone()) return tr("无数据");
    if (!d->SeenSatellites) return {};
    const std::vector<ReceiverPanel::TBar> bars = ReceiverPanel::SignalBars(d->Receiver.Satellites());
    const auto used = std::count_if(bars.begin(), bars.end(), [](const ReceiverPanel::TBar& bar) { return bar.Used; });
    // Without GSA the fix's own count stands in.
    return tr("卫星数 %1，已用 %2").arg(bars.size()).arg(used ? used : d->Receiver.Fix().SatellitesUsed);
}

QList<TViewLine> TReceiverViews::CompassLines() const {
    const TFix& fix = d->Receiver.Fix();
    if (!fix.HasPosition && !fix.HasCourse) return {};
    const std::optional<double> course = d->Course();
    return {
        {tr("%1 节  %2 km/h").arg(Decimal(fix.SpeedKnots, 1), Decimal(fix.SpeedKnots * KilometresPerNauticalMile, 1))},
        {course ? tr("航向 %1°").arg(Decimal(*course, 1)) : tr("航向 —")}};
}

QList<TViewLine> TReceiverViews::AccuracyLines() const {
    const TAccuracy& a = d->Accuracy;
    if (a.Samples == 0) return {{tr("定位精度：尚无定位")}};
    QList<TViewLine> lines{
        {tr("定位精度：样本 %1").arg(a.Samples)},
        {QStringLiteral("CEP50 %1").arg(Metres(a.Cep50)), ReceiverPanel::Cep50Color},
        {QStringLiteral("CEP95 %1").arg(Metres(a.Cep95)), ReceiverPanel::Cep95Color},
        {QStringLiteral("2DRMS %1").arg(Metres(a.Drms2))},
        // Fixes without an altitude (RMC or GLL alone) leave the altitude figures out.
        {a.AltitudeSamples ? tr("高程标准差 %1").arg(Metres(a.AltitudeSigma)) : tr("高程标准差 —")},
        {a.AltitudeSamples ? tr("高程 %1 ~ %2 m").arg(Decimal(a.AltitudeMin, 1), Decimal(a.AltitudeMax, 1))
                           : tr("高程 —")},
        {tr("外圈半径 %1").arg(Metres(ReceiverPanel::ScatterScale(a))), ReceiverPanel::GuideColor},
    };
    if (a.Kept < a.Samples) lines.append({tr("CEP 取最近 %1 个").arg(a.Kept)});
    return lines;
}

QList<TViewLine> TReceiverViews::CensusLines() const {
    const TCensusReport report = d->Census.Report(d->NowMs);
    // The source by its kind and name: "串口 /dev/ttyUSB0", "TCP tcp://192.168.1.20:5000".
    const QString source = d->Device.isEmpty()
                               ? SourceKindName(SourceKindOf(d->Device))
                               : QStringLiteral("%1 %2").arg(SourceKindName(SourceKindOf(d->Device)), d->Device);
    QList<TViewLine> lines;
    switch (d->Line()) {
    case TLineState::Receiving:
        lines.append({tr("语句统计（近 10 秒）：%1 字节/秒，校验错 %2")
                          .arg(Decimal(report.BytesPerSecond, 0))
                          .arg(report.BadChecksums)});
        break;
    case TLineState::Waiting:
        lines.append({tr("等待%1 的数据").arg(source)});
        break;
    case TLineState::NoDollar:
        lines.append({tr("3 秒以上收到的数据中没有 '$'：波特率可能不对，各视图为旧数据"), ReceiverPanel::WarningColor});
        break;
    case TLineState::Silent:
        lines.append({tr("%1 已 3 秒以上没有收到任何数据，各视图为旧数据").arg(source), ReceiverPanel::WarningColor});
        break;
    case TLineState::Closed:
        lines.append(
            {d->PortNote.isEmpty() ? tr("%1 未打开").arg(source) : tr("%1 未打开：%2").arg(source, d->PortNote),
             ReceiverPanel::WarningColor});
        break;
    }
    if (d->DroppedBytes > 0)
        lines.append({tr("窗口处理不及，已丢弃 %1 字节").arg(d->DroppedBytes), ReceiverPanel::WarningColor});
    lines.append({report.GgaAgeMs ? tr("最后解码的 GGA：%1 秒前").arg(Decimal(*report.GgaAgeMs / 1000.0, 1))
                                  : tr("最后解码的 GGA：无")});
    // The labels and the sky plot read GP sentences alone; say so when the receiver sends others.
    QStringList others;
    for (const std::string& talker : d->Receiver.Talkers())
        if (talker != "GP") others << QString::fromLatin1(talker.data(), qsizetype(talker.size()));
    if (!others.isEmpty())
        lines.append({tr("接收机以 %1 发送：经纬度、海拔、时间和星空图只读 GP 语句")
                          .arg(others.join(tr("、", "between the talkers")))});
    if (d->Receiver.Counts().RejectedTotal() > 0) lines.append({ModelRejections(d->Receiver.Counts())});
    lines.append({tr("语句\t到达\t解码\t未解码原因"), ReceiverPanel::GuideColor});
    const auto rows = std::max<qsizetype>(CensusBodyLines + 1 - lines.size(), 0);
    const auto tokens = qsizetype(report.Tokens.size());
    for (qsizetype row = 0; row < std::min(tokens, rows); ++row) {
        if (row == rows - 1 && tokens > rows) {
            lines.append({tr("…另有 %1 种语句").arg(tokens - row)});
            break;
        }
        lines.append({CensusRow(report.Tokens[std::size_t(row)].first, report.Tokens[std::size_t(row)].second)});
    }
    return lines;
}

void TReceiverViews::PaintCompass(QPainter& painter, QSize size) const {
    const ReceiverPanel::TInk ink{!Live()};
    d->CompassText.BeginPaint(painter);
    ReceiverPanel::DrawCompass(painter, d->CompassRing, d->CompassText, size, d->Course(), ink);
    const QRect ring = ReceiverPanel::CompassRing(size);
    ReceiverPanel::DrawLines(painter, d->CompassText,
                             {0, ring.bottom() + 3, size.width(), size.height() - ring.bottom() - 3}, CompassLines(),
                             ink);
    d->CompassText.EndPaint();
}

void TReceiverViews::PaintPanel(QPainter& painter, QSize size) const {
    using namespace ReceiverPanel;
    const TInk ink{!Live()};
    QList<TViewLine> census = CensusLines();
    d->PanelText.BeginPaint(painter);
    DrawSignalBars(painter, d->PanelText, SignalArea(size), d->Receiver.Satellites(), ink);
    // The lead line keeps its colours: it says why the rest is grey.
    DrawLines(painter, d->PanelText, LeadLineArea(size), {census.takeFirst()}, TInk{});
    DrawScatter(painter, d->ScatterGuides, ScatterArea(size), d->Accuracy, d->Scatter, ink);
    DrawLines(painter, d->PanelText, AccuracyTextArea(size), AccuracyLines(), ink);
    DrawLines(painter, d->PanelText, CensusArea(size), census, ink, CensusCells);
    d->PanelText.EndPaint();
}
