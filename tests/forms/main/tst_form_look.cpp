// The form font as the forms were laid out for it: solid black strokes without smoothing in labels, menus,
// dialogs and the raw-data pane; and menus that show a check mark only on a checked item.
#include "Comm.h"
#include "dialogs/GPS.h"
#include "dialogs/test.h"
#include "MainOnPty.h"
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {

struct Ink {
    int darkest = 255;
    // Pixels neither black nor light: the grey edge of smoothed strokes.
    int fringe = 0;
};

Ink InkIn(const QImage& image, const QRect& area) {
    Ink ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            ink.darkest = std::min(ink.darkest, grey);
            ink.fringe += grey > 0 && grey < 128;
        }
    return ink;
}

QImage Grab(QWidget& widget) {
    widget.ensurePolished();
    return widget.grab().toImage();
}

// A menu as it pops up, laid out at its own size.
QImage Grab(QMenu& menu) {
    menu.resize(menu.sizeHint());
    return Grab(static_cast<QWidget&>(menu));
}

// The leftmost column with ink in a row of the image.
int FirstInkColumn(const QImage& image, const QRect& row) {
    for (int x = row.left(); x <= row.right(); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128) return x;
    return row.right();
}

} // namespace

using GrabImage = std::function<QImage()>;
Q_DECLARE_METATYPE(GrabImage)

class FormLookTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainOnPty> main;
    std::unique_ptr<TComm> comm;
    TUsedPorts usedPorts;

    QMenu& Functions() const { return *main->frm.findChild<QMenu*>(QStringLiteral("N1")); }
    QAction& Action(const char* name) const { return *main->frm.findChild<QAction*>(QLatin1String(name)); }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        main = std::make_unique<MainOnPty>();
        comm = std::make_unique<TComm>();
    }
    void cleanupTestCase() {
        comm.reset();
        main.reset();
    }

    void solidStrokes_data() {
        QTest::addColumn<GrabImage>("grab");
        QTest::newRow("label") << GrabImage(
            [this] { return Grab(*main->frm.findChild<QLabel*>(QStringLiteral("Label1"))); });
        QTest::newRow("menu item") << GrabImage([this] {
            QMenu& menu = Functions();
            const QImage image = Grab(menu);
            return image.copy(menu.actionGeometry(&Action("N3")));
        });
        QTest::newRow("settings dialog list") << GrabImage([this] {
            TfrmGPS dialog(*comm, usedPorts);
            auto& list = *dialog.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
            return Grab(list).copy(list.rect().adjusted(3, 3, -20, -3));
        });
        QTest::newRow("error test button") << GrabImage([] {
            TfrmTest dialog;
            auto& button = *dialog.findChild<QPushButton*>(QStringLiteral("Button1"));
            return Grab(button).copy(button.rect().adjusted(4, 4, -4, -4));
        });
        QTest::newRow("raw-data pane") << GrabImage([this]() -> QImage {
            Action("N7").trigger();
            main->receiver.write("$GPGGA,,,,,,0,00,,,M,,M,,*66\r\n");
            if (!QTest::qWaitFor([this] { return main->pane()->toPlainText().startsWith(u'$'); })) return {};
            auto* pane = main->pane()->viewport();
            const QImage image = Grab(*pane);
            Action("N7").trigger();
            return image;
        });
    }

    // Every stroke is black through and through: no grey edge around it.
    void solidStrokes() {
        QFETCH(GrabImage, grab);
        const QImage image = grab();
        const Ink ink = InkIn(image, image.rect());
        QCOMPARE(ink.darkest, 0);
        QCOMPARE(ink.fringe, 0);
    }

    void checkMarkOnlyWhenChecked_data() {
        QTest::addColumn<bool>("checked");
        QTest::newRow("pane hidden") << false;
        QTest::newRow("pane shown") << true;
    }

    // Left of the item's text, where the check mark goes, an unchecked item shows nothing at all.
    void checkMarkOnlyWhenChecked() {
        QFETCH(bool, checked);
        if (checked) Action("N7").trigger();
        QCOMPARE(Action("N7").isChecked(), checked);
        QMenu& menu = Functions();
        const QImage image = Grab(menu);
        const QRect uncheckable = menu.actionGeometry(&Action("N3"));
        const int textLeft = FirstInkColumn(image, uncheckable);
        const QRect row = menu.actionGeometry(&Action("N7"));
        const QRect markColumn(row.left() + 1, row.top(), textLeft - 2 - row.left(), row.height());
        const QRgb background = image.pixel(markColumn.topLeft());
        int marked = 0;
        for (int y = markColumn.top(); y <= markColumn.bottom(); ++y)
            for (int x = markColumn.left(); x <= markColumn.right(); ++x)
                marked += image.pixel(x, y) != background;
        if (checked) {
            QVERIFY(marked > 0);
            QCOMPARE(InkIn(image, markColumn).darkest, 0);
            Action("N7").trigger();
        } else {
            QCOMPARE(marked, 0);
        }
    }
};

QTEST_MAIN(FormLookTest)
#include "tst_form_look.moc"
