// One language at a time: the windows in Chinese with the specified texts exactly as they are, or in English from
// the shipped catalogue, each text as the catalogue gives it; the platform's messages and the system's error texts
// in the same language; the catalogues complete; the locale or --lang choosing.
#include "Comm.h"
#include "details/Details.h"
#include "dialogs/GPS.h"
#include "Language.h"
#include "main/ReceiverViews.h"
#include "MainOnPty.h"
#include "Recorder.h"
#include "SystemError.h"

#include <cerrno>
#include <cstring>
#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <QXmlStreamReader>

namespace {

bool HasChinese(const QString& text) {
    static const QRegularExpression chinese(
        QStringLiteral("[\\x{4e00}-\\x{9fff}\\x{3000}-\\x{303f}\\x{ff00}-\\x{ffef}]"));
    return chinese.match(text).hasMatch();
}

// Every text a window shows in its controls: captions, labels, menus, buttons, tab titles and table headings.
QStringList TextsOf(QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    for (QMenu* menu : window.findChildren<QMenu*>())
        texts << menu->title();
    for (QAction* action : window.findChildren<QAction*>())
        texts << action->text();
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts << button->text();
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int tab = 0; tab < tabs->count(); ++tab)
            texts << tabs->tabText(tab);
    for (QTableView* table : window.findChildren<QTableView*>())
        for (int column = 0; column < table->model()->columnCount(); ++column)
            texts << table->model()->headerData(column, Qt::Horizontal).toString();
    texts.removeAll(QString());
    return texts;
}

QString OpenError(const QString& port) {
    TComm comm;
    comm.SetCommName(port);
    try {
        comm.Open();
    } catch (const ECommsError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

QString RecordError(const QString& file) {
    TRecorder recorder;
    try {
        recorder.Start(file);
    } catch (const ERecordError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

class LanguagesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("GPS Test program"));
        QLocale::setDefault(QLocale::c());
    }
    void cleanup() { InstallLanguage(TLanguage::Chinese); }

    void chosenByNameOrLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << "zh_CN" << int(TLanguage::Chinese);
        QTest::newRow("Taiwan") << "zh_TW" << int(TLanguage::Chinese);
        QTest::newRow("English") << "en_GB" << int(TLanguage::English);
        QTest::newRow("no preference") << "C" << int(TLanguage::Chinese);
        QTest::newRow("a language the program lacks") << "de_DE" << int(TLanguage::English);
    }
    void chosenByNameOrLocale() {
        QFETCH(QString, locale);
        QFETCH(int, language);
        QCOMPARE(int(LanguageOfLocale(QLocale(locale))), language);
        QCOMPARE(LanguageNamed(u"en"), TLanguage::English);
        QCOMPARE(LanguageNamed(u"zh_CN"), TLanguage::Chinese);
        QCOMPARE(LanguageNamed(u"fr"), std::nullopt);
    }

    // Every message of each catalogue translated, its placeholders kept.
    void cataloguesComplete_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << QStringLiteral(GPSTEST_TRANSLATIONS "/gpstest_en.ts");
        QTest::newRow("Chinese") << QStringLiteral(GPSTEST_TRANSLATIONS "/gpstest_zh_CN.ts");
    }
    void cataloguesComplete() {
        QFETCH(QString, file);
        QFile ts(file);
        QVERIFY(ts.open(QIODevice::ReadOnly));
        static const QRegularExpression placeholder(QStringLiteral("%(\\d|n)"));
        int messages = 0;
        QXmlStreamReader xml(&ts);
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"source") source = xml.readElementText();
            if (xml.name() != u"translation") continue;
            ++messages;
            QVERIFY2(xml.attributes().value(QLatin1String("type")).isEmpty(), qPrintable(source));
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            QVERIFY2(!translation.trimmed().isEmpty(), qPrintable(source));
            QStringList wanted, given;
            for (auto match = placeholder.globalMatch(source); match.hasNext();)
                wanted << match.next().captured();
            for (auto match = placeholder.globalMatch(translation); match.hasNext();)
                given << match.next().captured();
            wanted.sort();
            given.sort();
            wanted.removeDuplicates();
            given.removeDuplicates();
            QVERIFY2(wanted == given, qPrintable(source));
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(messages > 50);
    }

    // In English every text of the main window, the settings dialog and the receiver window is the catalogue's,
    // and none is Chinese.
    void windowsInEnglish() {
        InstallLanguage(TLanguage::English);
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/i18n/gpstest_en.qm")));
        MainOnPty main;
        QCOMPARE(main.frm.windowTitle(), english.translate("TfrmMain", "GPS测试"));
        QCOMPARE(main.frm.findChild<QMenu*>("N1")->title(), english.translate("TfrmMain", "功能"));
        QCOMPARE(main.frm.findChild<QAction*>("GPS1")->text(), english.translate("TfrmMain", "GPS参数"));
        QCOMPARE(main.text("Label1"), english.translate("TfrmMain", "经度："));
        QCOMPARE(main.text("Label4"), english.translate("TfrmMain", "卫星状态："));
        TUsedPorts used;
        TfrmGPS dialog(main.frm.Comm1, used);
        QCOMPARE(dialog.windowTitle(), english.translate("TfrmGPS", "GPS配置"));
        QCOMPARE(dialog.findChild<QLabel*>("Label3")->text(), english.translate("TfrmGPS", "数据位："));
        TfrmDetails& details = main.frm.ShowDetails();
        QCOMPARE(details.windowTitle(), english.translate("TfrmDetails", "卫星详情"));
        QCOMPARE(details.findChild<QTabWidget*>("tabPages")->tabText(2), english.translate("TfrmDetails", "原始数据"));
        QCOMPARE(details.findChild<QTableView*>("tblSatellites")->model()->headerData(5, Qt::Horizontal).toString(),
                 english.translate("TSatelliteTableModel", "信噪比"));
        for (QWidget* window : std::initializer_list<QWidget*>{&main.frm, &dialog, &details})
            for (const QString& text : TextsOf(*window))
                QVERIFY2(!HasChinese(text), qPrintable(text));
        // The form fits the English texts: no caption runs into the control beside it.
        for (const char* label : {"Label1", "Label2", "Label3"})
            QVERIFY(main.frm.findChild<QLabel*>(label)->fontMetrics().horizontalAdvance(main.text(label)) <= 48);
        QVERIFY(main.frm.findChild<QLabel*>("Label4")->fontMetrics().horizontalAdvance(main.text("Label4")) <= 60);
    }

    // In Chinese, the default, the specified texts exactly as they are.
    void windowsInChinese() {
        InstallLanguage(TLanguage::Chinese);
        MainOnPty main;
        QCOMPARE(main.frm.windowTitle(), QStringLiteral("GPS测试"));
        QCOMPARE(main.text("Label1"), QStringLiteral("经度："));
        QCOMPARE(main.text("Label2"), QStringLiteral("纬度："));
        QCOMPARE(main.text("Label3"), QStringLiteral("海拔："));
        QCOMPARE(main.text("Label4"), QStringLiteral("卫星状态："));
        QStringList menu;
        for (const char* item : {"N3", "N4", "N7", "N6", "GPS1"})
            menu << main.frm.findChild<QAction*>(item)->text();
        QCOMPARE(menu, (QStringList{"误差测试", "定位", "显示数据", "退出", "GPS参数"}));
        QCOMPARE(main.frm.findChild<QMenu*>("N1")->title(), QStringLiteral("功能"));
        QCOMPARE(main.frm.findChild<QMenu*>("N2")->title(), QStringLiteral("配置"));
        TUsedPorts used;
        TfrmGPS dialog(main.frm.Comm1, used);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("GPS配置"));
        QStringList captions;
        for (int label = 1; label <= 6; ++label)
            captions << dialog.findChild<QLabel*>(QStringLiteral("Label%1").arg(label))->text();
        QCOMPARE(captions, (QStringList{"串口：", "速率：", "数据位：", "校验位：", "停止位：", "流控制："}));
        QCOMPARE(dialog.findChild<QPushButton*>("BitBtn1")->text(), QStringLiteral("确定"));
        QCOMPARE(dialog.findChild<QPushButton*>("BitBtn2")->text(), QStringLiteral("取消"));
        QCOMPARE(main.frm.ShowDetails().windowTitle(), QStringLiteral("卫星详情"));
    }

    // A message of the platform, system error text included, comes whole in the language installed.
    void platformMessagesInTheWindowsLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("capture");
        QTest::addColumn<QString>("recording");
        QTest::newRow("Chinese") << int(TLanguage::Chinese) << "无法读取 file:/nonexistent：文件或目录不存在"
                                 << "无法记录到 %1：是一个目录";
        QTest::newRow("English") << int(TLanguage::English)
                                 << "cannot read file:/nonexistent: No such file or directory"
                                 << "Cannot record to %1: Is a directory";
    }
    void platformMessagesInTheWindowsLanguage() {
        QFETCH(int, language);
        QFETCH(QString, capture);
        QFETCH(QString, recording);
        InstallLanguage(TLanguage(language));
        QCOMPARE(OpenError(QStringLiteral("file:/nonexistent")), capture);
        QTemporaryDir dir;
        QCOMPARE(RecordError(dir.path()), recording.arg(dir.path()));
    }

    // The source is named by its kind, in the census, in either language.
    void sourceNamedByItsKind_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("line");
        QTest::newRow("TCP") << int(TLanguage::Chinese) << "tcp://127.0.0.1:9"
                             << "TCP tcp://127.0.0.1:9 未打开";
        QTest::newRow("capture") << int(TLanguage::Chinese) << "file:/tmp/x.nmea"
                                 << "文件 file:/tmp/x.nmea 未打开";
        QTest::newRow("serial") << int(TLanguage::Chinese) << "/dev/ttyUSB3"
                                << "串口 /dev/ttyUSB3 未打开";
        QTest::newRow("gpsd in English") << int(TLanguage::English) << "gpsd://localhost"
                                         << "gpsd gpsd://localhost is not open";
        QTest::newRow("serial in English") << int(TLanguage::English) << "/dev/ttyUSB3"
                                           << "serial port /dev/ttyUSB3 is not open";
    }
    void sourceNamedByItsKind() {
        QFETCH(int, language);
        QFETCH(QString, port);
        QFETCH(QString, line);
        InstallLanguage(TLanguage(language));
        TReceiver receiver;
        TReceiverViews views(receiver);
        views.SetPort(false, port);
        QCOMPARE(views.CensusLines().first().Text, line);
    }

    // The C library's own texts for the errors known, without a catalogue; another error by its number in the
    // catalogue's language.
    void systemErrorTexts() {
        InstallLanguage(TLanguage::English);
        for (const int error : {ENOENT, EACCES, EISDIR, ENOSPC, EBUSY, ECONNREFUSED})
            QCOMPARE(SystemErrorText(error), QString::fromUtf8(strerrordesc_np(error)));
        QCOMPARE(SystemErrorText(ENOTSOCK), QString::fromUtf8(strerrordesc_np(ENOTSOCK)));
        InstallLanguage(TLanguage::Chinese);
        QCOMPARE(SystemErrorText(ENOSPC), QStringLiteral("设备上没有空间"));
        QCOMPARE(SystemErrorText(ENOTSOCK), QStringLiteral("系统错误 %1").arg(ENOTSOCK));
    }
};

QTEST_MAIN(LanguagesTest)
#include "tst_languages.moc"
