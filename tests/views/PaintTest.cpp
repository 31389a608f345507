// The receiver views as painted: each area blank before data and filled after a replayed capture,
// bars, needle and scatter where the data puts them, the texts beside them, and "定位" clearing the run.
#include "ChunkText.h"
#include "GpsFunc.h"
#include "ReceiverPanel.h"
#include "ReceiverViews.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

const QColor ButtonFace(240, 240, 240);
const QSize Panel(449, 449), Compass(129, 129);

enum class Box { Panel, Compass };

QImage Render(const TReceiverViews& views, Box box, const TGpsData& data, int fontPixels = 12) {
    QImage image(box == Box::Panel ? Panel : Compass, QImage::Format_RGB32);
    image.fill(ButtonFace);
    QPainter painter(&image);
    painter.setBrush(QBrush(ButtonFace, Qt::SolidPattern));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(fontPixels);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    if (box == Box::Panel)
        views.PaintPanel(painter, Panel, data);
    else
        views.PaintCompass(painter, Compass, data);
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

// What the main window does with a chunk: decode its texts into the record, then hand it to the views.
void Feed(TReceiverViews& views, TGpsData& data, const QByteArray& chunk, qint64 nowMs) {
    TChunkTexts chunkTexts;
    const std::string bytes = chunk.toStdString();
    const auto texts = chunkTexts.Take(bytes);
    for (const std::string_view text : texts)
        ParseGpsData(text, data);
    views.ChunkReceived(bytes, texts, nowMs);
}

// A capture as a receiver sends it: one burst a second, each beginning with its GGA sentence.
bool Replay(const QString& name, TReceiverViews& views, TGpsData& data, qint64& nowMs) {
    QFile file(QStringLiteral(GPSTEST_NMEA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray burst;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("GGA,") && !burst.isEmpty()) {
            Feed(views, data, burst, nowMs += 1000);
            burst.clear();
        }
        burst += line + '\n';
    }
    Feed(views, data, burst, nowMs += 1000);
    return true;
}

QStringList Texts(const QList<TViewLine>& lines) {
    QStringList texts;
    for (const TViewLine& line : lines)
        texts << line.Text;
    return texts;
}

} // namespace

class PaintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void areasFillWithACapture_data();
    void areasFillWithACapture();
    void labelsFromACapture();
    void signalBars();
    void needleFollowsTheCourse_data();
    void needleFollowsTheCourse();
    void resetClearsTheRun();
    void censusOfOtherTalkers();
    void lineMessages_data();
    void lineMessages();
    void garbledTokens();
    void repaintsMatchAFirstPaint_data();
    void repaintsMatchAFirstPaint();
};

void PaintTest::areasFillWithACapture_data() {
    QTest::addColumn<QString>("capture");
    QTest::addColumn<Box>("box");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QColor>("color");
    QTest::newRow("weak bars") << "gpsd-bu353s4.nmea" << Box::Panel << ReceiverPanel::SignalArea(Panel)
                               << ReceiverPanel::WeakColor;
    QTest::newRow("strong bars") << "gpsd-bu353s4.nmea" << Box::Panel << ReceiverPanel::SignalArea(Panel)
                                 << ReceiverPanel::StrongColor;
    QTest::newRow("fixes") << "gpsd-bu353s4.nmea" << Box::Panel << ReceiverPanel::ScatterArea(Panel)
                           << ReceiverPanel::FixColor;
    QTest::newRow("CEP50 circle") << "gpsd-bu353s4.nmea" << Box::Panel << ReceiverPanel::ScatterArea(Panel)
                                  << ReceiverPanel::Cep50Color;
    QTest::newRow("CEP95 circle") << "gpsd-bu353s4.nmea" << Box::Panel << ReceiverPanel::ScatterArea(Panel)
                                  << ReceiverPanel::Cep95Color;
    QTest::newRow("needle") << "gpsd-pharos-360.nmea" << Box::Compass << QRect(QPoint(0, 0), Compass)
                            << ReceiverPanel::NeedleColor;
}

void PaintTest::areasFillWithACapture() {
    QFETCH(QString, capture);
    QFETCH(Box, box);
    QFETCH(QRect, area);
    QFETCH(QColor, color);
    TReceiverViews views;
    views.SetPort(true, QStringLiteral("/dev/ttyUSB0"));
    TGpsData data{};
    QCOMPARE(CountPixels(Render(views, box, data), area, color), 0);
    qint64 now = 0;
    if (!Replay(capture, views, data, now)) QSKIP("needs the receiver captures");
    QVERIFY(CountPixels(Render(views, box, data), area, color) > 0);
}

void PaintTest::labelsFromACapture() {
    TReceiverViews views;
    TGpsData data{};
    QCOMPARE(views.StatusText(data), QString());
    QCOMPARE(views.SatText(data), QString());
    QVERIFY(views.CompassLines(data).isEmpty());
    const QImage blank = Render(views, Box::Compass, data);
    QCOMPARE(CountNonBackground(blank, QRect(0, ReceiverPanel::CompassRing(Compass).bottom() + 1, 129, 20)), 0);

    qint64 now = 0;
    if (!Replay(QStringLiteral("gpsd-pharos-360.nmea"), views, data, now)) QSKIP("needs the receiver captures");
    // Its last GSA reports a 3D fix; its last whole GSV messages hold 8 satellites, 5 of them heard (the third
    // message, short of fields, is never decoded); its last RMC gives 0.033580 knots on course 1.77.
    QCOMPARE(views.StatusText(data), QStringLiteral("3D Fix"));
    QCOMPARE(views.SatText(data), QStringLiteral("卫星数 8，有信号 5"));
    QCOMPARE(Texts(views.CompassLines(data)), QStringList({"0.0 节  0.1 km/h", "航向 1.8°"}));
    const QImage filled = Render(views, Box::Compass, data);
    QVERIFY(CountNonBackground(filled, QRect(0, ReceiverPanel::CompassRing(Compass).bottom() + 1, 129, 20)) > 0);
    const QStringList accuracy = Texts(views.AccuracyLines());
    QCOMPARE(accuracy.first(), QStringLiteral("定位精度：样本 21"));
    QVERIFY(CountNonBackground(Render(views, Box::Panel, data), ReceiverPanel::AccuracyTextArea(Panel)) > 0);
}

void PaintTest::signalBars() {
    TReceiverViews views;
    TGpsData data{};
    data.Sats[0] = {5, 40, 100, 20};
    data.Sats[1] = {12, 40, 100, 21};
    data.Sats[3] = {30, 40, 100, 45};
    const QImage image = Render(views, Box::Panel, data);
    const QRect area = ReceiverPanel::SignalArea(Panel);
    const int pitch = (area.width() - 8) / 12;
    const auto column = [&](int place) { return QRect(4 + place * pitch, 0, pitch, area.height()); };
    const auto barHeight = [&](int place, const QColor& color) {
        const QRect c = column(place);
        int height = 0;
        for (int y = c.top(); y <= c.bottom(); ++y)
            height += image.pixelColor(c.center().x(), y) == color;
        return height;
    };
    // The empty third slot takes no place: three bars side by side, SNR 20 red, 21 and 45 blue.
    QVERIFY(barHeight(0, ReceiverPanel::WeakColor) > 0);
    QCOMPARE(CountPixels(image, column(0), ReceiverPanel::StrongColor), 0);
    QVERIFY(barHeight(1, ReceiverPanel::StrongColor) > 0);
    QCOMPARE(CountPixels(image, column(1), ReceiverPanel::WeakColor), 0);
    const double ratio = double(barHeight(2, ReceiverPanel::StrongColor)) / barHeight(1, ReceiverPanel::StrongColor);
    QVERIFY2(ratio > 2.0 && ratio < 2.3, qPrintable(QString::number(ratio)));
    QCOMPARE(CountNonBackground(image, column(3)) - CountPixels(image, column(3), ReceiverPanel::GuideColor), 0);
}

void PaintTest::needleFollowsTheCourse_data() {
    QTest::addColumn<QByteArray>("rmc");
    QTest::addColumn<QPoint>("direction");
    QTest::newRow("north") << QByteArray("$GPRMC,1,A,1,N,1,E,5.0,0.0,1,1,W*00\r\n") << QPoint(0, -1);
    QTest::newRow("east") << QByteArray("$GPRMC,1,A,1,N,1,E,5.0,90.0,1,1,W*00\r\n") << QPoint(1, 0);
    QTest::newRow("south") << QByteArray("$GPRMC,1,A,1,N,1,E,5.0,180.0,1,1,W*00\r\n") << QPoint(0, 1);
    QTest::newRow("west, status V") << QByteArray("$GPRMC,1,V,1,N,1,E,5.0,270.0,1,1,W*00\r\n") << QPoint(-1, 0);
}

void PaintTest::needleFollowsTheCourse() {
    QFETCH(QByteArray, rmc);
    QFETCH(QPoint, direction);
    TReceiverViews views;
    TGpsData data{};
    Feed(views, data, rmc, 1000);
    const QImage image = Render(views, Box::Compass, data);
    const QRect ring = ReceiverPanel::CompassRing(Compass);
    const QPoint centre = ring.center();
    const int reach = ring.width() / 4;
    QCOMPARE(image.pixelColor(centre + direction * reach), ReceiverPanel::NeedleColor);
    QVERIFY(image.pixelColor(centre - direction * reach) != ReceiverPanel::NeedleColor);
    QCOMPARE(
        Texts(views.CompassLines(data)),
        QStringList({"5.0 节  9.3 km/h", QStringLiteral("航向 %1°").arg(QLocale().toString(data.Course, 'f', 1))}));
}

void PaintTest::resetClearsTheRun() {
    TReceiverViews views;
    TGpsData data{};
    for (int second = 0; second < 20; ++second)
        Feed(views, data,
             QStringLiteral("$GPGGA,1200%1,4807.%2,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00\r\n")
                 .arg(second, 2, 10, QLatin1Char('0'))
                 .arg(38 + second % 3, 3, 10, QLatin1Char('0'))
                 .toLatin1(),
             1000 * second);
    const QRect scatter = ReceiverPanel::ScatterArea(Panel);
    QVERIFY(CountPixels(Render(views, Box::Panel, data), scatter, ReceiverPanel::FixColor) > 0);
    QCOMPARE(Texts(views.AccuracyLines()).first(), QStringLiteral("定位精度：样本 20"));

    views.Reset();
    const QImage cleared = Render(views, Box::Panel, data);
    QCOMPARE(CountPixels(cleared, scatter, ReceiverPanel::FixColor), 0);
    QCOMPARE(CountPixels(cleared, scatter, ReceiverPanel::Cep95Color), 0);
    QCOMPARE(Texts(views.AccuracyLines()), QStringList({"定位精度：尚无定位"}));
    // The line and the signal bars go on as before.
    QVERIFY(Texts(views.CensusLines()).contains(QStringLiteral("GPGGA\t10\t10\t校验错 10")));
}

void PaintTest::censusOfOtherTalkers() {
    TReceiverViews views;
    views.SetPort(true, QStringLiteral("/dev/ttyUSB0"));
    TGpsData data{};
    qint64 now = 0;
    if (!Replay(QStringLiteral("gpsd-bu353-glonass.nmea"), views, data, now)) QSKIP("needs the receiver captures");
    const QStringList lines = Texts(views.CensusLines());
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^GNRMC\\t10\\t0\\t非GP发送方 10$"))).size() == 1,
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^GPGGA\\t10\\t10\\t$"))).size() == 1);
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^GPZDA\\t\\d+\\t0\\t不解码的类型"))).size() == 1);
    QVERIFY(lines.contains(QStringLiteral("最后解码的 GGA：0.0 秒前")));
    QVERIFY(CountNonBackground(Render(views, Box::Panel, data), ReceiverPanel::CensusArea(Panel)) > 0);
}

void PaintTest::lineMessages_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("message");
    QTest::newRow("closed") << false << QByteArray() << QStringLiteral("串口 /dev/ttyUSB9未打开");
    QTest::newRow("silent") << true << QByteArray() << QStringLiteral("串口 /dev/ttyUSB9已 3 秒以上没有收到任何数据");
    QTest::newRow("no '$'") << true << QByteArray("\xf8\x80\x80\xf8\x78")
                            << "3 秒以上收到的数据中没有 '$'：波特率可能不对";
    QTest::newRow("sentences") << true << QByteArray("$GPZDA,1*00\r\n") << QString();
}

void PaintTest::lineMessages() {
    QFETCH(bool, open);
    QFETCH(QByteArray, chunk);
    QFETCH(QString, message);
    TReceiverViews views;
    views.SetPort(open, QStringLiteral("/dev/ttyUSB9"));
    TGpsData data{};
    views.Tick(10000);
    QVERIFY(Texts(views.CensusLines()).contains(open ? QStringLiteral("等待串口 /dev/ttyUSB9的数据") : message));
    for (qint64 now = 10000; now <= 13000; now += 1000) {
        if (!chunk.isEmpty()) Feed(views, data, chunk, now);
        views.Tick(now);
    }
    const QList<TViewLine> lines = views.CensusLines();
    QCOMPARE(lines[2].Text, message);
    const int warning =
        CountPixels(Render(views, Box::Panel, data), ReceiverPanel::CensusArea(Panel), ReceiverPanel::WarningColor);
    QCOMPARE(warning > 0, !message.isEmpty());
}

// An address field runs on to the next ',', '*' or '$', through line ends and noise: the table keeps
// one row per line, in its cells.
void PaintTest::garbledTokens() {
    TReceiverViews views;
    TGpsData data{};
    Feed(views, data, QByteArray("$GPTXT\r\n$\tline noise beyond the cell\r\n$GPGGA,\r\n"), 1000);
    const QStringList lines = Texts(views.CensusLines());
    QVERIFY2(lines.contains(QStringLiteral("GPTXT??\t1\t0\t不解码的类型 1")), qPrintable(lines.join('\n')));
    // The '$' that ended the first token is stepped over, as the decoder does.
    QVERIFY(lines.contains(QStringLiteral("?line no…\t1\t0\t'$'被前句占去 1")));
    QVERIFY2(lines.contains(QStringLiteral("GPGGA\t1\t0\t字段数不符 1")), qPrintable(lines.join(QLatin1Char(10))));
}

void PaintTest::repaintsMatchAFirstPaint_data() {
    QTest::addColumn<QString>("capture");
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("panel, same font") << "gpsd-bu353s4.nmea" << Box::Panel << 12;
    QTest::newRow("panel, larger font") << "gpsd-bu353s4.nmea" << Box::Panel << 16;
    QTest::newRow("compass, same font") << "gpsd-pharos-360.nmea" << Box::Compass << 12;
    QTest::newRow("compass, larger font") << "gpsd-pharos-360.nmea" << Box::Compass << 16;
}

// Texts drawn once are kept for the paints after: views painted before and after a capture, and in another
// font, show exactly what views painting the same data for the first time show.
void PaintTest::repaintsMatchAFirstPaint() {
    QFETCH(QString, capture);
    QFETCH(Box, box);
    QFETCH(int, fontPixels);
    TReceiverViews painted, fresh;
    TGpsData paintedData{}, freshData{};
    painted.SetPort(true, QStringLiteral("/dev/ttyUSB0"));
    fresh.SetPort(true, QStringLiteral("/dev/ttyUSB0"));
    Render(painted, box, paintedData);
    qint64 paintedNow = 0, freshNow = 0;
    if (!Replay(capture, painted, paintedData, paintedNow)) QSKIP("needs the receiver captures");
    Replay(capture, fresh, freshData, freshNow);
    Render(painted, box, paintedData);
    const QImage first = Render(fresh, box, freshData, fontPixels);
    QCOMPARE(Render(painted, box, paintedData, fontPixels), first);
    QCOMPARE(Render(fresh, box, freshData, fontPixels), first);
}

QTEST_MAIN(PaintTest)
#include "PaintTest.moc"
