// The error test dialog as the user meets it: its form, the typed points and the two results.
#include "dialogs/test.h"
#include "ErrorBoxWatch.h"
#include <memory>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

class TestErrorTestDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmTest> dialog;

    QLineEdit* edit(int n) const { return dialog->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n)); }
    QLabel* label(int n) const { return dialog->findChild<QLabel*>(QStringLiteral("Label%1").arg(n)); }
    QPushButton* button() const { return dialog->findChild<QPushButton*>(QStringLiteral("Button1")); }

    void type(const QStringList& texts) {
        for (int n = 1; n <= 4; ++n)
            edit(n)->setText(texts.at(n - 1));
    }
    QStringList results(const QStringList& texts) {
        type(texts);
        QTest::mouseClick(button(), Qt::LeftButton);
        return {label(1)->text(), label(2)->text()};
    }

private slots:
    void init() {
        QLocale::setDefault(QLocale::c());
        dialog = std::make_unique<TfrmTest>();
    }
    void cleanup() { dialog.reset(); }

    void formAsLaidOut() {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("frmTest"));
        QCOMPARE(dialog->font().family(), QStringLiteral("宋体"));
        QCOMPARE(dialog->font().pixelSize(), 12);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(dialog->frameGeometry(), QRect(237, 148, 696, 480));
        QVERIFY(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(dialog->minimumSize() != dialog->maximumSize());

        const QList<std::pair<QWidget*, QRect>> places = {{edit(1), {80, 56, 81, 20}},    {edit(2), {176, 56, 81, 20}},
                                                          {edit(3), {80, 96, 81, 20}},    {edit(4), {176, 96, 81, 20}},
                                                          {button(), {200, 160, 57, 25}}, {label(1), {320, 56, 36, 12}},
                                                          {label(2), {320, 96, 36, 12}}};
        for (const auto& [control, place] : places)
            QCOMPARE(control->geometry(), place);
        QCOMPARE((QStringList{edit(1)->text(), edit(2)->text(), edit(3)->text(), edit(4)->text()}),
                 (QStringList{"-10", "45", "125", "0"}));
        QCOMPARE(label(1)->text(), QStringLiteral("Label1"));
        QCOMPARE(label(2)->text(), QStringLiteral("Label2"));
        QCOMPARE(button()->text(), QStringLiteral("Button1"));

        QWidget* next = edit(1);
        for (QWidget* expected : QList<QWidget*>{edit(2), edit(3), edit(4), button(), edit(1)}) {
            do
                next = next->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus);
            QCOMPARE(next, expected);
        }
        QCOMPARE(label(1)->focusPolicy(), Qt::NoFocus);
    }

    void results_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("start values") << QStringList{"-10", "45", "125", "0"}
                                      << QStringList{"13358338.8951928", "54.7356103172453"};
        QTest::newRow("quarter east") << QStringList{"0", "0", "90", "0"} << QStringList{"10018754.1713946", "90"};
        QTest::newRow("quarter west") << QStringList{"0", "0", "-90", "0"} << QStringList{"10018754.1713946", "270"};
        QTest::newRow("across 180") << QStringList{"179", "0", "-179", "0"} << QStringList{"222638.981586547", "90"};
        QTest::newRow("back across 180") << QStringList{"-179", "0", "179", "0"}
                                         << QStringList{"222638.981586547", "270"};
        QTest::newRow("one place") << QStringList{"0", "0", "0", "0"} << QStringList{"6.378137E-6", "0"};
        QTest::newRow("from north pole") << QStringList{"0", "90", "0", "0"} << QStringList{"10018754.1713946", "0"};
    }
    void results() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, shown);
        QCOMPARE(results(typed), shown);
        QCOMPARE(results(typed), shown);
        for (QLabel* result : {label(1), label(2)})
            QVERIFY(result->width() >= result->sizeHint().width());
    }

    // Whatever is not a number in the user's format counts as 0, and nothing is reported.
    void unreadableTextCountsAsZero_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("degree sign") << "12°";
        QTest::newRow("comma in a point locale") << "1,5";
        QTest::newRow("beyond extended range") << "1e5000";
    }
    void unreadableTextCountsAsZero() {
        QFETCH(QString, text);
        const QStringList zero = results({"0", "45", "125", "0"});
        ErrorBoxWatch boxes;
        QCOMPARE(results({text, "45", "125", "0"}), zero);
        QVERIFY(boxes.texts.isEmpty());
    }

    void decimalCommaLocale() {
        const QStringList withPoint = results({"-10.5", "45.25", "125", "0"});
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QStringList withComma = results({"-10,5", "45,25", "125", "0"});
        QCOMPARE(withComma.replaceInStrings(",", "."), withPoint);
        QCOMPARE(results({"0", "0", "0", "0"}).first(), QStringLiteral("6,378137E-6"));
    }

    void overflowLeavesTheResults_data() {
        QTest::addColumn<bool>("pressedBefore");
        QTest::newRow("first press") << false;
        QTest::newRow("after a result") << true;
    }
    void overflowLeavesTheResults() {
        QFETCH(bool, pressedBefore);
        dialog->show();
        if (pressedBefore) results({"-10", "45", "125", "0"});
        const QStringList before = {label(1)->text(), label(2)->text()};
        ErrorBoxWatch boxes;
        QCOMPARE(results({"-10", "45", "1e400", "0"}), before);
        QCOMPARE(boxes.texts, QStringList{"Floating point overflow."});
        QCOMPARE(boxes.icons.first(), QMessageBox::Critical);
        QVERIFY(dialog->isVisible());
        QCOMPARE(edit(3)->text(), QStringLiteral("1e400"));
    }

    // Enter in a box computes nothing and Esc does not close; the close box ends the modal run,
    // and the next showing brings back the texts and results of the last.
    void modalRunsKeepTheirContents() {
        bool openAfterKeys = false;
        QStringList afterEnter;
        QTimer::singleShot(0, this, [&] {
            type({"0", "0", "90", "0"});
            QTest::keyClick(edit(4), Qt::Key_Return);
            afterEnter = {label(1)->text(), label(2)->text()};
            QTest::keyClick(edit(4), Qt::Key_Escape);
            openAfterKeys = dialog->isVisible();
            QTest::mouseClick(button(), Qt::LeftButton);
            dialog->close();
        });
        dialog->exec();
        QCOMPARE(afterEnter, (QStringList{"Label1", "Label2"}));
        QVERIFY(openAfterKeys);
        QVERIFY(!dialog->isVisible());

        QStringList reopened;
        QTimer::singleShot(0, this, [&] {
            reopened = QStringList{edit(1)->text(), edit(2)->text(),  edit(3)->text(),
                                   edit(4)->text(), label(1)->text(), label(2)->text()};
            dialog->close();
        });
        dialog->exec();
        QCOMPARE(reopened, (QStringList{"0", "0", "90", "0", "10018754.1713946", "90"}));
    }
};

QTEST_MAIN(TestErrorTestDialog)
#include "tst_errortestdialog.moc"
