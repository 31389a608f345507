// The raw console's store: sentences as they came, bounded, their addresses, the filter and the choices it offers.
#include "views/ConsoleLog.h"

#include <QtTest>

namespace {

QString Q(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

class ConsoleTest : public QObject {
    Q_OBJECT
private slots:
    void addresses_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("talker");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("position");
        QTest::newRow("GPS") << "$GPGGA,092750.000,5321.6802,N*76"
                             << "GP"
                             << "GGA" << true;
        QTest::newRow("multi-constellation") << "$GNRMC,1,A"
                                             << "GN"
                                             << "RMC" << true;
        QTest::newRow("NMEA 4.11 GNS") << "$GNGNS,1"
                                       << "GN"
                                       << "GNS" << true;
        QTest::newRow("satellites") << "$GBGSV,3,1,10"
                                    << "GB"
                                    << "GSV" << false;
        QTest::newRow("without fields") << "$GPTXT*3F"
                                        << "GP"
                                        << "TXT" << false;
        QTest::newRow("AIS") << "!AIVDM,1,1"
                             << "AI"
                             << "VDM" << false;
        QTest::newRow("u-blox") << "$PUBX,00,1"
                                << "P"
                                << "UBX" << false;
        QTest::newRow("MediaTek") << "$PMTK705,AXN"
                                  << "P"
                                  << "MTK705" << false;
        QTest::newRow("too short") << "$GPGG,1"
                                   << ""
                                   << "" << false;
        QTest::newRow("lower case") << "$gpgga,1"
                                    << ""
                                    << "" << false;
        QTest::newRow("a byte out of place") << "$GP\x01GA,1"
                                             << ""
                                             << "" << false;
        QTest::newRow("not a sentence") << "GPGGA,1"
                                        << ""
                                        << "" << false;
        QTest::newRow("empty") << ""
                               << ""
                               << "" << false;
    }
    void addresses() {
        QFETCH(QString, sentence);
        QFETCH(QString, talker);
        QFETCH(QString, type);
        QFETCH(bool, position);
        const std::string text = sentence.toStdString();
        const TSentenceAddress address = AddressOf(text);
        QCOMPARE(Q(address.Talker), talker);
        QCOMPARE(Q(address.Type), type);
        QCOMPARE(ReportsPosition(address), position);
    }

    void printableAsItCame() {
        QCOMPARE(QString::fromStdString(PrintableText("$GPGGA,1*5C")), QStringLiteral("$GPGGA,1*5C"));
        QCOMPARE(QString::fromStdString(PrintableText(std::string("$GP\0G\xb0\x7f", 7))),
                 QStringLiteral("$GP<00>G<b0><7f>"));
    }

    // The last 10,000 lines, numbered on from the first; the choices keep what came before too.
    void keepsTheLatestLines() {
        TConsoleLog log;
        log.Add("$GLGSV,1,1,01", std::nullopt, 5);
        for (int line = 0; line < 12000; ++line)
            log.Add(line % 2 ? "$GPGGA,1" : "$GNRMC,1",
                    line % 100 == 0 ? std::optional(TRejection::BadChecksum) : std::nullopt, 1000 + line);
        QCOMPARE(log.Lines().size(), TConsoleLog::Capacity);
        QCOMPARE(log.Latest(), 12001u);
        QCOMPARE(log.Lines().front().Number, 12001u - TConsoleLog::Capacity + 1);
        QCOMPARE(log.Lines().back().TimeMs, 1000 + 11999);
        QCOMPARE(log.Talkers(), (TConsoleLog::TNames{"GL", "GN", "GP"}));
        QCOMPARE(log.Types(), (TConsoleLog::TNames{"GGA", "GSV", "RMC"}));
    }

    void filters_data() {
        QTest::addColumn<QString>("talker");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("rejectedOnly");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("everything") << ""
                                    << "" << false << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("one talker") << "GN"
                                    << "" << false << QList<int>{0, 2};
        QTest::newRow("one type") << ""
                                  << "GSV" << false << QList<int>{1, 2};
        QTest::newRow("both") << "GN"
                              << "GSV" << false << QList<int>{2};
        QTest::newRow("refused alone") << ""
                                       << "" << true << QList<int>{3, 4};
        QTest::newRow("refused of a talker") << "GP"
                                             << "" << true << QList<int>{3};
    }
    void filters() {
        QFETCH(QString, talker);
        QFETCH(QString, type);
        QFETCH(bool, rejectedOnly);
        QFETCH(QList<int>, shown);
        TConsoleLog log;
        log.Add("$GNGGA,1*00", std::nullopt, 0);
        log.Add("$GPGSV,1*00", std::nullopt, 0);
        log.Add("$GNGSV,1*00", std::nullopt, 0);
        log.Add("$GPRMC,1*00", TRejection::BadChecksum, 0);
        log.Add("$G\xff", TRejection::BadCharacter, 0);
        const TConsoleFilter filter{talker.toStdString(), type.toStdString(), rejectedOnly};
        QList<int> matched;
        for (int index = 0; index < int(log.Lines().size()); ++index)
            if (filter.Matches(log.Lines()[std::size_t(index)])) matched << index;
        QCOMPARE(matched, shown);
    }

    // A line at the wrong rate makes up addresses at random: the choices stay few.
    void choicesStayFew() {
        TConsoleLog log;
        for (char a = 'A'; a <= 'Z'; ++a)
            for (char b = 'A'; b <= 'Z'; ++b)
                log.Add(std::string("$") + a + b + "X" + a + b + ",1", TRejection::BadChecksum, 0);
        QCOMPARE(log.Talkers().size(), TConsoleLog::MostChoices);
        QCOMPARE(log.Types().size(), TConsoleLog::MostChoices);
    }
};

QTEST_APPLESS_MAIN(ConsoleTest)
#include "ConsoleTest.moc"
