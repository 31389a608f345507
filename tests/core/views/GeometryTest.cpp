// The receiver window's arithmetic on hand-made satellites: places in the sky, the history's bounds, the signal
// map's means, chart lines and the wrapping of the signal bars.
#include "HandMade.h"
#include "views/DetailsGeometry.h"
#include "views/DetailsHistory.h"
#include "views/SkyPlot.h"

#include <algorithm>
#include <cmath>
#include <QtTest>
#include <set>

namespace {

THistorySample Sample(std::int64_t timeMs, double value = 1) {
    THistorySample sample;
    sample.TimeMs = timeMs;
    sample.Hdop = static_cast<float>(value);
    return sample;
}

} // namespace

class GeometryTest : public QObject {
    Q_OBJECT
private slots:
    void skyOffsetFollowsTheSkyPlot_data();
    void skyOffsetFollowsTheSkyPlot();
    void skyPlaceUndoesTheOffset();
    void signalsMergeIntoSatellites();
    void strongestFour_data();
    void strongestFour();
    void historyKeepsTenMinutesAtTenAMinute();
    void historyForgetsAnotherClock();
    void distanceFromTheRunsMean();
    void signalMapMeansAndClears();
    void chartLinesCostTheWidthNotTheSamples();
    void chartLinesBreakAtMissingValues();
    void chartLinesBreakAtOutages();
    void epochOfTheSamples_data();
    void epochOfTheSamples();
    void valueTicks_data();
    void valueTicks();
    void timeTicks_data();
    void timeTicks();
    void signalHistoryPerSatellite();
    void chartSpan_data();
    void chartSpan();
    void niceCeiling_data();
    void niceCeiling();
    void barsWrapAndGroup();
    void barsHeadEveryRow();
    void barsLeaveRoomForNames();
    void signalNames_data();
    void signalNames();
};

void GeometryTest::skyOffsetFollowsTheSkyPlot_data() {
    QTest::addColumn<int>("elevation");
    QTest::addColumn<int>("azimuth");
    QTest::newRow("zenith") << 90 << 0;
    QTest::newRow("north horizon") << 0 << 0;
    QTest::newRow("east horizon") << 0 << 90;
    QTest::newRow("south horizon") << 0 << 180;
    QTest::newRow("west horizon") << 0 << 270;
    QTest::newRow("45 north") << 45 << 0;
    QTest::newRow("30 north-east") << 30 << 45;
    QTest::newRow("60 south-east") << 60 << 135;
    QTest::newRow("15 north-west") << 15 << 300;
}

// North up, azimuth clockwise, elevation 90 at the centre: the point the main window's sky plot puts a number
// 8 pixels to the left of, in the same 129-pixel box.
void GeometryTest::skyOffsetFollowsTheSkyPlot() {
    QFETCH(int, elevation);
    QFETCH(int, azimuth);
    const int r = 64;
    TSatInfo sat{};
    sat.PRN = 1;
    sat.Elevation = elevation;
    sat.Azimuth = azimuth;
    const TPixelPoint text = SatelliteTextOrigin(sat, 2 * r + 1);
    const TPointF offset = SkyOffset(elevation, azimuth, r);
    if (text.X > 0) QCOMPARE(static_cast<int>(std::lrint(offset.X)), text.X + 8 - r);
    QCOMPARE(static_cast<int>(std::lrint(offset.Y)), text.Y - r);
}

void GeometryTest::skyPlaceUndoesTheOffset() {
    for (int elevation = 0; elevation <= 90; elevation += 15)
        for (int azimuth = 0; azimuth < 360; azimuth += 30) {
            const TPointF offset = SkyOffset(elevation, azimuth, 200);
            const auto place = SkyPlaceAt(offset.X, offset.Y, 200);
            QVERIFY(place);
            QVERIFY(std::fabs(place->Elevation - elevation) < 1e-9);
            if (elevation < 90) QVERIFY(std::fabs(place->Azimuth - azimuth) < 1e-9);
        }
    QVERIFY(!SkyPlaceAt(150, 150, 200));
}

void GeometryTest::signalsMergeIntoSatellites() {
    const std::vector<TSatellite> sats{Sat(TGnss::GPS, 5, 40, 100, 30, false, 1),
                                       Sat(TGnss::GPS, 5, 40, 100, 44, true, 7), Sat(TGnss::Galileo, 5, -1, -1, 20),
                                       Sat(TGnss::Galileo, 5, 12, 200, -1, false, 2)};
    const std::vector<TSkySatellite> merged = MergeSignals(sats);
    QCOMPARE(merged.size(), 2u);
    QCOMPARE(merged[0], (TSkySatellite{TGnss::GPS, 5, 40, 100, 44, true}));
    // A place from any signal that gives one.
    QCOMPARE(merged[1], (TSkySatellite{TGnss::Galileo, 5, 12, 200, 20, false}));
}

void GeometryTest::strongestFour_data() {
    QTest::addColumn<QList<int>>("snrs");
    QTest::addColumn<double>("mean");
    QTest::newRow("six tracked") << QList<int>{20, 45, 30, 41, 12, 39} << (45 + 41 + 39 + 30) / 4.0;
    QTest::newRow("two tracked") << QList<int>{33, -1, 27} << 30.0;
    QTest::newRow("none tracked") << QList<int>{-1, -1} << double(NAN);
}

void GeometryTest::strongestFour() {
    QFETCH(QList<int>, snrs);
    QFETCH(double, mean);
    std::vector<TSkySatellite> sats;
    for (const int snr : snrs)
        sats.push_back(
            {TGnss::GPS, static_cast<std::uint16_t>(sats.size() + 1), 10, 10, static_cast<std::int16_t>(snr), false});
    const double got = MeanOfStrongest(sats);
    if (std::isnan(mean))
        QVERIFY(std::isnan(got));
    else
        QCOMPARE(got, mean);
}

// An hour at 50 samples a second keeps at most ten a second over the last ten minutes.
void GeometryTest::historyKeepsTenMinutesAtTenAMinute() {
    TReceiverHistory history;
    for (std::int64_t ms = 0; ms <= 3600 * 1000; ms += 20)
        history.Add(Sample(ms));
    QCOMPARE(history.Samples().size(), std::size_t(6001));
    QCOMPARE(history.Samples().front().TimeMs, 3000 * 1000);
    QCOMPARE(*history.LatestMs(), 3600 * 1000);
    QVERIFY(!history.Add(Sample(3600 * 1000 + 99)));
    QVERIFY(history.Add(Sample(3600 * 1000 + 100)));
}

void GeometryTest::historyForgetsAnotherClock() {
    TReceiverHistory history;
    history.Add(Sample(50000));
    history.Add(Sample(50100));
    QVERIFY(history.Add(Sample(1000)));
    QCOMPARE(history.Samples().size(), 1u);
}

void GeometryTest::distanceFromTheRunsMean() {
    TReceiverHistory history;
    THistorySample a = Sample(0), b = Sample(1000), none = Sample(2000);
    a.HasPosition = b.HasPosition = true;
    a.Latitude = 30;
    b.Latitude = 30 + 2 / 111195.0; // two metres north
    a.Longitude = b.Longitude = 113;
    history.Add(a);
    history.Add(b);
    history.Add(none);
    QVERIFY(std::fabs(history.DistanceFromMean(a) - 1) < 1e-3);
    QVERIFY(std::fabs(history.DistanceFromMean(b) - 1) < 1e-3);
    QVERIFY(std::isnan(history.DistanceFromMean(none)));
}

void GeometryTest::signalMapMeansAndClears() {
    TSignalMap map;
    const std::uint64_t start = map.Version();
    map.Add(std::vector{Sat(TGnss::GPS, 1, 42, 101, 30), Sat(TGnss::GPS, 2, 90, 359, 45),
                        Sat(TGnss::GPS, 3, 50, 50, -1), Sat(TGnss::GPS, 4, -1, 200, 40)});
    map.Add(std::vector{Sat(TGnss::GLONASS, 7, 44, 104, 40)});
    QVERIFY(map.Version() > start);
    QCOMPARE(*map.Mean(TSignalMap::Row(42), TSignalMap::Column(101)), 35.0f);
    QCOMPARE(*map.Mean(TSignalMap::Rows - 1, TSignalMap::Columns - 1), 45.0f);
    // Untracked satellites and satellites without a place count nowhere.
    QVERIFY(!map.Mean(TSignalMap::Row(50), TSignalMap::Column(50)));
    QVERIFY(!map.Mean(TSignalMap::Row(0), TSignalMap::Column(200)));
    const std::uint64_t filled = map.Version();
    map.Add(std::vector{Sat(TGnss::GPS, 3, 50, 50, -1)});
    QCOMPARE(map.Version(), filled);
    map.Clear();
    QVERIFY(!map.Mean(TSignalMap::Row(42), TSignalMap::Column(101)));
    QVERIFY(map.Version() != filled);
}

void GeometryTest::chartLinesCostTheWidthNotTheSamples() {
    std::deque<THistorySample> samples;
    for (std::int64_t ms = 0; ms <= TReceiverHistory::SpanMs; ms += 100)
        samples.push_back(Sample(ms, (ms / 100) % 7));
    const TChartFrame frame{TReceiverHistory::SpanMs, TReceiverHistory::SpanMs, 10, 20, 300, 101, 6};
    const auto lines = ChartLines(
        samples, [](const THistorySample& s) { return double(s.Hdop); }, frame);
    QCOMPARE(lines.size(), 1u);
    QVERIFY(lines[0].size() <= 4u * 300);
    double low = 1e9, high = -1e9;
    for (const TPointF& point : lines[0]) {
        QVERIFY(point.X >= 10 && point.X < 310);
        low = std::min(low, point.Y);
        high = std::max(high, point.Y);
    }
    // Every column's extremes survive: 6 at the top row, 0 at the bottom one.
    QCOMPARE(low, 20.0);
    QCOMPARE(high, 120.0);
}

void GeometryTest::chartLinesBreakAtMissingValues() {
    std::deque<THistorySample> samples{Sample(-1000, 1), Sample(1000, 1), Sample(2000, NAN), Sample(3000, 2),
                                       Sample(400000, 9)};
    const TChartFrame frame{600000, 600000, 0, 0, 600, 11, 2};
    const auto lines = ChartLines(
        samples, [](const THistorySample& s) { return double(s.Hdop); }, frame);
    QCOMPARE(lines.size(), 2u);
    QCOMPARE(lines[0], (std::vector<TPointF>{{1, 5}}));
    // Held inside the chart at the top.
    QCOMPARE(lines[1], (std::vector<TPointF>{{3, 0}, {400, 0}}));
}

// Samples a second apart with an outage of five seconds: two lines, none drawn across the outage; closer gaps and a
// frame that breaks on no gap keep one line.
void GeometryTest::chartLinesBreakAtOutages() {
    std::deque<THistorySample> samples;
    for (const std::int64_t ms : {1000, 2000, 3000, 8000, 9000, 11000})
        samples.push_back(Sample(ms, 1));
    const auto linesBreakingAfter = [&](std::int64_t breakAfterMs) {
        const TChartFrame frame{60000, 60000, 0, 0, 600, 11, 2, breakAfterMs};
        return ChartLines(
            samples, [](const THistorySample& s) { return double(s.Hdop); }, frame);
    };
    const auto lines = linesBreakingAfter(BreakAfterMs(1000));
    QCOMPARE(lines.size(), 2u);
    QCOMPARE(lines[0].size(), 3u);
    QCOMPARE(lines[0].back().X, 30.0);
    QCOMPARE(lines[1].front().X, 80.0);
    QCOMPARE(linesBreakingAfter(0).size(), 1u);
    QCOMPARE(linesBreakingAfter(5000).size(), 1u);
}

void GeometryTest::epochOfTheSamples_data() {
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<int>("epoch");
    QTest::newRow("1 Hz") << QList<int>{0, 1000, 2000, 3000} << 1000;
    QTest::newRow("10 Hz with an outage") << QList<int>{0, 100, 200, 300, 5000, 5100, 5200} << 100;
    QTest::newRow("bursts cut in two") << QList<int>{0, 100, 1000, 1100, 2000, 2100, 3000} << 900;
    QTest::newRow("one sample") << QList<int>{0} << 0;
}

void GeometryTest::epochOfTheSamples() {
    QFETCH(QList<int>, times);
    QFETCH(int, epoch);
    std::deque<THistorySample> samples;
    for (const int ms : times)
        samples.push_back(Sample(ms));
    QCOMPARE(EpochMs(samples), std::int64_t(epoch));
}

void GeometryTest::valueTicks_data() {
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("fifths of ten") << 10.0 << 101 << QList<double>{0, 2, 4, 6, 8, 10};
    QTest::newRow("quarters of two") << 2.0 << 101 << QList<double>{0, 0.5, 1, 1.5, 2};
    QTest::newRow("fifths of fifty") << 50.0 << 101 << QList<double>{0, 10, 20, 30, 40, 50};
    QTest::newRow("halves where crowded") << 2.0 << 41 << QList<double>{0, 1, 2};
    QTest::newRow("the ends where very crowded") << 50.0 << 30 << QList<double>{0, 50};
}

void GeometryTest::valueTicks() {
    QFETCH(double, top);
    QFETCH(int, height);
    QFETCH(QList<double>, values);
    const std::vector<TTick> ticks = ValueTicks(top, 10, height, 16);
    QList<double> shown;
    for (const TTick& tick : ticks)
        shown << tick.Value;
    QCOMPARE(shown, values);
    // From the bottom row of the plot to its top row, evenly.
    QCOMPARE(ticks.front().Pixel, 10 + height - 1);
    QCOMPARE(ticks.back().Pixel, 10);
}

void GeometryTest::timeTicks_data() {
    QTest::addColumn<int>("spanMinutes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QList<double>>("seconds");
    QTest::newRow("every minute") << 10 << 601 << 8
                                  << QList<double>{0, -60, -120, -180, -240, -300, -360, -420, -480, -540, -600};
    QTest::newRow("every other minute where crowded")
        << 10 << 301 << 40 << QList<double>{0, -120, -240, -360, -480, -600};
    QTest::newRow("every 10 s over a minute") << 1 << 301 << 8 << QList<double>{0, -10, -20, -30, -40, -50, -60};
    QTest::newRow("two minutes") << 2 << 301 << 8 << QList<double>{0, -60, -120};
}

void GeometryTest::timeTicks() {
    QFETCH(int, spanMinutes);
    QFETCH(int, width);
    QFETCH(int, spacing);
    QFETCH(QList<double>, seconds);
    const std::vector<TTick> ticks = TimeTicks(spanMinutes * 60000LL, 5, width, spacing);
    QList<double> shown;
    for (const TTick& tick : ticks)
        shown << tick.Value;
    QCOMPARE(shown, seconds);
    QCOMPARE(ticks.front().Pixel, 5 + width - 1);
    QCOMPARE(ticks.back().Pixel, seconds.back() == -spanMinutes * 60 ? 5 : ticks.back().Pixel);
}

// Each signal's SNR a second at most, untracked as NaN, forgotten ten minutes after it left the sky.
void GeometryTest::signalHistoryPerSatellite() {
    TSignalHistory history;
    const std::vector<TSatellite> both{Sat(TGnss::GPS, 5, 40, 80, 41, true, 1), Sat(TGnss::GPS, 5, 40, 80, 35, true, 7),
                                       Sat(TGnss::GLONASS, 5, 20, 10, -1)};
    history.Add(both, 1000);
    history.Add(both, 1500); // within a second: not taken
    history.Add({both.begin(), 1}, 2000);
    const std::vector<const TSignalHistory::TSignal*> gps5 = history.Of(TGnss::GPS, 5);
    QCOMPARE(gps5.size(), 2u);
    QCOMPARE(gps5[0]->Signal, 1);
    QCOMPARE(gps5[0]->Values.size(), 2u);
    QCOMPARE(gps5[0]->Values.back().Snr, 41.0f);
    QCOMPARE(gps5[1]->Signal, 7);
    QCOMPARE(gps5[1]->Values.size(), 1u);
    const auto glonass5 = history.Of(TGnss::GLONASS, 5);
    QCOMPARE(glonass5.size(), 1u);
    QVERIFY(std::isnan(glonass5[0]->Values.front().Snr));
    history.Add({both.begin(), 1}, 1000 + TSignalHistory::SpanMs + 1);
    QCOMPARE(history.Of(TGnss::GLONASS, 5).size(), 0u);
    QCOMPARE(history.Of(TGnss::GPS, 5).size(), 1u);
    QCOMPARE(history.Of(TGnss::GPS, 5)[0]->Values.size(), 2u);
    // Another clock: the old values are gone.
    history.Add(both, 10);
    QCOMPARE(history.Of(TGnss::GPS, 5)[0]->Values.size(), 1u);
}

void GeometryTest::chartSpan_data() {
    QTest::addColumn<int>("runSeconds");
    QTest::addColumn<int>("spanMinutes");
    QTest::newRow("just begun") << 0 << 1;
    QTest::newRow("one minute") << 60 << 1;
    QTest::newRow("past one minute") << 61 << 2;
    QTest::newRow("three minutes") << 180 << 5;
    QTest::newRow("six minutes") << 360 << 10;
    QTest::newRow("an hour: the last ten minutes") << 3600 << 10;
}

void GeometryTest::chartSpan() {
    QFETCH(int, runSeconds);
    QFETCH(int, spanMinutes);
    QCOMPARE(ChartSpanMs(5000, 5000 + runSeconds * 1000LL), spanMinutes * 60000LL);
}

void GeometryTest::niceCeiling_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("top");
    QTest::newRow("under the minimum") << 3.0 << 10.0 << 10.0;
    QTest::newRow("to two") << 13.0 << 10.0 << 20.0;
    QTest::newRow("to five") << 0.31 << 0.1 << 0.5;
    QTest::newRow("exact") << 50.0 << 1.0 << 50.0;
    QTest::newRow("to ten") << 61.0 << 1.0 << 100.0;
}

void GeometryTest::niceCeiling() {
    QFETCH(double, value);
    QFETCH(double, minimum);
    QFETCH(double, top);
    QCOMPARE(NiceCeiling(value, minimum), top);
}

// Sixty satellites of four systems wrap into rows that each fit the width, every group under its name.
void GeometryTest::barsWrapAndGroup() {
    std::vector<TSatellite> sats;
    for (const TGnss system : {TGnss::BeiDou, TGnss::GPS, TGnss::Galileo, TGnss::GLONASS})
        for (std::uint16_t svid = 1; svid <= 15; ++svid)
            sats.push_back(Sat(system, svid, 30, 30, 40));
    const std::vector<TSatellite> sorted = SortedBySystem(sats);
    QCOMPARE(sorted.front().System, TGnss::GPS);
    QCOMPARE(sorted.back().System, TGnss::BeiDou);
    const TBarMetrics metrics;
    const int width = 400;
    const TBarsLayout layout = LayoutBars(sorted, width, metrics);
    QCOMPARE(layout.Bars.size(), sats.size());
    QCOMPARE(std::count_if(layout.Groups.begin(), layout.Groups.end(), [](const TBarGroup& g) { return !g.Continued; }),
             4);
    const int rowHeight = metrics.HeaderHeight + metrics.BarHeight + metrics.FooterHeight + metrics.RowGap;
    for (const TBarSlot& bar : layout.Bars) {
        QVERIFY(bar.Left >= 0 && bar.Left + metrics.BarWidth <= width);
        QCOMPARE((bar.Top - metrics.HeaderHeight) % rowHeight, 0);
    }
    QVERIFY(layout.Height >= 4 * rowHeight);
    QCOMPARE(layout.Bars.back().Top + metrics.BarHeight + metrics.FooterHeight + metrics.RowGap, layout.Height);
    // Bars never overlap.
    for (std::size_t i = 1; i < layout.Bars.size(); ++i)
        if (layout.Bars[i].Top == layout.Bars[i - 1].Top)
            QVERIFY(layout.Bars[i].Left >= layout.Bars[i - 1].Left + metrics.BarWidth);
    QCOMPARE(BarFill(60, metrics), metrics.BarHeight);
    QCOMPARE(BarFill(99, metrics), metrics.BarHeight);
    QCOMPARE(BarFill(-1, metrics), 0);
}

// A constellation wrapped into a new row is named again at the row's start: no row without its header.
void GeometryTest::barsHeadEveryRow() {
    std::vector<TSatellite> sats;
    for (std::uint16_t svid = 1; svid <= 30; ++svid)
        sats.push_back(Sat(TGnss::GPS, svid, 30, 30, 40));
    sats.push_back(Sat(TGnss::GLONASS, 1, 30, 30, 40));
    const TBarMetrics metrics;
    const TBarsLayout layout = LayoutBars(SortedBySystem(sats), 300, metrics);
    std::set<int> rows;
    for (const TBarSlot& bar : layout.Bars)
        rows.insert(bar.Top - metrics.HeaderHeight);
    QVERIFY(rows.size() >= 3);
    for (const int top : rows) {
        const auto header = std::find_if(layout.Groups.begin(), layout.Groups.end(),
                                         [top](const TBarGroup& group) { return group.Top == top && group.Left == 0; });
        QVERIFY2(header != layout.Groups.end(), qPrintable(QString::number(top)));
        QCOMPARE(header->Continued, top != *rows.begin());
    }
}

// A constellation of one bar takes its name's width: the next group's name starts beyond it.
void GeometryTest::barsLeaveRoomForNames() {
    TBarMetrics metrics;
    metrics.NameWidth = 60;
    const std::vector<TSatellite> sats{Sat(TGnss::GPS, 1, 30, 30, 40), Sat(TGnss::GLONASS, 1, 30, 30, 40),
                                       Sat(TGnss::Galileo, 1, 30, 30, 40), Sat(TGnss::Galileo, 2, 30, 30, 40)};
    const TBarsLayout layout = LayoutBars(SortedBySystem(sats), 1000, metrics);
    QCOMPARE(layout.Groups.size(), 3u);
    for (std::size_t group = 1; group < layout.Groups.size(); ++group)
        QCOMPARE(layout.Groups[group].Left, layout.Groups[group - 1].Left + metrics.NameWidth + metrics.GroupGap);
}

void GeometryTest::signalNames_data() {
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("GPS L1 C/A") << int(TGnss::GPS) << 1 << "L1";
    QTest::newRow("GPS L5") << int(TGnss::GPS) << 8 << "L5";
    QTest::newRow("Galileo E1") << int(TGnss::Galileo) << 7 << "E1";
    QTest::newRow("BeiDou B2I") << int(TGnss::BeiDou) << 11 << "B2I";
    QTest::newRow("GLONASS G2") << int(TGnss::GLONASS) << 3 << "G2";
    QTest::newRow("none given") << int(TGnss::GPS) << 0 << "";
    QTest::newRow("beyond the table") << int(TGnss::GLONASS) << 9 << "#9";
}

void GeometryTest::signalNames() {
    QFETCH(int, system);
    QFETCH(int, signal);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(SignalName(static_cast<TGnss>(system), static_cast<std::uint8_t>(signal))), name);
}

QTEST_APPLESS_MAIN(GeometryTest)
#include "GeometryTest.moc"
