// Numbers as the program reads them: NMEA fields and numbers typed by the user.
#include "RecordText.h"
#include "status/NumberFormat.h"

#include <cmath>
#include <limits>
#include <QTest>

class ParseNumberTest : public QObject {
    Q_OBJECT

private slots:
    void nmeaInteger_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("leading zero") << QByteArray("07") << true << 7;
        QTest::newRow("leading spaces") << QByteArray("   42") << true << 42;
        QTest::newRow("plus sign") << QByteArray("+5") << true << 5;
        QTest::newRow("minus sign") << QByteArray("-5") << true << -5;
        QTest::newRow("spaces then sign") << QByteArray("  -5") << true << -5;
        QTest::newRow("x hex") << QByteArray("x1F") << true << 31;
        QTest::newRow("X hex") << QByteArray("X1f") << true << 31;
        QTest::newRow("0x hex") << QByteArray("0x10") << true << 16;
        QTest::newRow("0X hex") << QByteArray("0XfF") << true << 255;
        QTest::newRow("signed hex") << QByteArray("-0x10") << true << -16;
        QTest::newRow("largest") << QByteArray("2147483647") << true << std::numeric_limits<int>::max();
        QTest::newRow("smallest") << QByteArray("-2147483648") << true << std::numeric_limits<int>::min();
        QTest::newRow("many leading zeros") << QByteArray(3000, '0') + "9" << true << 9;
        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("spaces only") << QByteArray("  ") << false << 0;
        QTest::newRow("sign only") << QByteArray("-") << false << 0;
        QTest::newRow("trailing space") << QByteArray("7 ") << false << 0;
        QTest::newRow("trailing CR") << QByteArray("7\r") << false << 0;
        QTest::newRow("space after sign") << QByteArray("- 7") << false << 0;
        QTest::newRow("decimal point") << QByteArray("7.0") << false << 0;
        QTest::newRow("exponent") << QByteArray("1e2") << false << 0;
        QTest::newRow("hex prefix only") << QByteArray("0x") << false << 0;
        QTest::newRow("hex digit in decimal") << QByteArray("1F") << false << 0;
        QTest::newRow("bad hex digit") << QByteArray("0x1G") << false << 0;
        QTest::newRow("above 32 bits") << QByteArray("2147483648") << false << 0;
        QTest::newRow("below 32 bits") << QByteArray("-2147483649") << false << 0;
        QTest::newRow("hex above 32 bits") << QByteArray("0x80000000") << false << 0;
        QTest::newRow("very long number") << QByteArray(3000, '9') << false << 0;
        QTest::newRow("8-bit byte") << QByteArray("7\xb0") << false << 0;
    }

    void nmeaInteger() {
        QFETCH(QByteArray, field);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const auto parsed = ParseNmeaInteger(std::string_view(field.constData(), std::size_t(field.size())));
        QCOMPARE(parsed.has_value(), valid);
        if (valid) QCOMPARE(*parsed, value);
    }

    void nmeaDecimal_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("plain") << QByteArray("4807.038") << true << 4807.038;
        QTest::newRow("spaces both sides") << QByteArray("  -12.5  ") << true << -12.5;
        QTest::newRow("plus sign") << QByteArray("+0.5") << true << 0.5;
        QTest::newRow("no integer digits") << QByteArray(".5") << true << 0.5;
        QTest::newRow("no fraction digits") << QByteArray("5.") << true << 5.0;
        QTest::newRow("exponent") << QByteArray("1.5E3") << true << 1500.0;
        QTest::newRow("signed exponent") << QByteArray("25e-1") << true << 2.5;
        QTest::newRow("nearest double") << QByteArray("0.1") << true << 0.1;
        QTest::newRow("overflow") << QByteArray("1e999") << true << inf;
        QTest::newRow("negative overflow") << QByteArray("-1e999") << true << -inf;
        QTest::newRow("underflow") << QByteArray("1e-999") << true << 0.0;
        QTest::newRow("huge exponent of zero") << QByteArray("0e99999999999999999999") << true << 0.0;
        QTest::newRow("empty") << QByteArray() << false << 0.0;
        QTest::newRow("point only") << QByteArray(".") << false << 0.0;
        QTest::newRow("comma separator") << QByteArray("1,5") << false << 0.0;
        QTest::newRow("two points") << QByteArray("1.2.3") << false << 0.0;
        QTest::newRow("exponent without digits") << QByteArray("1e") << false << 0.0;
        QTest::newRow("exponent alone") << QByteArray("e5") << false << 0.0;
        QTest::newRow("hex") << QByteArray("0x10") << false << 0.0;
        QTest::newRow("infinity word") << QByteArray("inf") << false << 0.0;
        QTest::newRow("not a number word") << QByteArray("nan") << false << 0.0;
        QTest::newRow("space inside") << QByteArray("1 2") << false << 0.0;
        QTest::newRow("trailing letter") << QByteArray("12M") << false << 0.0;
    }

    void nmeaDecimal() {
        QFETCH(QByteArray, field);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto parsed = ParseNmeaDecimal(std::string_view(field.constData(), std::size_t(field.size())));
        QCOMPARE(parsed.has_value(), valid);
        if (valid) QCOMPARE(ExactText(*parsed), ExactText(value));
    }

    void userDecimal_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<char>("separator");
        QTest::addColumn<double>("expected");
        QTest::newRow("whole") << QByteArray("-10") << '.' << -10.0;
        QTest::newRow("point separator") << QByteArray("1.5") << '.' << 1.5;
        QTest::newRow("comma separator") << QByteArray(" 1,5 ") << ',' << 1.5;
        QTest::newRow("other separator gives default") << QByteArray("1.5") << ',' << 7.0;
        QTest::newRow("exponent") << QByteArray("-1,5E+3") << ',' << -1500.0;
        QTest::newRow("plus sign, no integer digits") << QByteArray("+.5") << '.' << 0.5;
        QTest::newRow("empty gives default") << QByteArray() << '.' << 7.0;
        QTest::newRow("letters give default") << QByteArray("abc") << '.' << 7.0;
        QTest::newRow("degree sign gives default") << QByteArray("45\xb0") << '.' << 7.0;
        QTest::newRow("hex gives default") << QByteArray("0x10") << '.' << 7.0;
        QTest::newRow("beyond extended range gives default") << QByteArray("1e5000") << '.' << 7.0;
        QTest::newRow("below extended range is zero") << QByteArray("1e-5000") << '.' << 0.0;
    }

    void userDecimal() {
        QFETCH(QByteArray, text);
        QFETCH(char, separator);
        QFETCH(double, expected);
        const std::string_view view(text.constData(), std::size_t(text.size()));
        QCOMPARE(ExactText(double(ParseUserDecimal(view, separator, 7.0L))), ExactText(expected));
    }

    void userDecimalIsExtended() {
        QVERIFY(ParseUserDecimal("0.1", '.') == 0.1L);
        QVERIFY(ParseUserDecimal("0.1", '.') != static_cast<long double>(0.1));
        QVERIFY(ParseUserDecimal("1e4000", '.') == 1e4000L);
        QVERIFY(ParseUserDecimal("x", '.') == 0.0L);
    }
};

QTEST_APPLESS_MAIN(ParseNumberTest)
#include "ParseNumberTest.moc"
