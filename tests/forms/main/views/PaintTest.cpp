// The receiver views as painted from the receiver model: each area blank before data and filled after a replayed
// capture, bars, needle and scatter where the data puts them, the texts beside them, "定位" clearing the run, and
// every view grey once the line has been quiet for 3 s.
#include "FormPlacement.h"
#include "main/Backdrop.h"
#include "main/ReceiverPanel.h"
#include "main/ReceiverPanelBars.h"
#include "main/ReceiverViews.h"
#include "receiver/Receiver.h"
#include "Sentences.h"
#include "status/ChunkText.h"

#include <functional>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

const QColor ButtonFace(240, 240, 240);
const QSize Panel(449, 449), Compass(129, 129);

enum class Box { Panel, Compass };

// The form's font as the paint boxes draw it.
QFont ViewFont(int pixels = 12) {
    QFont font = FormFont();
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage Render(const TReceiverViews& views, Box box, int fontPixels = 12) {
    QImage image(box == Box::Panel ? Panel : Compass, QImage::Format_RGB32);
    image.fill(ButtonFace);
    QPainter painter(&image);
    painter.setBrush(QBrush(ButtonFace, Qt::SolidPattern));
    painter.setFont(ViewFont(fontPixels));
    if (box == Box::Panel)
        views.PaintPanel(painter, Panel);
    else
        views.PaintCompass(painter, Compass);
    return image;
}

int CountPixels(const QImage& image, QRect area, const QColor& color) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

int CountNonBackground(const QImage& image, QRect area) {
    return area.width() * area.height() - CountPixels(image, area, ButtonFace);
}

// The signal bars alone on a blank panel, and where their layout puts each bar.
QImage RenderBars(const std::vector<TSatellite>& satellites) {
    QImage image(Panel, QImage::Format_RGB32);
    image.fill(ButtonFace);
    QPainter painter(&image);
    painter.setFont(ViewFont());
    ReceiverPanel::TTextCells cells;
    cells.BeginPaint(painter);
    ReceiverPanel::DrawSignalBars(painter, cells, ReceiverPanel::SignalArea(Panel), satellites, {});
    return image;
}
ReceiverPanel::TBarLayout BarLayout(const std::vector<TSatellite>& satellites) {
    return ReceiverPanel::LayBars(ReceiverPanel::SignalArea(Panel), ReceiverPanel::SignalBars(satellites),
                                  QFontMetrics(ViewFont()));
}

// The model and its views, fed as the main window feeds them: the model first, its new fixes to the views, then
// the views.
struct Viewed {
    TReceiver Receiver;
    TReceiverViews Views{Receiver};
    TChunkTexts ChunkTexts;
    qint64 Now = 0;

    Viewed() { Views.SetPort(true, QStringLiteral("/dev/ttyUSB0")); }
    void Feed(const QByteArray& chunk, qint64 nowMs) {
        const std::string bytes = chunk.toStdString();
        Receiver.Feed(bytes, nowMs, [&](const TFix& fix) { Views.FixReceived(fix); });
        Views.ChunkReceived(bytes, ChunkTexts.Take(bytes), nowMs);
        Now = nowMs;
    }
    // A capture as a receiver sends it: one burst a second, each beginning with its GGA sentence.
    bool Replay(const QString& name) {
        QFile file(QStringLiteral(GPSTEST_NMEA_DIR "/") + name);
        if (!file.open(QIODevice::ReadOnly)) return false;
        QByteArray burst;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.contains("GGA,") && !burst.isEmpty()) {
                Feed(burst, Now + 1000);
                burst.clear();
            }
            burst += line + '\n';
        }
        Feed(burst, Now + 1000);
        return true;
    }
};

QStringList Texts(const QList<TViewLine>& lines) {
    QStringList texts;
    for (const TViewLine& line : lines)
        texts << line.Text;
    return texts;
}

QByteArray Rmc(const QByteArray& time, const QByteArray& knots, const QByteArray& course) {
    return Sentence("GPRMC," + time + ",A,4807.038,N,01131.000,E," + knots + ',' + course + ",151226,,,A");
}

} // namespace

class PaintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void areasFillWithACapture_data();
    void areasFillWithACapture();
    void barsGroupedAndMarked();
    void manySatellitesFit_data();
    void manySatellitesFit();
    void courseNeedsMotion_data();
    void courseNeedsMotion();
    void resetClearsTheRun();
    void censusOfOtherTalkers();
    void lineMessages_data();
    void lineMessages();
    void garbledTokens();
    void modelRejections();
    void altitudeOnlyFromFixesWithOne_data();
    void altitudeOnlyFromFixesWithOne();
    void staleGreysEveryView_data();
    void staleGreysEveryView();
    void numbersWithoutSeparators();
    void repaintsMatchAFirstPaint_data();
    void repaintsMatchAFirstPaint();
    void keptPixelsFollowTheRun();
    void textsFromPiecesMatchWholeTexts();
    void backdropsMatchDrawingAfresh();
};

void PaintTest::areasFillWithACapture_data() {
    QTest::addColumn<QString>("capture");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QColor>("color");
    const QString gn = QStringLiteral("gpsd-bu353-glonass.nmea");
    QTest::newRow("weak bars") << gn << ReceiverPanel::SignalArea(Panel) << ReceiverPanel::WeakColor;
    QTest::newRow("strong bars") << gn << ReceiverPanel::SignalArea(Panel) << ReceiverPanel::StrongColor;
    QTest::newRow("fixes") << gn << ReceiverPanel::ScatterArea(Panel) << ReceiverPanel::FixColor;
    QTest::newRow("CEP50 circle") << gn << ReceiverPanel::ScatterArea(Panel) << ReceiverPanel::Cep50Color;
    QTest::newRow("CEP95 circle") << gn << ReceiverPanel::ScatterArea(Panel) << ReceiverPanel::Cep95Color;
}

void PaintTest::areasFillWithACapture() {
    QFETCH(QString, capture);
    QFETCH(QRect, area);
    QFETCH(QColor, color);
    Viewed viewed;
    QCOMPARE(CountPixels(Render(viewed.Views, Box::Panel), area, color), 0);
    if (!viewed.Replay(capture)) QSKIP("needs the receiver captures");
    QVERIFY(CountPixels(Render(viewed.Views, Box::Panel), area, color) > 0);
}

// One bar per satellite whatever its signals, constellations in order; SNR 20 red, above it blue; a used
// satellite's bar filled, another's outlined; one not tracked shows its number alone.
void PaintTest::barsGroupedAndMarked() {
    const std::vector<TSatellite> satellites{
        {TGnss::Galileo, 11, 30, 100, -1, 1, false}, {TGnss::GLONASS, 3, 30, 100, 45, 1, true},
        {TGnss::GPS, 12, 30, 100, 45, 1, false},     {TGnss::GPS, 5, 30, 100, 18, 5, false},
        {TGnss::GPS, 5, 30, 100, 20, 1, true},
    };
    const std::vector<ReceiverPanel::TBar> bars = ReceiverPanel::SignalBars(satellites);
    const std::vector<ReceiverPanel::TBar> expected{{TGnss::GPS, 5, 20, true},
                                                    {TGnss::GPS, 12, 45, false},
                                                    {TGnss::GLONASS, 3, 45, true},
                                                    {TGnss::Galileo, 11, -1, false}};
    QVERIFY(bars == expected);

    const QImage image = RenderBars(satellites);
    const ReceiverPanel::TBarLayout layout = BarLayout(satellites);
    const QRect area = ReceiverPanel::SignalArea(Panel);
    QCOMPARE(layout.Groups.size(), std::size_t(3));
    const auto at = [&](std::size_t bar, int dx) {
        return image.pixelColor(layout.Lefts[bar] + (layout.Pitch - layout.BarWidth) / 2 + dx, layout.Baseline - 5);
    };
    const int middle = layout.BarWidth / 2;
    QCOMPARE(at(0, middle), ReceiverPanel::WeakColor);
    QCOMPARE(at(1, 0), ReceiverPanel::StrongColor);
    QCOMPARE(at(1, middle), ButtonFace);
    QCOMPARE(at(2, middle), ReceiverPanel::StrongColor);
    QCOMPARE(at(3, middle), ButtonFace);
    // Nothing is drawn left of the area, where the position labels' longest texts run.
    QCOMPARE(CountNonBackground(image, QRect(0, 0, area.left(), area.height())), 0);
}

void PaintTest::manySatellitesFit_data() {
    QTest::addColumn<int>("count");
    for (const int count : {12, 40, 64})
        QTest::addRow("%d satellites", count) << count;
}

// Every satellite gets a bar of its own inside the area, apart from its neighbours, and a number that fits.
void PaintTest::manySatellitesFit() {
    QFETCH(int, count);
    const TGnss systems[] = {TGnss::GPS, TGnss::GLONASS, TGnss::Galileo, TGnss::BeiDou, TGnss::SBAS};
    std::vector<TSatellite> satellites;
    for (int i = 0; i < count; ++i) {
        const TGnss system = systems[i % 5];
        const auto svid = std::uint16_t(system == TGnss::SBAS ? 120 + i / 5 : 1 + i / 5);
        satellites.push_back({system, svid, 40, 100, 45, 1, true});
    }
    const QImage image = RenderBars(satellites);
    const ReceiverPanel::TBarLayout layout = BarLayout(satellites);
    const QRect area = ReceiverPanel::SignalArea(Panel);
    QCOMPARE(layout.Lefts.size(), std::size_t(count));
    QVERIFY(layout.Lefts.back() + layout.Pitch <= area.right() + 1);
    QVERIFY(layout.BarWidth < layout.Pitch);
    QVERIFY(QFontMetrics(ViewFont()).horizontalAdvance(QStringLiteral("999")) <= layout.NumberRows * layout.Pitch);
    QVERIFY(layout.FullHeight >= 40);
    for (std::size_t bar = 0; bar < layout.Lefts.size(); ++bar) {
        const int left = layout.Lefts[bar] + (layout.Pitch - layout.BarWidth) / 2;
        QCOMPARE(image.pixelColor(left, layout.Baseline - 3), ReceiverPanel::StrongColor);
        QCOMPARE(image.pixelColor(left + layout.BarWidth, layout.Baseline - 3), ButtonFace);
    }
}

void PaintTest::courseNeedsMotion_data() {
    QTest::addColumn<QByteArray>("knots");
    QTest::addColumn<QByteArray>("course");
    QTest::addColumn<QPoint>("direction"); // none when no needle
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("standing") << QByteArray("0.00") << QByteArray("187.40") << QPoint()
                              << QStringList{"0.0 节  0.0 km/h", "航向 —"};
    QTest::newRow("drifting") << QByteArray("0.20") << QByteArray("12.00") << QPoint()
                              << QStringList{"0.2 节  0.4 km/h", "航向 —"};
    QTest::newRow("just below") << QByteArray("0.49") << QByteArray("90.00") << QPoint()
                                << QStringList{"0.5 节  0.9 km/h", "航向 —"};
    QTest::newRow("north") << QByteArray("0.50") << QByteArray("0.00") << QPoint(0, -1)
                           << QStringList{"0.5 节  0.9 km/h", "航向 0.0°"};
    QTest::newRow("east") << QByteArray("5.00") << QByteArray("90.00") << QPoint(1, 0)
                          << QStringList{"5.0 节  9.3 km/h", "航向 90.0°"};
    QTest::newRow("south") << QByteArray("5.00") << QByteArray("180.00") << QPoint(0, 1)
                           << QStringList{"5.0 节  9.3 km/h", "航向 180.0°"};
    QTest::newRow("west") << QByteArray("5.00") << QByteArray("270.00") << QPoint(-1, 0)
                          << QStringList{"5.0 节  9.3 km/h", "航向 270.0°"};
}

void PaintTest::courseNeedsMotion() {
    QFETCH(QByteArray, knots);
    QFETCH(QByteArray, course);
    QFETCH(QPoint, direction);
    QFETCH(QStringList, lines);
    Viewed viewed;
    viewed.Feed(Rmc("120000.00", knots, course), 1000);
    QCOMPARE(Texts(viewed.Views.CompassLines()), lines);
    const QImage image = Render(viewed.Views, Box::Compass);
    const QRect ring = ReceiverPanel::CompassRing(Compass);
    if (direction.isNull()) {
        QCOMPARE(CountPixels(image, QRect(QPoint(), Compass), ReceiverPanel::NeedleColor), 0);
        return;
    }
    const int reach = ring.width() / 4;
    QCOMPARE(image.pixelColor(ring.center() + direction * reach), ReceiverPanel::NeedleColor);
    QVERIFY(image.pixelColor(ring.center() - direction * reach) != ReceiverPanel::NeedleColor);
}

void PaintTest::resetClearsTheRun() {
    Viewed viewed;
    for (int second = 0; second < 20; ++second)
        viewed.Feed(Gga(QStringLiteral("1200%1.00").arg(second, 2, 10, QLatin1Char('0')).toLatin1(),
                        QStringLiteral("4807.%1").arg(38 + second % 3, 3, 10, QLatin1Char('0')).toLatin1(), 'N',
                        "01131.000", 'E', "545.4"),
                    1000 * second);
    const QRect scatter = ReceiverPanel::ScatterArea(Panel);
    QVERIFY(CountPixels(Render(viewed.Views, Box::Panel), scatter, ReceiverPanel::FixColor) > 0);
    QCOMPARE(Texts(viewed.Views.AccuracyLines()).first(), QStringLiteral("定位精度：样本 20"));

    viewed.Views.Reset();
    const QImage cleared = Render(viewed.Views, Box::Panel);
    QCOMPARE(CountPixels(cleared, scatter, ReceiverPanel::FixColor), 0);
    QCOMPARE(CountPixels(cleared, scatter, ReceiverPanel::Cep95Color), 0);
    QCOMPARE(Texts(viewed.Views.AccuracyLines()), QStringList({"定位精度：尚无定位"}));
    // The census goes on as before.
    QVERIFY(Texts(viewed.Views.CensusLines()).contains(QStringLiteral("GPGGA\t10\t10\t")));
}

void PaintTest::censusOfOtherTalkers() {
    Viewed viewed;
    if (!viewed.Replay(QStringLiteral("gpsd-bu353-glonass.nmea"))) QSKIP("needs the receiver captures");
    const QStringList lines = Texts(viewed.Views.CensusLines());
    const QString all = lines.join(QLatin1Char('\n'));
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^GNRMC\\t10\\t0\\t非GP发送方 10$"))).size() == 1,
             qPrintable(all));
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^GPGGA\\t10\\t10\\t$"))).size() == 1, qPrintable(all));
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^GPZDA\\t\\d+\\t0\\t不解码的类型"))).size() == 1,
             qPrintable(all));
    QVERIFY(lines.contains(QStringLiteral("最后解码的 GGA：0.0 秒前")));
    // One line says why the labels show less than the model.
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^接收机以 .*GN.* 发送：.*只读 GP 语句$"))).size() == 1,
             qPrintable(all));
    QVERIFY(CountNonBackground(Render(viewed.Views, Box::Panel), ReceiverPanel::CensusArea(Panel)) > 0);
}

void PaintTest::lineMessages_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("message");
    QTest::newRow("closed") << false << QByteArray() << QStringLiteral("串口 /dev/ttyUSB9 未打开");
    QTest::newRow("silent") << true << QByteArray()
                            << QStringLiteral("串口 /dev/ttyUSB9 已 3 秒以上没有收到任何数据，各视图为旧数据");
    QTest::newRow("no '$'") << true << QByteArray("\xf8\x80\x80\xf8\x78")
                            << "3 秒以上收到的数据中没有 '$'：波特率可能不对，各视图为旧数据";
    QTest::newRow("sentences") << true << QByteArray("$GPZDA,1*00\r\n") << QString();
}

// The lead line, drawn above where the raw-data pane begins, says what the line is doing.
void PaintTest::lineMessages() {
    QFETCH(bool, open);
    QFETCH(QByteArray, chunk);
    QFETCH(QString, message);
    Viewed viewed;
    viewed.Views.SetPort(open, QStringLiteral("/dev/ttyUSB9"));
    viewed.Views.Tick(10000);
    QCOMPARE(viewed.Views.CensusLines().first().Text, open ? QStringLiteral("等待串口 /dev/ttyUSB9 的数据") : message);
    for (qint64 now = 10000; now <= 13000; now += 1000) {
        if (!chunk.isEmpty()) viewed.Feed(chunk, now);
        viewed.Views.Tick(now);
    }
    const TViewLine lead = viewed.Views.CensusLines().first();
    if (message.isEmpty())
        QVERIFY2(lead.Text.startsWith(QStringLiteral("语句统计（近 10 秒）：")), qPrintable(lead.Text));
    else
        QCOMPARE(lead.Text, message);
    const int warning =
        CountPixels(Render(viewed.Views, Box::Panel), ReceiverPanel::LeadLineArea(Panel), ReceiverPanel::WarningColor);
    QCOMPARE(warning > 0, !message.isEmpty());
}

// An address field runs on to the next ',', '*' or '$', through line ends and noise: the table keeps
// one row per line, in its cells.
void PaintTest::garbledTokens() {
    Viewed viewed;
    viewed.Feed(QByteArray("$GPTXT\r\n$\tline noise beyond the cell\r\n$GPGGA,\r\n$%1%2%3,\r\n"), 1000);
    const QStringList lines = Texts(viewed.Views.CensusLines());
    QVERIFY2(lines.contains(QStringLiteral("GPTXT??\t1\t0\t不解码的类型 1")), qPrintable(lines.join('\n')));
    // The '$' that ended the first token is stepped over, as the decoder does.
    QVERIFY(lines.contains(QStringLiteral("?line no…\t1\t0\t'$'被前句占去 1")));
    QVERIFY2(lines.contains(QStringLiteral("GPGGA\t1\t0\t字段数不符 1")), qPrintable(lines.join(QLatin1Char(10))));
    // A token that looks like the row's own placeholders is shown as it came.
    QVERIFY2(lines.contains(QStringLiteral("%1%2%3\t1\t0\t不解码的类型 1")), qPrintable(lines.join(QLatin1Char(10))));
}

// What the model refused, from any talker, is counted by reason beside the decoder's own census.
void PaintTest::modelRejections() {
    Viewed viewed;
    viewed.Feed(Sentence("GNGSA,A,3,1,2,3,,,,,,,,,,1.2,0.8,0.9,1"), 1000);
    QVERIFY(Texts(viewed.Views.CensusLines()).filter(QStringLiteral("拒收")).isEmpty());
    viewed.Feed(QByteArray(Sentence("GNGSA,A,3,1,2,3,,,,,,,,,,1.2,0.8,0.9,1")).replace("*", "1*") + "$GPTXT," +
                    QByteArray(1200, 'A') + "\r\n",
                2000);
    const QStringList lines = Texts(viewed.Views.CensusLines());
    QVERIFY2(lines.contains(QStringLiteral("本轮全部发送方拒收 2 句：校验错 1，过长 1")), qPrintable(lines.join('\n')));
}

void PaintTest::altitudeOnlyFromFixesWithOne_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("sigma");
    // A u-blox M9N opens each epoch with RMC: its first fix comes before the first GGA, without an altitude.
    QFile file(QStringLiteral(GPSTEST_NMEA_DIR "/gpsd-ublox-neo-m9n-nmea.nmea"));
    if (file.open(QIODevice::ReadOnly))
        QTest::newRow("RMC before the first GGA") << file.readAll() << "高程 81.3 ~ 83.1 m"
                                                  << "";
    const QByteArray rmc = "$GNRMC,223745.00,A,3806.62964,N,12237.61382,W,0.040,,110720,,,D,V*0E\r\n";
    QTest::newRow("RMC alone") << rmc << "高程 —"
                               << "高程标准差 —";
    QTest::newRow("RMC, then GGA without a fix")
        << rmc + "$GNGGA,223746.00,,,,,0,00,99.99,,,,,,*7E\r\n"
                 "$GNRMC,223747.00,A,3806.62964,N,12237.61382,W,0.040,,110720,,,D,V*0C\r\n"
        << "高程 —"
        << "高程标准差 —";
}

// Fixes that carry no altitude (RMC, GLL, or the epoch before GGA came) leave the altitude figures out.
void PaintTest::altitudeOnlyFromFixesWithOne() {
    QFETCH(QByteArray, stream);
    QFETCH(QString, range);
    QFETCH(QString, sigma);
    Viewed viewed;
    viewed.Feed(stream, 1000);
    const QStringList accuracy = Texts(viewed.Views.AccuracyLines());
    QVERIFY2(accuracy.first().startsWith(QStringLiteral("定位精度：样本")), qPrintable(accuracy.join('\n')));
    QVERIFY2(accuracy.contains(range), qPrintable(accuracy.join('\n')));
    if (!sigma.isEmpty()) QVERIFY2(accuracy.contains(sigma), qPrintable(accuracy.join('\n')));
}

void PaintTest::staleGreysEveryView_data() {
    QTest::addColumn<bool>("closePort");
    QTest::addColumn<qint64>("quietMs");
    QTest::addColumn<bool>("live");
    QTest::newRow("quiet for less than 3 s") << false << qint64(2999) << true;
    QTest::newRow("quiet for 3 s") << false << qint64(3000) << false;
    QTest::newRow("port closed") << true << qint64(0) << false;
}

// Old data in its colours would pass for live: once nothing has arrived for 3 s, or the port is closed, every view
// beyond the position labels is grey, and the lead line says why in its own colour.
void PaintTest::staleGreysEveryView() {
    QFETCH(bool, closePort);
    QFETCH(qint64, quietMs);
    QFETCH(bool, live);
    Viewed viewed;
    QByteArray burst = Gga("120000.00", "4807.038", 'N', "01131.000", 'E', "545.4") + Rmc("120000.00", "5.0", "90.0") +
                       Sentence("GPGSA,A,3,04,05,09,,,,,,,,,,2.5,1.3,2.1") +
                       Gsv(1, {{4, 40, 83, 46}, {5, 17, 308, 18}, {9, 7, 344, 39}, {12, 22, 228, 0}});
    viewed.Feed(burst, 1000);
    viewed.Feed(burst.replace("120000.00", "120001.00"), 2000);
    if (closePort) viewed.Views.SetPort(false, QStringLiteral("/dev/ttyUSB0"));
    viewed.Views.Tick(2000 + quietMs);
    QCOMPARE(viewed.Views.Live(), live);
    const QColor labels = viewed.Views.LabelPalette(QPalette(Qt::black)).color(QPalette::WindowText);
    QCOMPARE(labels == ReceiverPanel::StaleColor, !live);

    const QImage panel = Render(viewed.Views, Box::Panel), compass = Render(viewed.Views, Box::Compass);
    const QRect lead = ReceiverPanel::LeadLineArea(Panel);
    // Pixels in neither the background nor grey, the lead line apart.
    const auto coloured = [&](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += !(&image == &panel && lead.contains(x, y)) && pixel != ButtonFace &&
                         pixel != ReceiverPanel::StaleColor;
            }
        return count;
    };
    QCOMPARE(coloured(panel) > 0, live);
    QCOMPARE(coloured(compass) > 0, live);
    const TViewLine leadLine = viewed.Views.CensusLines().first();
    QCOMPARE(leadLine.Text.endsWith(QStringLiteral("各视图为旧数据")), quietMs >= 3000);
    QCOMPARE(CountPixels(panel, lead, ReceiverPanel::WarningColor) > 0, !live);
}

// Numbers read as the position labels write them: the locale's decimal separator, no group separators, and no
// blank before a full-width colon.
void PaintTest::numbersWithoutSeparators() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    Viewed viewed;
    for (int second = 0; second < 10; ++second) {
        const QByteArray time = QStringLiteral("1200%1.00").arg(second, 2, 10, QLatin1Char('0')).toLatin1();
        viewed.Feed(Gga(time, "4807.038", 'N', "01131.000", 'E', second % 2 ? "1236.8" : "1232.1") +
                        QByteArray(2500, 'x'),
                    1000 * second);
    }
    const QStringList accuracy = Texts(viewed.Views.AccuracyLines());
    QVERIFY2(accuracy.contains(QStringLiteral("高程 1232.1 ~ 1236.8 m")), qPrintable(accuracy.join('\n')));
    const QString lead = viewed.Views.CensusLines().first().Text;
    QVERIFY2(lead.contains(QRegularExpression(QStringLiteral("：\\d{4,} 字节/秒"))), qPrintable(lead));
    for (const QString& line : accuracy + Texts(viewed.Views.CensusLines()) + Texts(viewed.Views.CompassLines())) {
        QVERIFY2(!line.contains(QRegularExpression(QStringLiteral("\\d,\\d"))), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral(" ：")), qPrintable(line));
    }
}

void PaintTest::repaintsMatchAFirstPaint_data() {
    QTest::addColumn<QString>("capture");
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("panel, same font") << "gpsd-bu353-glonass.nmea" << Box::Panel << 12;
    QTest::newRow("panel, larger font") << "gpsd-bu353-glonass.nmea" << Box::Panel << 16;
    QTest::newRow("compass, same font") << "gpsd-pharos-360.nmea" << Box::Compass << 12;
    QTest::newRow("compass, larger font") << "gpsd-pharos-360.nmea" << Box::Compass << 16;
}

// Texts drawn once are kept for the paints after: views painted before and after a capture, and in another
// font, show exactly what views painting the same data for the first time show.
void PaintTest::repaintsMatchAFirstPaint() {
    QFETCH(QString, capture);
    QFETCH(Box, box);
    QFETCH(int, fontPixels);
    Viewed painted, fresh;
    Render(painted.Views, box);
    if (!painted.Replay(capture)) QSKIP("needs the receiver captures");
    fresh.Replay(capture);
    Render(painted.Views, box);
    const QImage first = Render(fresh.Views, box, fontPixels);
    QCOMPARE(Render(painted.Views, box, fontPixels), first);
    QCOMPARE(Render(fresh.Views, box, fontPixels), first);
}

// Views painted all along, with their kept texts, guides and fixes, show after every turn of a run what views
// painting the same data for the first time show: as fixes spread and the scale grows, when the line goes quiet and
// everything greys, when a new run begins, and when data comes back.
void PaintTest::keptPixelsFollowTheRun() {
    const auto burst = [](int second, int spread) {
        const QByteArray time = QStringLiteral("1200%1.00").arg(second % 60, 2, 10, QLatin1Char('0')).toLatin1();
        const QByteArray latitude =
            QStringLiteral("4807.%1").arg(38 + second % 3 * spread, 3, 10, QLatin1Char('0')).toLatin1();
        return Gga(time, latitude, 'N', "01131.000", 'E', "545.4") + Rmc(time, "5.0", QByteArray::number(second * 7)) +
               Sentence("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1") +
               Gsv(1, {{4, 40, 83, 20 + second % 30}, {5, 17, 308, 18}, {9, 7, 344, second % 2 ? 0 : 39}});
    };
    struct TStep {
        const char* Name;
        std::function<void(Viewed&)> Take;
    };
    const std::vector<TStep> steps{
        {"close fixes",
         [&](Viewed& v) {
             for (int s = 1; s <= 5; ++s)
                 v.Feed(burst(s, 1), 1000 * s);
         }},
        {"wider fixes",
         [&](Viewed& v) {
             for (int s = 6; s <= 9; ++s)
                 v.Feed(burst(s, 300), 1000 * s);
         }},
        {"quiet", [](Viewed& v) { v.Views.Tick(12000); }},
        {"new run", [](Viewed& v) { v.Views.Reset(); }},
        {"data again", [&](Viewed& v) { v.Feed(burst(13, 1), 13000); }},
    };
    Viewed painted;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        steps[step].Take(painted);
        Viewed fresh;
        for (std::size_t taken = 0; taken <= step; ++taken)
            steps[taken].Take(fresh);
        for (const Box box : {Box::Panel, Box::Compass})
            QVERIFY2(Render(painted.Views, box) == Render(fresh.Views, box), steps[step].Name);
    }
}

// Texts with numbers are put together from digits and words drawn once: cell by cell they show the very pixels
// of the same texts drawn whole, cut at the cells' edges alike.
void PaintTest::textsFromPiecesMatchWholeTexts() {
    const QStringList texts{
        "0",
        "1234567890",
        "定位精度：样本 3600",
        "语句统计（近 10 秒）：98765 字节/秒，校验错 0",
        "高程 -12.3 ~ 1234.5 m",
        "非GP发送方 2972",
        "GNGSA\t10\t0",
        "$GP1x9",
        "航向 359.9°",
        "卫星数 40，已用 24",
        "串口 /dev/ttyUSB0 已 3 秒以上没有收到任何数据，各视图为旧数据",
    };
    for (const int width : {400, 57, 3}) {
        QImage cells(Panel, QImage::Format_RGB32), whole(Panel, QImage::Format_RGB32);
        cells.fill(ButtonFace);
        whole.fill(ButtonFace);
        QPainter cellPainter(&cells), wholePainter(&whole);
        ReceiverPanel::TTextCells kept;
        for (QPainter* painter : {&cellPainter, &wholePainter})
            painter->setFont(ViewFont());
        kept.BeginPaint(cellPainter);
        for (qsizetype row = 0; row < texts.size(); ++row) {
            const QRect cell(5, 3 + int(row) * 17, width, ReceiverPanel::LineHeight);
            const QColor color = row % 2 ? ReceiverPanel::Cep95Color : QColor(Qt::black);
            kept.Draw(cellPainter, cell, texts[row], color);
            wholePainter.setPen(color);
            wholePainter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts[row]);
        }
        kept.EndPaint();
        QVERIFY2(cells == whole, qPrintable(QString::number(width)));
    }
}

// The rings and guides copied from an image show what drawing them afresh shows, in every ink, area and
// background, and a scaled painter draws them afresh.
void PaintTest::backdropsMatchDrawingAfresh() {
    TBackdrop backdrop;
    const auto paint = [&](QImage& image, const QColor& background, QRect area, const QColor& ink, bool kept,
                           double scale) {
        image.fill(background);
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.setBrush(background);
        const auto draw = [&](QPainter& on) {
            on.setPen(ink);
            on.drawEllipse(QRectF(area).adjusted(0.5, 1.5, -2, -1));
            on.drawLine(area.topLeft(), area.bottomRight());
        };
        if (kept)
            backdrop.Paint(painter, area, ink, draw);
        else
            draw(painter);
    };
    const struct {
        QColor Background;
        QRect Area;
        QColor Ink;
        double Scale;
    } turns[] = {
        {ButtonFace, {4, 128, 136, 136}, ReceiverPanel::GuideColor, 1},
        {ButtonFace, {4, 128, 136, 136}, ReceiverPanel::StaleColor, 1},
        {Qt::white, {4, 128, 136, 136}, ReceiverPanel::StaleColor, 1},
        {Qt::white, {0, 0, 129, 129}, ReceiverPanel::RingColor, 1},
        {Qt::white, {0, 0, 129, 129}, ReceiverPanel::RingColor, 1.5},
        {ButtonFace, {4, 128, 136, 136}, ReceiverPanel::GuideColor, 1},
    };
    for (const auto& turn : turns) {
        QImage kept(Panel, QImage::Format_RGB32), afresh(Panel, QImage::Format_RGB32);
        paint(kept, turn.Background, turn.Area, turn.Ink, true, turn.Scale);
        paint(afresh, turn.Background, turn.Area, turn.Ink, false, turn.Scale);
        QCOMPARE(kept, afresh);
    }
}

QTEST_MAIN(PaintTest)
#include "PaintTest.moc"
