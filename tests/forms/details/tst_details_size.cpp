// The receiver window under a real window manager on a laptop's 1366 x 768 screen: it opens within the screen,
// frame included, with every view in sight and the fix panel's every line; at its smallest the table still shows
// six satellites.
#include "details/Details.h"
#include "details/DetailsFix.h"
#include "FormPlacement.h"
#include "FramedDisplay.h"
#include "Sentences.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QtTest>

namespace {

FramedDisplay* display = nullptr;

// Forty satellites of four constellations in view.
QByteArray FortySatellites() {
    QByteArray burst = Gga("092750.000", "2232.5857", 'N', "11356.3650", 'E', "47.1");
    const struct {
        const char* talker;
        int first;
    } systems[] = {{"GP", 1}, {"GL", 65}, {"GA", 1}, {"GB", 1}};
    for (const auto& system : systems)
        for (int message = 0; message < 3; ++message) {
            QByteArray body = QByteArray(system.talker) + "GSV,3," + QByteArray::number(message + 1) + ",10";
            for (int sat = message * 4; sat < std::min(10, message * 4 + 4); ++sat)
                body += "," + QByteArray::number(system.first + sat) + "," + QByteArray::number(10 + sat * 8) + "," +
                        QByteArray::number(sat * 36) + "," + QByteArray::number(25 + sat * 2);
            burst += Sentence(body);
        }
    return burst;
}

// The widget's rectangle in its window, cut to what the window shows.
QRect Shown(const QWidget& widget) {
    const QWidget& window = *widget.window();
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()).intersected(window.rect());
}

} // namespace

class DetailsSizeTest : public QObject {
    Q_OBJECT

    TReceiver receiver;

private slots:
    void initTestCase() {
        if (!display->started()) QSKIP(qPrintable(display->why()));
        QVERIFY2(display->why().isEmpty(), qPrintable(display->why()));
        UseFormLookEverywhere();
        receiver.Feed(FortySatellites().toStdString(), 1000);
    }

    void opensWithinTheScreen() {
        TfrmDetails details(receiver, nullptr, [] { return std::int64_t(1000); });
        details.show();
        QVERIFY(QTest::qWaitForWindowExposed(&details));
        const QRect available = details.screen()->availableGeometry();
        QCOMPARE(available.size(), QSize(1366, 768));
        // Framed, and placed again for its frame.
        QTRY_VERIFY(FramedDisplay::outerGeometry(details.winId()).size() != details.size());
        QTRY_VERIFY2(available.contains(FramedDisplay::outerGeometry(details.winId())),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(details.frameGeometry().x())
                                    .arg(details.frameGeometry().y())
                                    .arg(details.frameGeometry().width())
                                    .arg(details.frameGeometry().height())));
        QVERIFY(available.contains(details.frameGeometry()));
        QCoreApplication::processEvents();
        // Every view whole in sight, none squeezed to nothing.
        for (const char* name : {"sky", "signalMap", "fix", "scrBars", "tblSatellites", "tabPages"}) {
            const QWidget& view = *details.findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(view.isVisible(), name);
            QCOMPARE(Shown(view).size(), view.size());
            QVERIFY2(view.width() >= 200 && view.height() >= 120, name);
        }
        // The fix panel has room for each of its lines.
        auto& fix = *details.findChild<TDetailsFix*>(QStringLiteral("fix"));
        QVERIFY(!fix.Rows().isEmpty());
        QVERIFY(fix.height() >= fix.minimumHeight());
        QVERIFY(fix.minimumHeight() >= fix.Rows().size() * fix.fontMetrics().height());
    }

    void smallestKeepsSixRows() {
        TfrmDetails details(receiver, nullptr, [] { return std::int64_t(1000); });
        details.show();
        QVERIFY(QTest::qWaitForWindowExposed(&details));
        details.resize(details.minimumSizeHint());
        QTRY_COMPARE(details.size(), details.minimumSizeHint());
        QCoreApplication::processEvents();
        // The smallest window fits the screen too.
        QVERIFY(details.frameGeometry().width() <= 1366 && details.frameGeometry().height() <= 768);
        auto& table = *details.findChild<QTableView*>(QStringLiteral("tblSatellites"));
        QTRY_VERIFY(table.model()->rowCount() >= 6);
        int shown = 0;
        for (int row = 0; row < table.model()->rowCount(); ++row)
            shown += table.viewport()->rect().contains(table.visualRect(table.model()->index(row, 0)));
        QVERIFY2(shown >= 6, qPrintable(QString::number(shown)));
    }
};

int main(int argc, char* argv[]) {
    FramedDisplay framedDisplay({1366, 768});
    display = &framedDisplay;
    QApplication app(argc, argv);
    DetailsSizeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_details_size.moc"
