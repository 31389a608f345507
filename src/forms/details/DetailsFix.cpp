#include "DetailsFix.h"

#include "DetailsPaint.h"
#include "ErrorBox.h"
#include "ReceiverWords.h"
#include "views/DetailsGeometry.h"
#include "views/DetailsHistory.h"
#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPaintEvent>

namespace {

constexpr double KilometresPerNauticalMile = 1.852;
const QString None = QStringLiteral("—");

QString Decimal(double value, int decimals) {
    return std::isnan(value) ? None : QLocale().toString(value, 'f', decimals);
}

QString QualityWords(int quality) {
    const QStringList Words{
        TDetailsFix::tr("无定位"),       TDetailsFix::tr("单点定位"),   TDetailsFix::tr("差分定位"),
        TDetailsFix::tr("PPS 定位"),     TDetailsFix::tr("RTK 固定解"), TDetailsFix::tr("RTK 浮点解"),
        TDetailsFix::tr("推算（估计）"), TDetailsFix::tr("手动输入"),   TDetailsFix::tr("模拟")};
    return quality >= 0 && quality < Words.size() ? Words[quality] : TDetailsFix::tr("未知（%1）").arg(quality);
}

QString ModeWords(int mode) {
    switch (mode) {
    case 2:
        return TDetailsFix::tr("二维");
    case 3:
        return TDetailsFix::tr("三维");
    default:
        return TDetailsFix::tr("无定位");
    }
}

QString SystemName(TGnss system) {
    const std::string_view name = GnssName(system);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Used / in view, all systems first, then each system in view. Without GSA no satellite is marked used, and the
// fix's own count (GGA's) stands for all systems; without GSV none is known in view.
void AddSatelliteCounts(QList<TFixRow>& rows, std::span<const TSatellite> satellites, int fixUsed) {
    const std::vector<TSkySatellite> merged = MergeSignals(satellites);
    const auto count = [&](auto&& take, bool all) {
        int used = 0, inView = 0;
        for (const TSkySatellite& sat : merged)
            if (take(sat)) {
                ++inView;
                used += sat.Used;
            }
        if (all && used == 0) used = fixUsed;
        return QStringLiteral("%1 / %2").arg(used).arg(inView || !all ? QString::number(inView) : None);
    };
    rows.append({TDetailsFix::tr("卫星 用/见"), count([](const TSkySatellite&) { return true; }, true)});
    for (int rank = 0; rank <= SystemRank(TGnss::Unknown); ++rank)
        for (const TSkySatellite& sat : merged)
            if (SystemRank(sat.System) == rank) {
                rows.append({QStringLiteral("  ") + SystemName(sat.System),
                             count([&](const TSkySatellite& other) { return other.System == sat.System; }, false)});
                break;
            }
}

// The share of the epochs with a fix, and of how many.
QString Availability(const TFixFigures& f) {
    if (f.Epochs.Epochs == 0) return None;
    return QCoreApplication::translate("TDetailsFix", "%1 %（%2 个历元中 %3 个有定位）")
        .arg(Decimal(f.FixAvailability * 100, 1))
        .arg(f.Epochs.Epochs)
        .arg(f.Epochs.WithFix);
}

// Each quality the epochs had, the best first: RTK fixed, RTK float, DGPS, PPS, single, then the rest.
QString QualityShares(const TEpochCounts& epochs) {
    static constexpr int Order[] = {4, 5, 2, 3, 1, 6, 7, 8, 0};
    QStringList parts;
    for (const int quality : Order)
        if (epochs.ByQuality[static_cast<std::size_t>(quality)] > 0)
            parts << QStringLiteral("%1 %2 %").arg(QualityWords(quality), Decimal(epochs.Share(quality) * 100, 1));
    return parts.isEmpty() ? None : parts.join(QStringLiteral("，"));
}

QString Rejections(const TSentenceCounts& counts) {
    QStringList parts;
    for (std::size_t reason = 0; reason < RejectionCount; ++reason)
        parts
            << QStringLiteral("%1 %2").arg(RejectionName(static_cast<TRejection>(reason))).arg(counts.Rejected[reason]);
    return TDetailsFix::tr("%1（%2）")
        .arg(counts.RejectedTotal())
        .arg(parts.join(TDetailsFix::tr("，", "between the reasons")));
}

} // namespace

TFixFigures TFixFigures::Of(const TReceiver& receiver) {
    return {.Fix = receiver.Fix(),
            .Satellites = receiver.Satellites(),
            .TimeToFirstFixSeconds = receiver.TimeToFirstFixSeconds(),
            .FixAvailability = receiver.FixAvailability(),
            .Epochs = receiver.Epochs(),
            .Gst = receiver.Gst(),
            .TextMessages = receiver.TextMessages(),
            .Counts = receiver.Counts()};
}

QString DegreesMinutesSeconds(double degrees, char positive, char negative) {
    const char hemisphere = degrees < 0 ? negative : positive;
    // Rounded once, to hundredths of a second, so 59.999" carries into the minute.
    const long long hundredths = std::llround(std::fabs(degrees) * 360000);
    const long long whole = hundredths / 360000, minutes = hundredths / 6000 % 60;
    const double seconds = static_cast<double>(hundredths % 6000) / 100;
    return QStringLiteral("%1°%2'%3\"%4")
        .arg(whole)
        .arg(minutes, 2, 10, QChar(u'0'))
        .arg(QLocale().toString(seconds, 'f', 2).rightJustified(5, u'0'))
        .arg(QChar::fromLatin1(hemisphere));
}

QList<TFixRow> FixPanelRows(const TFixFigures& f) {
    const TFix& fix = f.Fix;
    QList<TFixRow> rows;
    const QString date = fix.Year > 0 ? QStringLiteral("%1-%2-%3 ")
                                            .arg(fix.Year, 4, 10, QChar(u'0'))
                                            .arg(fix.Month, 2, 10, QChar(u'0'))
                                            .arg(fix.Day, 2, 10, QChar(u'0'))
                                      : QString();
    const QString time = fix.HasTime ? QStringLiteral("%1:%2:%3")
                                           .arg(fix.Hour, 2, 10, QChar(u'0'))
                                           .arg(fix.Minute, 2, 10, QChar(u'0'))
                                           .arg(Decimal(fix.Second, 2).rightJustified(5, u'0'))
                                     : QString();
    rows.append({TDetailsFix::tr("UTC 日期时间"), (date + time).isEmpty() ? None : (date + time).trimmed()});
    if (fix.HasPosition) {
        rows.append({TDetailsFix::tr("纬度"),
                     Decimal(fix.Latitude, 8) + QStringLiteral("°  ") + DegreesMinutesSeconds(fix.Latitude, 'N', 'S')});
        rows.append({TDetailsFix::tr("经度"), Decimal(fix.Longitude, 8) + QStringLiteral("°  ") +
                                                  DegreesMinutesSeconds(fix.Longitude, 'E', 'W')});
    } else {
        rows.append({TDetailsFix::tr("纬度"), None});
        rows.append({TDetailsFix::tr("经度"), None});
    }
    rows.append({TDetailsFix::tr("海拔（平均海面）"),
                 fix.HasAltitude ? Decimal(fix.AltitudeMsl, 1) + QStringLiteral(" m") : None});
    rows.append({TDetailsFix::tr("大地水准面差距"),
                 fix.HasAltitude ? Decimal(fix.GeoidSeparation, 1) + QStringLiteral(" m") : None});
    rows.append({TDetailsFix::tr("速度"), Decimal(fix.SpeedKnots, 2) + QStringLiteral(" kn  ") +
                                              Decimal(fix.SpeedKnots * KilometresPerNauticalMile, 2) +
                                              QStringLiteral(" km/h")});
    rows.append({TDetailsFix::tr("航向"), fix.HasCourse && fix.SpeedKnots >= CourseMinimumKnots
                                              ? Decimal(fix.CourseDegrees, 1) + QStringLiteral("°")
                                              : None});
    // Where the antennas point, from a receiver with two of them (or a gyro): shown standing still too.
    rows.append({TDetailsFix::tr("真航向"), fix.HasHeading ? Decimal(fix.HeadingDegrees, 1) + QStringLiteral("°") : None});
    rows.append({TDetailsFix::tr("定位质量"), QualityWords(fix.Quality)});
    rows.append({TDetailsFix::tr("定位模式"), ModeWords(fix.Mode)});
    rows.append({QStringLiteral("PDOP / HDOP / VDOP"), Decimal(fix.Pdop, 2) + QStringLiteral(" / ") +
                                                           Decimal(fix.Hdop, 2) + QStringLiteral(" / ") +
                                                           Decimal(fix.Vdop, 2)});
    AddSatelliteCounts(rows, f.Satellites, fix.SatellitesUsed);
    rows.append({TDetailsFix::tr("首次定位时间"), f.TimeToFirstFixSeconds
                                                      ? Decimal(*f.TimeToFirstFixSeconds, 1) + QStringLiteral(" s")
                                                      : TDetailsFix::tr("尚未定位")});
    rows.append({TDetailsFix::tr("定位可用率"), Availability(f)});
    rows.append({TDetailsFix::tr("定位类型占比"), QualityShares(f.Epochs)});
    if (f.Gst.Present) {
        const TGstFigures& g = f.Gst;
        rows.append({TDetailsFix::tr("GST 纬/经/高 σ"), Decimal(g.LatitudeSigma, 2) + QStringLiteral(" / ") +
                                                            Decimal(g.LongitudeSigma, 2) + QStringLiteral(" / ") +
                                                            Decimal(g.AltitudeSigma, 2) + QStringLiteral(" m")});
        rows.append({TDetailsFix::tr("GST 误差椭圆"),
                     TDetailsFix::tr("%1 × %2 m，%3°")
                         .arg(Decimal(g.SemiMajor, 2), Decimal(g.SemiMinor, 2), Decimal(g.Orientation, 1))});
        rows.append({TDetailsFix::tr("GST 伪距 RMS"), Decimal(g.RangeRms, 2)});
    }
    rows.append(
        {TDetailsFix::tr("最新 TXT"), f.TextMessages.empty() ? None : QString::fromLatin1(f.TextMessages.back())});
    rows.append({TDetailsFix::tr("拒收语句"), Rejections(f.Counts)});
    return rows;
}

TDetailsFix::TDetailsFix(QWidget* parent) : QWidget(parent) {
    setMinimumWidth(300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TDetailsFix::Show(QList<TFixRow> rows, bool stale) {
    if (rows == Shown && stale == Stale) return;
    const bool sameCaptions = stale == Stale && rows.size() == Shown.size() &&
                              std::equal(rows.begin(), rows.end(), Shown.begin(),
                                         [](const TFixRow& a, const TFixRow& b) { return a.Caption == b.Caption; });
    // Most refreshes change a few values (the time, the position): only their lines are painted again, within
    // one rectangle, as a clip of many costs more.
    QRect changed;
    for (qsizetype index = 0; sameCaptions && index < rows.size(); ++index)
        if (rows[index].Value != Shown[index].Value) changed |= LineRect(static_cast<int>(index));
    Shown = std::move(rows);
    Stale = stale;
    if (sameCaptions) {
        update(changed);
        return;
    }
    CaptionWidth.reset();
    setMinimumHeight(static_cast<int>(Shown.size()) * LineHeight());
    update();
}

int TDetailsFix::LineHeight() const {
    return fontMetrics().height() + 3;
}

QRect TDetailsFix::LineRect(int index) const {
    return QRect(0, 2 + index * LineHeight(), width(), LineHeight());
}

void TDetailsFix::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) CaptionWidth.reset();
    QWidget::changeEvent(event);
}

void TDetailsFix::paintEvent(QPaintEvent* event) {
    GuardPaint([this, event] {
        QPainter painter(this);
        const QFontMetrics metrics = painter.fontMetrics();
        if (!CaptionWidth) {
            CaptionWidth = 0;
            for (const TFixRow& row : Shown)
                CaptionWidth = std::max(*CaptionWidth, metrics.horizontalAdvance(row.Caption) + 12);
        }
        painter.setPen(Stale ? StaleColor : QColor(Qt::black));
        for (int index = 0; index < Shown.size(); ++index) {
            const QRect line = LineRect(index);
            if (!event->region().intersects(line)) continue;
            const TFixRow& row = Shown[index];
            const int baseline = line.top() + metrics.ascent();
            Texts.Draw(painter, QPoint(4, baseline), row.Caption);
            Texts.Draw(painter, QPoint(4 + *CaptionWidth, baseline),
                       metrics.elidedText(row.Value, Qt::ElideRight, std::max(0, width() - *CaptionWidth - 8)));
        }
    });
}
