// The receiver window's views as painted from hand-made satellites: the sky view's places, shapes, fills and
// colours read back from pixels, the signal map's cells, the bars with sixty satellites, the table's model and
// the fix panel's lines.
#include "details/DetailsBars.h"
#include "details/DetailsFix.h"
#include "details/DetailsSignalMap.h"
#include "details/DetailsSky.h"
#include "details/DetailsTable.h"
#include "FormPlacement.h"
#include "HandMade.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <QLineF>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Where a place in the sky lies on a plot: north up, azimuth clockwise, elevation 90 at the centre.
QPoint Expected(const TPolarLayout& layout, double elevation, double azimuth) {
    const double rho = (90 - elevation) / 90 * layout.Radius, a = azimuth * std::numbers::pi / 180;
    return layout.Centre + QPoint(int(std::lround(std::sin(a) * rho)), int(std::lround(-std::cos(a) * rho)));
}

QImage Picture(QWidget& view) {
    return view.grab().toImage();
}

} // namespace

class ViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void skyViewPlacesShapesAndFills_data();
    void skyViewPlacesShapesAndFills();
    void skyViewNumbersNeverOverlap();
    void navicMarkerIsItsOwn();
    void skyViewPicksTheSatelliteClicked();
    void skyViewGreysWhenStale();
    void unplacedSatellitesAreListed();
    void signalMapColoursTheCellsSeen();
    void sixtySatellitesScrollInNarrowBars();
    void barsOnlyForSignalsWithAnSnr();
    void tableHoldsAndSortsTheSatellites();
    void tableKeepsTheTimeInView();
    void courseHiddenWhenSlow_data();
    void courseHiddenWhenSlow();
    void trueHeadingWhenSent_data();
    void trueHeadingWhenSent();
    void degreesMinutesSeconds_data();
    void degreesMinutesSeconds();
    void gstAndMessagesWhenSent();
    void fixPanelAgreesWithItself_data();
    void fixPanelAgreesWithItself();
};

void ViewsTest::skyViewPlacesShapesAndFills_data() {
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("elevation");
    QTest::addColumn<int>("azimuth");
    QTest::addColumn<int>("snr");
    QTest::addColumn<bool>("used");
    // Offsets from the marker's centre that its shape inks, and offsets it leaves bare.
    QTest::addColumn<QList<QPoint>>("inked");
    QTest::addColumn<QList<QPoint>>("bare");
    QTest::newRow("GPS circle at the zenith") << int(TGnss::GPS) << 90 << 0 << 45 << true
                                              << QList<QPoint>{{0, 0}, {-3, 3}} << QList<QPoint>{{5, 5}, {-5, -5}};
    QTest::newRow("GLONASS square east on the horizon")
        << int(TGnss::GLONASS) << 0 << 90 << 10 << true << QList<QPoint>{{0, 0}, {4, 4}, {-4, -4}} << QList<QPoint>{};
    QTest::newRow("Galileo diamond south") << int(TGnss::Galileo) << 0 << 180 << 30 << true
                                           << QList<QPoint>{{0, 0}, {6, 0}, {-6, 0}} << QList<QPoint>{{5, 5}, {-5, 5}};
    QTest::newRow("BeiDou triangle west at 30")
        << int(TGnss::BeiDou) << 30 << 270 << 45 << true << QList<QPoint>{{0, 2}, {-5, 4}, {5, 4}}
        << QList<QPoint>{{-5, -4}, {5, -4}};
    QTest::newRow("QZSS triangle north-east at 45")
        << int(TGnss::QZSS) << 45 << 45 << 45 << true << QList<QPoint>{{0, -2}, {-5, -4}}
        << QList<QPoint>{{-5, 4}, {5, 4}};
    QTest::newRow("GPS not used, hollow") << int(TGnss::GPS) << 60 << 200 << 38 << false
                                          << QList<QPoint>{{6, 0}, {-6, 0}, {0, 6}} << QList<QPoint>{{0, 0}, {2, 2}};
}

void ViewsTest::skyViewPlacesShapesAndFills() {
    QFETCH(int, system);
    QFETCH(int, elevation);
    QFETCH(int, azimuth);
    QFETCH(int, snr);
    QFETCH(bool, used);
    QFETCH(QList<QPoint>, inked);
    QFETCH(QList<QPoint>, bare);
    TDetailsSky sky;
    sky.setFont(FormFont());
    sky.resize(420, 380);
    const TSatellite sat = Sat(static_cast<TGnss>(system), 17, elevation, azimuth, snr, used);
    sky.Show(MergeSignals(std::vector{sat}), false);
    const QImage image = Picture(sky);
    const TPolarLayout layout = sky.Layout();
    QVERIFY(layout.Radius > 100);
    const QPoint centre = Expected(layout, elevation, azimuth);
    const QColor colour = SnrColor(snr);
    for (const QPoint& offset : inked)
        QVERIFY2(image.pixel(centre + offset) == colour.rgb(),
                 qPrintable(QStringLiteral("inked at %1,%2").arg(offset.x()).arg(offset.y())));
    for (const QPoint& offset : bare)
        QVERIFY2(image.pixel(centre + offset) != colour.rgb(),
                 qPrintable(QStringLiteral("bare at %1,%2").arg(offset.x()).arg(offset.y())));
    // The number beside the marker, clear of it, in dark ink.
    QCOMPARE(sky.Labelled().size(), 1u);
    const std::optional<QRectF> label = sky.Labelled().front().Label;
    QVERIFY(label);
    const QRect number = label->toRect();
    QVERIFY(!number.intersects(QRect(centre - QPoint(6, 6), QSize(13, 13))));
    QVERIFY(QLineF(centre, number.center()).length() < 24);
    bool numbered = false;
    for (int x = number.left(); x <= number.right(); ++x)
        for (int y = number.top(); y <= number.bottom(); ++y)
            numbered |= std::max({qRed(image.pixel(x, y)), qGreen(image.pixel(x, y)), qBlue(image.pixel(x, y))}) < 90;
    QVERIFY(numbered);
}

// A crowd of forty at a few degrees from each other: the numbers cover neither each other nor any marker, and stay
// in the plot's side of the view, clear of the legend.
void ViewsTest::skyViewNumbersNeverOverlap() {
    std::vector<TSatellite> sats;
    for (std::uint16_t svid = 1; svid <= 40; ++svid)
        sats.push_back(Sat(svid % 2 ? TGnss::GPS : TGnss::BeiDou, svid, 40 + svid % 7 * 3, 100 + svid / 7 * 4, 40));
    TDetailsSky sky;
    sky.setFont(FormFont());
    sky.resize(420, 380);
    sky.Show(MergeSignals(sats), false);
    const std::vector<TDetailsSky::TLabelled>& labelled = sky.Labelled();
    QCOMPARE(labelled.size(), sats.size());
    const QRect plotSide(0, 0, sky.Layout().Legend.left(), sky.Layout().Beneath.top());
    for (std::size_t index = 0; index < labelled.size(); ++index) {
        QVERIFY(labelled[index].Label);
        const QRectF& label = *labelled[index].Label;
        QVERIFY(QRectF(plotSide).contains(label));
        for (const TDetailsSky::TLabelled& other : labelled) {
            const QRectF marker(QPointF(other.Marker) - QPointF(6, 6), QSizeF(12, 12));
            QVERIFY(!label.intersects(marker));
            if (&other != &labelled[index] && other.Label) QVERIFY(!label.intersects(*other.Label));
        }
    }
}

// NavIC's star is a shape of its own: it inks its points where the GPS circle and the SBAS pentagon leave bare.
void ViewsTest::navicMarkerIsItsOwn() {
    const auto inked = [](TGnss system) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintMarker(painter, system, QPointF(20, 20), TDetailsSky::MarkerRadius, Qt::black, true);
        painter.end();
        return image;
    };
    const QImage navic = inked(TGnss::NavIC), gps = inked(TGnss::GPS), sbas = inked(TGnss::SBAS);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            differing += (navic.pixel(x, y) != gps.pixel(x, y)) + (navic.pixel(x, y) != sbas.pixel(x, y));
    QVERIFY2(differing > 40, qPrintable(QString::number(differing)));
    // The top point reaches beyond the circle.
    QVERIFY(qGray(navic.pixel(20, 20 - 8)) < 128);
    QVERIFY(qGray(gps.pixel(20, 20 - 8)) > 128);
}

// A click on a marker picks its satellite.
void ViewsTest::skyViewPicksTheSatelliteClicked() {
    TDetailsSky sky;
    sky.resize(420, 380);
    sky.Show(MergeSignals(std::vector{Sat(TGnss::Galileo, 11, 50, 120, 40), Sat(TGnss::GPS, 3, 20, 300, 30)}), false);
    QSignalSpy chosen(&sky, &TDetailsSky::SatelliteChosen);
    QTest::mouseClick(&sky, Qt::LeftButton, {}, SkyPixel(sky.Layout(), 50, 120) + QPoint(2, -1));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].value<TSatelliteId>(), (TSatelliteId{TGnss::Galileo, 11}));
    QTest::mouseClick(&sky, Qt::LeftButton, {}, sky.Layout().Centre);
    QCOMPARE(chosen.size(), 1);
}

void ViewsTest::skyViewGreysWhenStale() {
    TDetailsSky sky;
    sky.resize(420, 380);
    const std::vector<TSatellite> sats{Sat(TGnss::GPS, 3, 90, 0, 45, true)};
    sky.Show(MergeSignals(sats), true);
    const QPoint centre = sky.Layout().Centre;
    QCOMPARE(Picture(sky).pixel(centre), StaleColor.rgb());
    sky.Show(MergeSignals(sats), false);
    QCOMPARE(Picture(sky).pixel(centre), SnrColor(45).rgb());
}

void ViewsTest::unplacedSatellitesAreListed() {
    const std::vector<TSatellite> sats{Sat(TGnss::GPS, 7, -1, -1, 20), Sat(TGnss::GPS, 8, 20, 20, 20),
                                       Sat(TGnss::Galileo, 12, 30, -1, -1), Sat(TGnss::BeiDou, 3, -1, 100, 33)};
    QCOMPARE(UnplacedList(MergeSignals(sats)), QStringLiteral("无方位：G07 E12 C03"));
    QCOMPARE(UnplacedList(MergeSignals(std::vector{sats[1]})), QString());
}

void ViewsTest::signalMapColoursTheCellsSeen() {
    TSignalMap map;
    map.Add(std::vector{Sat(TGnss::GPS, 1, 42, 101, 30), Sat(TGnss::GLONASS, 2, 44, 103, 40)});
    TDetailsSignalMap view;
    view.resize(420, 380);
    view.Show(map, false);
    const TPolarLayout layout = view.Layout();
    const QPoint seen = Expected(layout, 42.5, 102.5), unseen = Expected(layout, 70, 300);
    QImage image = Picture(view);
    QCOMPARE(image.pixel(seen), SnrColor(35).rgb());
    QCOMPARE(image.pixel(unseen), NoDataColor.rgb());
    // More passes move the mean; a new run clears it.
    map.Add(std::vector{Sat(TGnss::GPS, 1, 43, 102, 11)});
    view.Show(map, false);
    QCOMPARE(Picture(view).pixel(seen), SnrColor(27).rgb());
    map.Clear();
    view.Show(map, false);
    QCOMPARE(Picture(view).pixel(seen), NoDataColor.rgb());
}

void ViewsTest::sixtySatellitesScrollInNarrowBars() {
    std::vector<TSatellite> sats;
    for (const TGnss system : {TGnss::GPS, TGnss::GLONASS, TGnss::Galileo, TGnss::BeiDou})
        for (std::uint16_t svid = 1; svid <= 15; ++svid)
            sats.push_back(Sat(system, svid, 30, 30, 20 + svid, svid % 2 == 0));
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* bars = new TDetailsBars;
    area.setWidget(bars);
    area.resize(320, 260);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    bars->Show(sats, false);
    QTRY_VERIFY(area.verticalScrollBar()->maximum() > 0);
    QCOMPARE(bars->Layout().Bars.size(), 60u);
    for (const TBarSlot& slot : bars->Layout().Bars)
        QVERIFY(slot.Left + TBarMetrics().BarWidth <= bars->width());
    // Each bar's fill in its SNR colour, solid when used.
    const QImage image = Picture(*bars);
    const TBarSlot& first = bars->Layout().Bars.front();
    const TSatellite& sat = bars->Shown()[first.Index];
    const QPoint low(first.Left + 3, first.Top + TBarMetrics().BarHeight - 2);
    QCOMPARE(image.pixel(low), (sat.Used ? SnrColor(sat.Snr) : SnrColor(sat.Snr).lighter(170)).rgb());
}

// Signals in view without an SNR get no bar; a constellation's rows each begin with its name.
void ViewsTest::barsOnlyForSignalsWithAnSnr() {
    std::vector<TSatellite> sats;
    for (std::uint16_t svid = 1; svid <= 24; ++svid)
        sats.push_back(Sat(TGnss::GPS, svid, 30, 30, svid % 3 ? 35 : -1));
    TDetailsBars bars;
    bars.setFont(FormFont());
    bars.resize(300, 400);
    bars.Show(sats, false);
    QCOMPARE(bars.Shown().size(), 16u);
    for (const TSatellite& sat : bars.Shown())
        QVERIFY(sat.Snr >= 0);
    const std::vector<TBarGroup>& groups = bars.Layout().Groups;
    QVERIFY(groups.size() >= 2);
    QVERIFY(std::all_of(groups.begin(), groups.end(), [](const TBarGroup& g) { return g.System == TGnss::GPS; }));
    // The name written at each row's start.
    const QImage image = Picture(bars);
    for (const TBarGroup& group : groups) {
        int ink = 0;
        for (int x = group.Left; x < group.Left + 20; ++x)
            for (int y = group.Top; y < group.Top + 12; ++y)
                ink += qGray(image.pixel(x, y)) < 100;
        QVERIFY2(ink > 10, qPrintable(QString::number(group.Top)));
    }
}

void ViewsTest::tableHoldsAndSortsTheSatellites() {
    TSatelliteTableModel model;
    TSatelliteSortModel sorted;
    sorted.setSourceModel(&model);
    sorted.setSortRole(TSatelliteTableModel::SortRole);
    model.Show(std::vector{Sat(TGnss::GPS, 5, 40, 100, 30, true), Sat(TGnss::Galileo, 11, -1, -1, -1, false, 7),
                           Sat(TGnss::BeiDou, 21, 70, 200, 44, true, 1)},
               1000, false);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), int(TSatelliteTableModel::ColumnCount));
    const auto cell = [&](int row, int column) { return sorted.index(row, column).data().toString(); };
    sorted.sort(TSatelliteTableModel::Snr, Qt::DescendingOrder);
    QCOMPARE(cell(0, TSatelliteTableModel::System), QStringLiteral("BeiDou"));
    QCOMPARE(cell(0, TSatelliteTableModel::Signal), QStringLiteral("B1I"));
    QCOMPARE(cell(1, TSatelliteTableModel::Number), QStringLiteral("5"));
    QCOMPARE(cell(1, TSatelliteTableModel::Used), QStringLiteral("是"));
    // No value sorts last and shows empty, whichever the order.
    QCOMPARE(cell(2, TSatelliteTableModel::System), QStringLiteral("Galileo"));
    QCOMPARE(cell(2, TSatelliteTableModel::Elevation), QString());
    sorted.sort(TSatelliteTableModel::Snr, Qt::AscendingOrder);
    QCOMPARE(cell(0, TSatelliteTableModel::Number), QStringLiteral("5"));
    QCOMPARE(cell(2, TSatelliteTableModel::System), QStringLiteral("Galileo"));
    // A figure's first sort puts the most first.
    for (const int column : {TSatelliteTableModel::Snr, TSatelliteTableModel::Elevation})
        QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::InitialSortOrderRole).toInt(), int(Qt::DescendingOrder));
    QCOMPARE(model.headerData(TSatelliteTableModel::System, Qt::Horizontal, Qt::InitialSortOrderRole).toInt(),
             int(Qt::AscendingOrder));
    sorted.sort(TSatelliteTableModel::System, Qt::AscendingOrder);
    QCOMPARE(cell(0, TSatelliteTableModel::System), QStringLiteral("GPS"));
    QCOMPARE(cell(2, TSatelliteTableModel::System), QStringLiteral("BeiDou"));
}

void ViewsTest::tableKeepsTheTimeInView() {
    TSatelliteTableModel model;
    model.Show(std::vector{Sat(TGnss::GPS, 5, 40, 100, 30)}, 1000, false);
    model.Show(std::vector{Sat(TGnss::GPS, 5, 40, 100, 31), Sat(TGnss::GPS, 6, 40, 100, 31)}, 5000, false);
    const auto age = [&](int row) { return model.index(row, TSatelliteTableModel::Age).data().toInt(); };
    QCOMPARE(age(0), 4);
    QCOMPARE(age(1), 0);
    // Gone and back: in view anew.
    model.Show(std::vector{Sat(TGnss::GPS, 6, 40, 100, 31)}, 9000, true);
    model.Show(std::vector{Sat(TGnss::GPS, 5, 40, 100, 30), Sat(TGnss::GPS, 6, 40, 100, 31)}, 12000, true);
    QCOMPARE(age(0), 0);
    QCOMPARE(age(1), 7);
    QCOMPARE(model.index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), StaleColor);
}

void ViewsTest::courseHiddenWhenSlow_data() {
    QTest::addColumn<double>("knots");
    QTest::addColumn<QString>("course");
    QTest::newRow("standing") << 0.0 << "—";
    QTest::newRow("noise") << 0.49 << "—";
    QTest::newRow("walking") << 0.5 << "123.4°";
    QTest::newRow("driving") << 30.0 << "123.4°";
}

void ViewsTest::courseHiddenWhenSlow() {
    QFETCH(double, knots);
    QFETCH(QString, course);
    TFixFigures figures;
    figures.Fix.SpeedKnots = knots;
    figures.Fix.CourseDegrees = 123.4;
    figures.Fix.HasCourse = true;
    const QList<TFixRow> rows = FixPanelRows(figures);
    const auto row = std::find_if(rows.begin(), rows.end(), [](const TFixRow& r) { return r.Caption == "航向"; });
    QVERIFY(row != rows.end());
    QCOMPARE(row->Value, course);
}

void ViewsTest::trueHeadingWhenSent_data() {
    QTest::addColumn<bool>("sent");
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("knots");
    QTest::addColumn<QString>("shown");
    QTest::newRow("not sent") << false << 0.0 << 5.0 << "—";
    QTest::newRow("standing still") << true << 244.28 << 0.0 << "244.3°";
    QTest::newRow("north, moving") << true << 0.0 << 5.0 << "0.0°";
}

// Beside the course, in its own line: a heading holds when the receiver stands still.
void ViewsTest::trueHeadingWhenSent() {
    QFETCH(bool, sent);
    QFETCH(double, heading);
    QFETCH(double, knots);
    QFETCH(QString, shown);
    TFixFigures figures;
    figures.Fix.HasHeading = sent;
    figures.Fix.HeadingDegrees = heading;
    figures.Fix.SpeedKnots = knots;
    const QList<TFixRow> rows = FixPanelRows(figures);
    const auto row = std::find_if(rows.begin(), rows.end(), [](const TFixRow& r) { return r.Caption == "真航向"; });
    QVERIFY(row != rows.end() && row != rows.begin());
    QCOMPARE((row - 1)->Caption, QStringLiteral("航向"));
    QCOMPARE(row->Value, shown);
}

void ViewsTest::degreesMinutesSeconds_data() {
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("text");
    QTest::newRow("north") << 22.5430999 << "22°32'35.16\"N";
    QTest::newRow("south, under a degree") << -0.5 << "0°30'00.00\"S";
    QTest::newRow("carries into the degree") << 10.99999999 << "11°00'00.00\"N";
}

void ViewsTest::degreesMinutesSeconds() {
    QFETCH(double, degrees);
    QFETCH(QString, text);
    QCOMPARE(DegreesMinutesSeconds(degrees, 'N', 'S'), text);
}

void ViewsTest::gstAndMessagesWhenSent() {
    TFixFigures figures;
    figures.Fix = {.Quality = 2, .Mode = 3, .HasPosition = true, .Latitude = 38.1104943, .Longitude = -122.6268970};
    const std::vector<std::string> texts{"ANTENNA OPEN", "ANTENNA OK"};
    figures.TextMessages = texts;
    figures.Counts.Rejected[0] = 3;
    const auto captions = [](const QList<TFixRow>& rows) {
        QStringList all;
        for (const TFixRow& row : rows)
            all << row.Caption + "=" + row.Value;
        return all.join('\n');
    };
    QString shown = captions(FixPanelRows(figures));
    QVERIFY(!shown.contains("GST"));
    QVERIFY(shown.contains("纬度=38.11049430°  38°06'37.78\"N"));
    QVERIFY(shown.contains("经度=-122.62689700°  122°37'36.83\"W"));
    QVERIFY(shown.contains("定位质量=差分定位"));
    QVERIFY(shown.contains("定位模式=三维"));
    QVERIFY(shown.contains("最新 TXT=ANTENNA OK"));
    QVERIFY(shown.contains("拒收语句=3（校验错 3"));
    figures.Gst = {.Present = true,
                   .RangeRms = 1.5,
                   .SemiMajor = 2.5,
                   .SemiMinor = 2.4,
                   .Orientation = 126,
                   .LatitudeSigma = 0.98,
                   .LongitudeSigma = 1,
                   .AltitudeSigma = 3.1};
    shown = captions(FixPanelRows(figures));
    QVERIFY(shown.contains("GST 纬/经/高 σ=0.98 / 1.00 / 3.10 m"));
}

void ViewsTest::fixPanelAgreesWithItself_data() {
    QTest::addColumn<QString>("capture");
    QTest::addColumn<QStringList>("expected"); // caption=value
    // GGA and RMC alone, at 10 Hz, RTK fixed at the end with 19 satellites used: no GSA, no GSV.
    QTest::newRow("GGA and RMC only, RTK") << "gpsd-nmea-rtk.nmea"
                                           << QStringList{"定位质量=RTK 固定解", "定位模式=三维", "卫星 用/见=19 / —",
                                                          "定位可用率=100.0 %（122 个历元中 122 个有定位）",
                                                          "定位类型占比=RTK 固定解 14.8 %，差分定位 85.2 %"};
    // Fix held for 18 s, lost for 8 (empty times), held again for 16.
    QTest::newRow("fix lost, times empty")
        << "gpsd-quectel.nmea"
        << QStringList{"定位可用率=81.0 %（42 个历元中 34 个有定位）", "定位类型占比=单点定位 81.0 %，无定位 19.0 %"};
    // With GSA and GSV: their figures stand.
    QTest::newRow("GSA and GSV sent") << "gpsd-ublox-neo-m9n-nmea.nmea"
                                      << QStringList{"定位模式=三维", "定位类型占比=差分定位 100.0 %"};
}

// The figures of the fix read from a real receiver's stream do not contradict one another.
void ViewsTest::fixPanelAgreesWithItself() {
    QFETCH(QString, capture);
    QFETCH(QStringList, expected);
    QFile file(QStringLiteral(GPSTEST_NMEA_DIR "/") + capture);
    if (!file.open(QIODevice::ReadOnly)) QSKIP("needs the receiver captures (GPSTEST_NMEA_DIR)");
    const QByteArray bytes = file.readAll();
    TReceiver receiver;
    receiver.Feed({bytes.constData(), std::size_t(bytes.size())}, 0);
    QStringList shown;
    for (const TFixRow& row : FixPanelRows(TFixFigures::Of(receiver)))
        shown << row.Caption + "=" + row.Value;
    for (const QString& line : expected)
        QVERIFY2(shown.contains(line), qPrintable(line + "\nnot among\n" + shown.join('\n')));
}

QTEST_MAIN(ViewsTest)
#include "ViewsTest.moc"
