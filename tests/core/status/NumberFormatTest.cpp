// Numbers as the program shows them: the general format, whole numbers and rounding.
#include "status/NumberFormat.h"
#include "status/FloatErrors.h"

#include <cmath>
#include <limits>
#include <QTest>

Q_DECLARE_METATYPE(long double)

class NumberFormatTest : public QObject {
    Q_OBJECT

private slots:
    void formatGeneral_data() {
        QTest::addColumn<long double>("value");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, long double value, const char* expected, char separator = '.') {
            QTest::newRow(name) << value << separator << QString::fromLatin1(expected);
        };
        row("zero", 0.0L, "0");
        row("negative zero", -0.0L, "0");
        row("whole", 123.0L, "123");
        row("negative with locale separator", -2.5L, "-2,5", ',');
        row("double 0.1 shows 0.1", static_cast<long double>(0.1), "0.1");
        row("pi to 15 digits", 3.141592653589793238L, "3.14159265358979");
        row("15 integer digits plain", 123456789012345.0L, "123456789012345");
        row("1E14 plain", 1e14L, "100000000000000");
        row("16 integer digits exponent", 1234567890123456.0L, "1.23456789012346E15");
        row("1E15", 1e15L, "1E15");
        row("rounding up into 16 digits", 999999999999999.5L, "1E15");
        row("16th digit 5 rounds up", 1.000000000000005L, "1.00000000000001");
        row("16th digit 5 rounds negative away", -1.000000000000005L, "-1.00000000000001");
        row("16th digit 4 rounds down", 1.0000000000000049L, "1");
        row("16th digit taken from 18-digit expansion", 1.0000000000000049999L, "1.00000000000001");
        row("all nines carry", 9.9999999999999995L, "10");
        row("0.0001 plain", 0.0001L, "0.0001");
        row("small plain", 0.00012345L, "0.00012345");
        row("small plain with separator", -0.00012345L, "-0,00012345", ',');
        row("below 0.0001 exponent", 0.00009L, "9E-5");
        row("rounds up to 0.0001 plain", 0.000099999999999999999L, "0.0001");
        row("earth radius times floor", 6.378137e-6L, "6.378137E-6");
        row("exponent with separator", 1.5e20L, "1,5E20", ',');
        row("negative exponent form", -1.23e-10L, "-1.23E-10");
        row("three-digit exponent", 1e300L, "1E300");
        row("extended-only exponent", 1e4000L, "1E4000");
        row("smallest extended denormal", 0x1p-16445L, "3.64519953188247E-4951");
        row("largest double", static_cast<long double>(std::numeric_limits<double>::max()), "1.79769313486232E308");
        row("infinity", std::numeric_limits<long double>::infinity(), "INF");
        row("negative infinity", -std::numeric_limits<long double>::infinity(), "-INF");
        row("not a number", std::numeric_limits<long double>::quiet_NaN(), "NAN");
    }

    void formatGeneral() {
        QFETCH(long double, value);
        QFETCH(char, separator);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(FormatGeneral(value, separator)), expected);
    }

    void formatWhole_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("negative") << qint64(-5) << "-5";
        QTest::newRow("no separators") << qint64(1234567) << "1234567";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9223372036854775807";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
    }

    void formatWhole() {
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(FormatWhole(value)), expected);
    }

    void roundHalfEven_data() {
        QTest::addColumn<long double>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("12.5 to even below") << 12.5L << qint64(12);
        QTest::newRow("13.5 to even above") << 13.5L << qint64(14);
        QTest::newRow("-2.5 to even") << -2.5L << qint64(-2);
        QTest::newRow("-1.5 to even") << -1.5L << qint64(-2);
        QTest::newRow("0.5 to zero") << 0.5L << qint64(0);
        QTest::newRow("-0.4 to zero") << -0.4L << qint64(0);
        QTest::newRow("just below half") << 2.4999999999999999L << qint64(2);
        QTest::newRow("just above half") << 2.5000000000000001L << qint64(3);
        QTest::newRow("largest") << 9223372036854775807.0L << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << -9223372036854775808.0L << std::numeric_limits<qint64>::min();
    }

    void roundHalfEven() {
        QFETCH(long double, value);
        QFETCH(qint64, expected);
        QCOMPARE(RoundHalfEven(value), expected);
    }

    void roundHalfEvenOutOfRange_data() {
        QTest::addColumn<long double>("value");
        QTest::newRow("2^63") << 9223372036854775808.0L;
        QTest::newRow("below -2^63") << -9223372036854775809.0L;
        QTest::newRow("infinity") << std::numeric_limits<long double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<long double>::quiet_NaN();
    }

    void roundHalfEvenOutOfRange() {
        QFETCH(long double, value);
        QVERIFY_THROWS_EXCEPTION(EInvalidOp, RoundHalfEven(value));
    }

    void errorMessages() {
        QCOMPARE(EInvalidOp().what(), "Invalid floating point operation");
        QCOMPARE(EZeroDivide().what(), "Floating point division by zero");
        QCOMPARE(EOverflow().what(), "Floating point overflow");
    }
};

QTEST_APPLESS_MAIN(NumberFormatTest)
#include "NumberFormatTest.moc"
