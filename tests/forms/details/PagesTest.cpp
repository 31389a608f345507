// The receiver window's pages and picks on a real window: the raw console taking the stream as it came, pausing,
// filtering, searching and bounded; a satellite picked in the table or the sky view charted; the table's first sort
// on SNR.
#include "details/Details.h"
#include "details/DetailsConsole.h"
#include "details/DetailsSignalHistory.h"
#include "details/DetailsSky.h"
#include "details/DetailsTable.h"
#include "FourSatellites.h"
#include "MainOnPty.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

class PagesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("GPS Test program"));
        QLocale::setDefault(QLocale::c());
    }
    void consoleShowsEverySentenceAsItCame();
    void consolePausesFiltersAndSearches();
    void consoleKeepsTheLastTenThousandLines();
    void pickingASatelliteChartsItsSignals();
    void firstClickOnSnrSortsStrongestFirst();
};

namespace {

QPlainTextEdit& ConsoleLines(TfrmDetails& details) {
    return *details.findChild<TDetailsConsole*>(QStringLiteral("console"))->findChild<QPlainTextEdit*>();
}

QStringList LinesOf(const QPlainTextEdit& edit) {
    return edit.toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

// The sentence part of a console line, after its time.
QString SentenceOf(const QString& line) {
    return line.mid(line.indexOf(QStringLiteral("  ")) + 2);
}

} // namespace

// Every sentence of the stream, however the chunks cut it, and not only the last chunk; a refused one in red with
// its reason.
void PagesTest::consoleShowsEverySentenceAsItCame() {
    MainOnPty main;
    TfrmDetails& details = main.frm.ShowDetails();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    auto* pages = details.findChild<QTabWidget*>(QStringLiteral("tabPages"));
    auto* console = details.findChild<TDetailsConsole*>(QStringLiteral("console"));
    pages->setCurrentWidget(console);
    const QByteArray gga = Gga("092750.000", "3015.5", 'S', "11322.6", 'E', "545.4");
    QByteArray bad = Sentence("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1");
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    main.receiver.write(gga.left(20));
    QTest::qWait(150);
    main.receiver.write(gga.mid(20) + bad + Sentence("GNRMC,092750.000,A,3015.5,S,11322.6,E,0.0,0.0,010125,,,A"));
    QTRY_COMPARE(LinesOf(ConsoleLines(details)).size(), 3);
    const QStringList lines = LinesOf(ConsoleLines(details));
    QCOMPARE(SentenceOf(lines[0]), QString::fromLatin1(gga.trimmed()));
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  \\$GPGGA")).match(lines[0]).hasMatch());
    QVERIFY(lines[1].endsWith(QStringLiteral("← 拒收：校验错")));
    QVERIFY(SentenceOf(lines[2]).startsWith(QStringLiteral("$GNRMC")));
    // The refused line in red, the others in the text's own colour.
    const QTextBlock refused = ConsoleLines(details).document()->findBlockByNumber(1);
    QCOMPARE(refused.begin().fragment().charFormat().foreground().color(), QColor(192, 0, 0));
    const QTextBlock taken = ConsoleLines(details).document()->findBlockByNumber(0);
    QVERIFY(taken.begin().fragment().charFormat().foreground().style() == Qt::NoBrush);
    // The raw pane of the main window still shows the last chunk alone.
    main.frm.findChild<QAction*>(QStringLiteral("N7"))->trigger();
    main.receiver.write(gga);
    QTRY_COMPARE(main.pane()->toPlainText(), QString::fromLatin1(gga).replace("\r\n", "\n") + u'\n');
    QTRY_COMPARE(LinesOf(ConsoleLines(details)).size(), 4);
}

// Paused, it keeps taking the stream and shows it once resumed; filters by talker, type and refusal; finds text.
void PagesTest::consolePausesFiltersAndSearches() {
    TReceiver receiver;
    std::int64_t nowMs = 1000;
    TfrmDetails details(receiver, nullptr, [&] { return nowMs; });
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    auto* console = details.findChild<TDetailsConsole*>(QStringLiteral("console"));
    details.findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentWidget(console);
    const auto feed = [&](const QByteArray& bytes) {
        nowMs += TfrmDetails::RefreshSpacingMs;
        receiver.Feed(bytes.toStdString(), nowMs,
                      TFeedCallbacks{.OnFix = {},
                                     .OnSentence = [&](std::string_view sentence, std::optional<TRejection> rejected) {
                                         details.SentenceReceived(sentence, rejected);
                                     }});
        details.ReceiverChanged();
    };
    feed(Sentence("GPGGA,1") + Sentence("GNGSA,A,3") + Sentence("GPGSV,1,1,00") + "$GLGSV,1,1,00*00\r\n");
    QPlainTextEdit& lines = ConsoleLines(details);
    QTRY_COMPARE(LinesOf(lines).size(), 4);

    auto* pause = console->findChildren<QToolButton*>().at(0);
    pause->click();
    QVERIFY(console->IsPaused());
    feed(Sentence("GPRMC,1"));
    QTest::qWait(50);
    QCOMPARE(LinesOf(lines).size(), 4);
    QTRY_VERIFY(console->findChild<QLabel*>()->text().contains(QStringLiteral("已暂停，另到 1 行")));
    pause->click();
    QTRY_COMPARE(LinesOf(lines).size(), 5);

    const QList<QComboBox*> lists = console->findChildren<QComboBox*>();
    QComboBox &talkers = *lists.at(0), &types = *lists.at(1);
    QCOMPARE(talkers.count(), 4); // all, GL, GN, GP
    talkers.setCurrentIndex(talkers.findText(QStringLiteral("GP")));
    QCOMPARE(LinesOf(lines).size(), 3);
    types.setCurrentIndex(types.findText(QStringLiteral("GSV")));
    QCOMPARE(LinesOf(lines).size(), 1);
    talkers.setCurrentIndex(0);
    QCOMPARE(LinesOf(lines).size(), 2);
    console->findChild<QCheckBox*>()->setChecked(true);
    QCOMPARE(LinesOf(lines).size(), 1);
    QVERIFY(SentenceOf(LinesOf(lines)[0]).startsWith(QStringLiteral("$GLGSV")));
    console->findChild<QCheckBox*>()->setChecked(false);
    types.setCurrentIndex(0);
    QCOMPARE(LinesOf(lines).size(), 5);

    auto* search = console->findChild<QLineEdit*>();
    search->setText(QStringLiteral("GNGSA"));
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(lines.textCursor().selectedText(), QStringLiteral("GNGSA"));
    QCOMPARE(lines.textCursor().blockNumber(), 1);
    search->setText(QStringLiteral("GPTXT"));
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(console->findChild<QLabel*>()->text().contains(QStringLiteral("找不到“GPTXT”")));
}

// Bounded: however long the run, the view holds the last 10,000 lines and the store no more.
void PagesTest::consoleKeepsTheLastTenThousandLines() {
    TReceiver receiver;
    TfrmDetails details(receiver);
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    auto* console = details.findChild<TDetailsConsole*>(QStringLiteral("console"));
    details.findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentWidget(console);
    for (int line = 0; line < 12000; ++line) {
        const std::string sentence = Sentence("GPGGA," + QByteArray::number(line)).trimmed().toStdString();
        details.SentenceReceived(sentence, std::nullopt);
        if (line % 1000 == 999) console->Refresh(line);
    }
    QCOMPARE(console->Log().Lines().size(), TConsoleLog::Capacity);
    QTRY_COMPARE(LinesOf(ConsoleLines(details)).size(), int(TConsoleLog::Capacity));
    const QStringList lines = LinesOf(ConsoleLines(details));
    QVERIFY(SentenceOf(lines.front()).startsWith(QStringLiteral("$GPGGA,2000*")));
    QVERIFY(SentenceOf(lines.back()).startsWith(QStringLiteral("$GPGGA,11999*")));
}

// A satellite picked in the table, or in the sky view, gets its SNR charted on the page for it, a line per signal.
void PagesTest::pickingASatelliteChartsItsSignals() {
    TReceiver receiver;
    std::int64_t nowMs = 10000;
    TfrmDetails details(receiver, nullptr, [&] { return nowMs; });
    details.resize(1200, 820);
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    for (int second = 0; second < 20; ++second) {
        nowMs += 1000;
        receiver.Feed(Burst(QByteArray::number(92750 + second) + ".000").toStdString(), nowMs);
        details.ReceiverChanged();
    }
    auto* history = details.findChild<TDetailsSignalHistory*>(QStringLiteral("signalHistory"));
    auto* pages = details.findChild<QTabWidget*>(QStringLiteral("tabPages"));
    QVERIFY(history->Title().contains(QStringLiteral("选一颗卫星")));
    auto* table = details.findChild<QTableView*>(QStringLiteral("tblSatellites"));
    QTRY_COMPARE(table->model()->rowCount(), 4);
    int row = 0;
    while (table->model()->index(row, TSatelliteTableModel::Number).data().toInt() != 4)
        ++row;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 1)).center());
    QCOMPARE(details.Chosen(), (TSatelliteId{TGnss::GPS, 4}));
    QCOMPARE(pages->currentWidget(), history);
    QTRY_COMPARE(history->Title(), QStringLiteral("GPS G04 信噪比 dB-Hz"));
    QCoreApplication::processEvents();
    // The line of its 46 dB-Hz across the plot, in the first signal's colour.
    const QImage chart = history->grab().toImage();
    const QRect plot = history->Plot();
    int coloured = 0;
    for (int x = plot.left(); x <= plot.right(); ++x)
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            coloured += chart.pixelColor(x, y) == QColor(0, 70, 220);
    QVERIFY2(coloured > plot.width() / 4, qPrintable(QString::number(coloured)));
    // Picked in the sky view: the table follows.
    auto* sky = details.findChild<TDetailsSky*>(QStringLiteral("sky"));
    QTest::mouseClick(sky, Qt::LeftButton, {}, SkyPixel(sky->Layout(), 17, 308));
    QCOMPARE(details.Chosen(), (TSatelliteId{TGnss::GPS, 5}));
    QCOMPARE(table->model()->index(table->currentIndex().row(), TSatelliteTableModel::Number).data().toInt(), 5);
    QTRY_VERIFY(history->Title().contains(QStringLiteral("G05")));
}

// The first click on 信噪比 puts the strongest first and the signals without an SNR last.
void PagesTest::firstClickOnSnrSortsStrongestFirst() {
    TReceiver receiver;
    TfrmDetails details(receiver, nullptr, [] { return std::int64_t(5000); });
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    receiver.Feed(Burst("092750.000").toStdString(), 5000);
    details.ReceiverChanged();
    auto* table = details.findChild<QTableView*>(QStringLiteral("tblSatellites"));
    QTRY_COMPARE(table->model()->rowCount(), 4);
    QHeaderView* header = table->horizontalHeader();
    const int x = header->sectionViewportPosition(TSatelliteTableModel::Snr) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    const auto snr = [&](int row) { return table->model()->index(row, TSatelliteTableModel::Snr).data(); };
    QCOMPARE(snr(0).toInt(), 46);
    QCOMPARE(snr(1).toInt(), 39);
    QCOMPARE(snr(2).toInt(), 18);
    QVERIFY(!snr(3).isValid());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(snr(0).toInt(), 18);
    QVERIFY(!snr(3).isValid());
}

QTEST_MAIN(PagesTest)
#include "PagesTest.moc"
