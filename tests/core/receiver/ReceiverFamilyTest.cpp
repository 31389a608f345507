// The receiver families' table: the bytes of every restart as the makers' documents print them, the names users type,
// and each family recognised, with its model and firmware, from real receivers' lines.
#include "receiver/ReceiverFamily.h"
#include "receiver/CaptureBursts.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <string>

Q_DECLARE_METATYPE(TRestartKind)

namespace {

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text.append(line).append("\r\n");
    return text;
}

QByteArray Hex(const std::string& bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size())).toHex(' ').toUpper();
}

// What the receiver is known as after the bytes, taken in burst by burst as the monitor takes them.
TReceiverIdentity IdentityAfter(std::string_view bytes) {
    TReceiver receiver;
    TReceiverIdentity known;
    for (const TCaptureBurst& burst : CaptureBursts(bytes)) {
        receiver.Feed(burst.Text, 0);
        known.Learn(IdentifyReceiver(receiver));
    }
    return known;
}

QString FamilyName(const TReceiverIdentity& identity) {
    return identity.Family ? QString::fromLatin1(identity.Family->Name.data(), qsizetype(identity.Family->Name.size()))
                           : QString();
}

} // namespace

class ReceiverFamilyTest : public QObject {
    Q_OBJECT

private slots:
    void restartBytes_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<TRestartKind>("kind");
        QTest::addColumn<QByteArray>("bytes"); // as the document prints them; hex for a binary message
        const auto row = [](const char* family, TRestartKind kind, const char* bytes) {
            QTest::addRow("%s %s", family, RestartKindName(kind).data())
                << QString(family) << kind << QByteArray(bytes);
        };
        row("mediatek", TRestartKind::Hot, "$PMTK101*32\r\n");
        row("mediatek", TRestartKind::Warm, "$PMTK102*31\r\n");
        row("mediatek", TRestartKind::Cold, "$PMTK103*30\r\n");
        row("mediatek", TRestartKind::Factory, "$PMTK104*37\r\n");
        row("casic", TRestartKind::Hot, "$PCAS10,0*1C\r\n");
        row("casic", TRestartKind::Warm, "$PCAS10,1*1D\r\n");
        row("casic", TRestartKind::Cold, "$PCAS10,2*1E\r\n");
        row("casic", TRestartKind::Factory, "$PCAS10,3*1F\r\n");
        row("sirf", TRestartKind::Hot, "$PSRF101,0,0,0,000,0,0,12,1*15\r\n");
        row("sirf", TRestartKind::Warm, "$PSRF101,0,0,0,000,0,0,12,2*16\r\n");
        row("sirf", TRestartKind::Cold, "$PSRF101,0,0,0,000,0,0,12,4*10\r\n");
        row("sirf", TRestartKind::Factory, "$PSRF101,0,0,0,000,0,0,12,8*1C\r\n");
        row("airoha", TRestartKind::Hot, "$PAIR004*3E\r\n");
        row("airoha", TRestartKind::Warm, "$PAIR005*3F\r\n");
        row("airoha", TRestartKind::Cold, "$PAIR006*3C\r\n");
        row("airoha", TRestartKind::Factory, "$PAIR007*3D\r\n");
        row("ublox", TRestartKind::Hot, "B5 62 06 04 04 00 00 00 02 00 10 68");
        row("ublox", TRestartKind::Warm, "B5 62 06 04 04 00 01 00 02 00 11 6C");
        row("ublox", TRestartKind::Cold, "B5 62 06 04 04 00 FF FF 02 00 0E 61");
    }

    void restartBytes() {
        QFETCH(QString, family);
        QFETCH(TRestartKind, kind);
        QFETCH(QByteArray, bytes);
        const TReceiverFamily* row = FindFamily(family.toStdString());
        QVERIFY(row);
        QVERIFY(row->Restart(kind));
        const std::string sent = RestartBytes(*row->Restart(kind));
        const std::string shown = RestartText(*row->Restart(kind));
        if (bytes.startsWith('$')) {
            QCOMPARE(QByteArray::fromStdString(sent), bytes);
            QCOMPARE(QByteArray::fromStdString(shown), bytes.chopped(2));
        } else {
            QCOMPARE(Hex(sent), bytes);
            QCOMPARE(QByteArray::fromStdString(shown), bytes);
        }
        // The receiver, or a simulator, hears it among other bytes.
        const std::string line = "noise\r\n" + sent + "$GPGGA";
        const std::optional<TRestartHeard> heard = FindRestart(line);
        QVERIFY(heard);
        QCOMPARE(heard->Family, row);
        QCOMPARE(heard->Kind, kind);
        QCOMPARE(heard->End, 7 + sent.size());
        QVERIFY(sent.size() <= LongestRestart());
    }

    void ubloxHasNoFactoryRestart() { QVERIFY(!FindFamily("ublox")->Restart(TRestartKind::Factory)); }

    void namesAsUsersTypeThem() {
        QStringList names;
        for (const TReceiverFamily& family : ReceiverFamilies()) {
            names << QString::fromLatin1(family.Name.data(), qsizetype(family.Name.size()));
            QCOMPARE(FindFamily(family.Name), &family);
        }
        names.sort();
        QCOMPARE(names, QStringList({"airoha", "casic", "mediatek", "sirf", "ublox"}));
        QVERIFY(!FindFamily("u-blox"));
        QVERIFY(!FindFamily("MediaTek"));
        for (const TRestartKind kind : RestartKinds)
            QCOMPARE(RestartKindNamed(RestartKindName(kind)), kind);
        QCOMPARE(RestartKindName(TRestartKind::Cold), "cold");
        QVERIFY(!RestartKindNamed("Cold"));
    }

    void findsTheEarliestCommand() {
        const std::string casic = RestartBytes(*FindFamily("casic")->Restart(TRestartKind::Warm));
        const std::string ublox = RestartBytes(*FindFamily("ublox")->Restart(TRestartKind::Cold));
        const std::string both = ublox + casic;
        const std::optional<TRestartHeard> first = FindRestart(both);
        QVERIFY(first);
        QCOMPARE(first->Family, FindFamily("ublox"));
        QCOMPARE(first->End, ublox.size());
        // Only the family asked for is heard.
        const std::optional<TRestartHeard> only = FindRestart(both, FindFamily("casic"));
        QVERIFY(only);
        QCOMPARE(only->Kind, TRestartKind::Warm);
        QCOMPARE(only->End, both.size());
        QVERIFY(!FindRestart(both, FindFamily("sirf")));
        // A command cut short, or with a wrong checksum, is none.
        QVERIFY(!FindRestart(casic.substr(0, casic.size() - 3)));
        QVERIFY(!FindRestart("$PCAS10,2*1F\r\n"));
        QVERIFY(!FindRestart(""));
    }

    // Real receivers' lines: what each says of itself at start-up, and receivers that say nothing.
    void recognisedFromLines_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        // An ATGM336H's start-up banner, as a user of the module posted it.
        QTest::newRow("CASIC ATGM336H")
            << QByteArray::fromStdString(
                   Lines({"$GPTXT,01,01,02,MA=CASIC*27", "$GPTXT,01,01,02,HW=ATGM336H,0001170603610*17",
                          "$GPTXT,01,01,02,IC=AT6558-5N-31-0C510800,BM05CKJ-F2-015708*51",
                          "$GPTXT,01,01,02,SW=URANUS5,V5.3.0.0*1D", "$GPTXT,01,01,02,TB=2020-04-28,13:43:10*40",
                          "$GPTXT,01,01,02,MO=GB*77", "$GPTXT,01,01,01,ANTENNA OK*35"}))
            << "casic"
            << "ATGM336H"
            << "URANUS5 V5.3.0.0";
        // A chip without its module's HW line names the chip.
        QTest::newRow("CASIC chip alone")
            << QByteArray::fromStdString(
                   Lines({"$GPTXT,01,01,02,MA=CASIC*27", "$GPTXT,01,01,02,IC=AT6558F-5N-32-1C580900*06",
                          "$GPTXT,01,01,02,SW=URANUS5,V5.3.0.0*1D"}))
            << "casic"
            << "AT6558F-5N-32-1C580900"
            << "URANUS5 V5.3.0.0";
        // An AG3335's acknowledgements at start-up, as a user logged them.
        QTest::newRow("Airoha start-up") << QByteArray::fromStdString(Lines({"$PAIR001,002,1*38", "$PAIR001,021,0*38"}))
                                         << "airoha"
                                         << ""
                                         << "";
        // An AG3352's answer to $PAIR021 up to its build time, the fields after it (154 characters in all) left out:
        // the identity is in the first two.
        QTest::newRow("Airoha AG3352") << QByteArray::fromStdString(Lines(
                                              {"$PAIR021,AG3352Q_V2.3.0.AG3352_20230213,S,N,2b31f59,2209141904*2B"}))
                                       << "airoha"
                                       << "AG3352Q"
                                       << "V2.3.0.AG3352_20230213";
        // The L76K is a CASIC chip, but its NMEA says nothing of itself; neither does a plain NMEA receiver.
        QTest::newRow("antenna status alone")
            << QByteArray::fromStdString(Lines({"$GPTXT,01,01,01,ANTENNA OK*35"})) << ""
            << ""
            << "";
        QTest::newRow("plain NMEA") << QByteArray::fromStdString(Lines({
                                           "$GPGGA,125106,3854.5087,N,07726.4523,W,8,10,2.0,268.8,M,-33.9,M,,*7F",
                                       }))
                                    << ""
                                    << ""
                                    << "";
    }

    void recognisedFromLines() {
        QFETCH(QByteArray, lines);
        QFETCH(QString, family);
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        const TReceiverIdentity identity =
            IdentityAfter(std::string_view(lines.constData(), std::size_t(lines.size())));
        QCOMPARE(FamilyName(identity), family);
        QCOMPARE(QString::fromStdString(identity.Model), model);
        QCOMPARE(QString::fromStdString(identity.Firmware), firmware);
    }

    void recognisedFromCaptures_data() {
        if (!QDir(QStringLiteral(GPSTEST_NMEA_DIR)).exists())
            QSKIP("The receiver captures are absent (GPSTEST_NMEA_DIR)");
        QTest::addColumn<QString>("capture");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::newRow("Quectel L70") << "gpsd-quectel-L70.nmea"
                                     << "mediatek"
                                     << "QUECTEL-L70"
                                     << "AXN_2.51_3339_19071200";
        QTest::newRow("Fastrax IT520U") << "gpsd-mtk-3329.nmea"
                                        << "mediatek"
                                        << "Fastrax IT500"
                                        << "AXN_1.30";
        QTest::newRow("MKT-3301, start-up message alone") << "gpsd-mtk-3301.nmea"
                                                          << "mediatek"
                                                          << ""
                                                          << "";
        QTest::newRow("SiRF Star III") << "gpsd-blumax-gps009.nmea"
                                       << "sirf"
                                       << ""
                                       << "GSW3.2.2_3.1.00.12-SDK003P1.01a";
        QTest::newRow("SiRF-TriG, PSRF151 alone") << "gpsd-beidou-bd.nmea"
                                                  << "sirf"
                                                  << ""
                                                  << "";
        QTest::newRow("u-blox 8") << "gpsd-nl2008u.nmea"
                                  << "ublox"
                                  << "UBX-M80xx"
                                  << "ROM CORE 2.01 (75331) PROTVER 15.00";
        QTest::newRow("u-blox 5, EXT CORE") << "gpsd-nl402u.nmea"
                                            << "ublox"
                                            << "LEA-5H-0"
                                            << "EXT CORE 5.00 (28483)";
        QTest::newRow("u-blox LEA-5H") << "gpsd-ublox-lea-5h.nmea"
                                       << "ublox"
                                       << "LEA-5H-0"
                                       << "EXT CORE 6.00 (33247)";
        QTest::newRow("u-blox ANTARIS") << "gpsd-bt451.nmea"
                                        << "ublox"
                                        << "ANTARIS ATR062x"
                                        << "ROM CORE 5.00";
        QTest::newRow("Quectel L76K, silent about itself") << "gpsd-quectel-l76k-nmea.nmea"
                                                           << ""
                                                           << ""
                                                           << "";
        QTest::newRow("Garmin") << "gpsd-garmin15x.nmea"
                                << ""
                                << ""
                                << "";
    }

    void recognisedFromCaptures() {
        QFETCH(QString, capture);
        QFETCH(QString, family);
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFile file(QDir(QStringLiteral(GPSTEST_NMEA_DIR)).filePath(capture));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const TReceiverIdentity identity =
            IdentityAfter(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        QCOMPARE(FamilyName(identity), family);
        QCOMPARE(QString::fromStdString(identity.Model), model);
        QCOMPARE(QString::fromStdString(identity.Firmware), firmware);
    }

    // A new run forgets the receiver's words, but not what it was known as.
    void learningKeepsWhatWasSaid() {
        const TReceiverFamily* ublox = FindFamily("ublox");
        TReceiverIdentity known;
        known.Learn({});
        QVERIFY(!known.Family);
        known.Learn({ublox, "NEO-M8N", "ROM CORE 3.01 (107888)"});
        known.Learn({ublox, "", ""});
        QCOMPARE(known.Model, "NEO-M8N");
        known.Learn({ublox, "", "FWVER=SPG 3.01"});
        QCOMPARE(known.Model, "NEO-M8N");
        QCOMPARE(known.Firmware, "FWVER=SPG 3.01");
        known.Learn({});
        QCOMPARE(known.Family, ublox);
        known.Learn({FindFamily("casic"), "", ""});
        QCOMPARE(known.Family, FindFamily("casic"));
        QVERIFY(known.Model.empty() && known.Firmware.empty());
    }
};

QTEST_APPLESS_MAIN(ReceiverFamilyTest)
#include "ReceiverFamilyTest.moc"
