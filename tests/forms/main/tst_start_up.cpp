// What the program does before its main window first shows: it finds the form font's face by the form's own
// name and reads no image, while the menu bar keeps its overflow chevrons. Each of these was the longest single
// wait before the first paint. Runs in a process of its own: no earlier test may have read an image.
#include "FormPlacement.h"
#include "MainOnPty.h"
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QIcon>
#include <QStyle>
#include <QtTest>

namespace {

// Whether any of Qt's image format plug-ins is loaded into this process.
bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("/imageformats/");
}

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        UseFormLookEverywhere();
    }

    void mainWindowReadsNoImage() {
        MainOnPty main;
        QVERIFY(QTest::qWaitForWindowExposed(&main.frm));
        main.frm.grab();
        QVERIFY(!ImagePluginLoaded());
    }

    void formFontKeepsItsNameAndItsFace() {
        const QFont font = FormFont();
        QCOMPARE(font.family(), QStringLiteral("宋体"));
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("AR PL UMing CN"));
    }

    // Two dark chevrons on a clear ground.
    void overflowButtonHasItsChevrons() {
        const QImage image =
            QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16, 16).toImage();
        int dark = 0, clear = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                dark += qAlpha(pixel) == 255 && qGray(pixel) < 64;
                clear += qAlpha(pixel) == 0;
            }
        QVERIFY(dark >= 8);
        QVERIFY(clear > 16 * 16 / 2);
    }
};

QTEST_MAIN(StartUpTest)
#include "tst_start_up.moc"
