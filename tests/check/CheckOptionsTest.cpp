// The checker's command line and thresholds file: what they set, and what they refuse, saying what and where.
#include "CheckOptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Qt Test makes one object of this class and runs its private slots in turn, so the tests share
// dir_ and the file in it. They stay independent because each call of Read writes that file anew
// before it parses.
class CheckOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void thresholdsFromFileAndCommandLine();
    void receiverTables();
    void capturesNeedNoDuration();
    void restartCycles();
    void correctionsPerReceiver();
    // Qt Test pairs these two by name: usageErrors runs once for each row that usageErrors_data
    // adds. Renaming one without the other leaves the test without its rows.
    void usageErrors_data();
    void usageErrors();
    void helpListsEveryOption();

private:
    // The command line, "{file}" standing for a thresholds file that holds text.
    TCommandLine Read(const QString& line, const QByteArray& text = {});

    // Holds the one thresholds.toml that Read overwrites, and removes it with the directory when
    // the test object goes. usageErrors builds the same path again to fill in its expected
    // messages.
    QTemporaryDir dir_;
};

// Writes the thresholds file even when the line does not name it, so text left by an earlier call
// can't be read by mistake. Words are split at spaces, so an argument written out in the line
// can't hold one. An EUsageError from the parser passes straight through to the caller.
TCommandLine CheckOptionsTest::Read(const QString& line, const QByteArray& text) {
    const QString file = dir_.filePath("thresholds.toml");
    QFile thresholds(file);
    // Opening with WriteOnly cuts the file to nothing first, so a shorter text leaves no tail of a
    // longer one. A test can't go on without its file, so a failure here ends the whole program.
    if (!thresholds.open(QIODevice::WriteOnly) || thresholds.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(file));
    // Closing flushes the text to disk. Without it the parser, which opens the file by its path,
    // could find it empty while the bytes still sit in the buffer.
    thresholds.close();
    // The first argument is the program's own name, as in argv, and the words of the line follow
    // it.
    QStringList arguments{"gpstest-check"};
    // The placeholders are filled in after the split. A temporary path with a space so stays one
    // argument, and "{empty}" becomes an argument of no characters, which SkipEmptyParts would
    // otherwise have dropped.
    for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
        arguments << QString(word).replace("{file}", file).replace("{empty}", "");
    return ReadCheckCommandLine(arguments);
}

void CheckOptionsTest::thresholdsFromFileAndCommandLine() {
    // The first three bytes are the UTF-8 byte order mark. A hex escape runs on over every hex
    // digit that follows, so the '#' after the mark also ends the last escape; a letter from a to
    // f there would be swallowed by it.
    const QByteArray file = "\xEF\xBB\xBF# bench limits, with a byte order mark as editors write it\n"
                            "max-ttff = 45\nmin-snr4 = 38 # dB-Hz\nmax-cep50 = 2.5\ntalkers = [\"gp\", \"GL\"]\n"
                            "max-rejected = \"off\"\nmin-sats = false\n\n";
    // The line uses both ways to give a value, "--max-ttff=30" and "--min-sats 6", and both meet a
    // key that the file sets too.
    const TCheckOptions options =
        Read("--thresholds {file} --max-ttff=30 --min-sats 6 --wait 2.5 /dev/ttyUSB0", file).Options;
    const TLimits& limits = options.Limits;
    QCOMPARE(limits[TMeasure::Ttff], 30.0); // the command line wins over the file
    QCOMPARE(limits[TMeasure::Snr4], 38.0);
    QCOMPARE(limits[TMeasure::Cep50], 2.5);
    // The file switches this limit off with false, and the command line's 6 still brings it back.
    QCOMPARE(limits[TMeasure::SatellitesUsed], 6.0);
    QCOMPARE(limits[TMeasure::Availability], 90.0); // a default stays
    // A limit reads as false when there is none. Rejected has a default of 1, as receiverTables
    // shows, so here the "off" in the file has really taken it away, while Hdop was never set.
    QVERIFY(!limits[TMeasure::Rejected]);
    QVERIFY(!limits[TMeasure::Hdop]);
    // The talkers keep the file's order and come out in upper case, though the file has "gp".
    QCOMPARE(limits.Talkers, (std::vector<std::string>{"GP", "GL"}));
    QCOMPARE(options.Ports, std::vector<std::string>{"/dev/ttyUSB0"});
    QCOMPARE(options.WaitSeconds, 2.5);
    QCOMPARE(options.Baud, 9600u);
    QVERIFY(options.ReceiverLimits.empty());
}

// A receiver's own table lies over the file's top; the command line over both.
void CheckOptionsTest::receiverTables() {
    // Three tables over two common keys. The first table changes one of them and switches off a
    // default, the second changes the other, and the third belongs to a receiver that the command
    // line does not name.
    const QByteArray file = "max-ttff = 45\nmin-snr4 = 38\n"
                            "[receiver.\"ttyUSB1\"]\nmax-ttff = 90\nmax-rejected = \"off\"\n"
                            "[receiver.\"tcp://10.0.0.5:2000\"]\nmin-snr4 = 30\n"
                            "[receiver.\"ttyUSB7\"]\nmin-snr4 = 20\n";
    const TCheckOptions options =
        Read("--thresholds {file} --max-hdop 2 /dev/ttyUSB1 ttyUSB0 tcp://10.0.0.5:2000", file).Options;
    const TLimits& usb1 = options.LimitsOf("/dev/ttyUSB1"); // the table names it as the monitor does
    QCOMPARE(usb1[TMeasure::Ttff], 90.0);
    QVERIFY(!usb1[TMeasure::Rejected]);
    // ttyUSB1's own table says nothing of min-snr4, so the 38 from the top of the file shows
    // through; a table replaces single limits and not the whole set.
    QCOMPARE(usb1[TMeasure::Snr4], 38.0);
    QCOMPARE(usb1[TMeasure::Hdop], 2.0);
    // This port has no table, so it gets the top of the file (45), the built-in default for
    // rejected sentences (1) and the command line's HDOP (2).
    const TLimits& usb0 = options.LimitsOf("ttyUSB0");
    QCOMPARE(usb0[TMeasure::Ttff], 45.0);
    QCOMPARE(usb0[TMeasure::Rejected], 1.0);
    QCOMPARE(usb0[TMeasure::Hdop], 2.0);
    QCOMPARE(options.LimitsOf("tcp://10.0.0.5:2000")[TMeasure::Snr4], 30.0);
    QCOMPARE(options.ReceiverLimits.size(), std::size_t(2)); // ttyUSB7 is not in this run
}

// With "--max-ttff off" and a live port the run would have no end and is refused, as the row
// "endless" below shows. A capture comes to its own end, so the same options pass without
// --duration.
void CheckOptionsTest::capturesNeedNoDuration() {
    const QString captures = QStringLiteral(GPSTEST_NMEA_DIR "/gpsd-bn-9015.nmea");
    // A capture that does not exist is a usage error, so without this skip Read would throw where
    // the captures are not installed. QSKIP also returns from the test.
    if (!QFile::exists(captures)) QSKIP("the receiver captures are not at hand");
    const TCheckOptions options = Read("--max-ttff off file:" + captures).Options;
    QVERIFY(!options.Limits[TMeasure::Ttff]);
    QVERIFY(!options.DurationSeconds);
}

// Every option that goes with --restart in one line, together with two limits that depend on
// others: max-ttff-median needs the restarts, and max-vertical-error needs a reference with its
// altitude.
void CheckOptionsTest::restartCycles() {
    const TCheckOptions options =
        Read("--restart warm --cycles 10 --cycle-timeout 90 --settle 5 --family ublox --max-ttff off "
             "--max-ttff-median 35 --reference 22.5,114,41.5 --max-vertical-error 3 tcp://10.0.0.5:2000 ttyUSB0")
            .Options;
    // Cycles is empty when no restart is asked for. QVERIFY returns from the test on failure, so
    // the lines below never dereference an empty plan.
    QVERIFY(options.Cycles);
    QCOMPARE(options.Cycles->Kind, TRestartKind::Warm);
    QCOMPARE(options.Cycles->Cycles, std::size_t(10));
    QCOMPARE(options.Cycles->TimeoutSeconds, 90.0);
    QCOMPARE(options.Cycles->SettleSeconds, 5.0);
    // The family is held as a pointer, so this asks for the very entry that FindFamily returns,
    // not for an equal one.
    QCOMPARE(options.Cycles->Family, FindFamily("ublox"));
    QCOMPARE(options.Limits[TMeasure::TtffMedian], 35.0);
    QCOMPARE(options.Limits[TMeasure::VerticalError], 3.0);
    QCOMPARE(options.Reference->Height, 41.5);
    // Without --restart nothing is sent, and nothing cycles.
    QVERIFY(!Read("--duration 5 ttyUSB0").Options.Cycles);
    // The defaults: one restart, given two minutes, of the family the receiver names.
    const TCyclePlan plan = *Read("--restart cold ttyUSB0").Options.Cycles;
    QCOMPARE(plan.Cycles, std::size_t(1));
    QCOMPARE(plan.TimeoutSeconds, 120.0);
    QCOMPARE(plan.SettleSeconds, 30.0);
    QCOMPARE(plan.Family, nullptr);
}

// The caster's corrections for every receiver, or one receiver's own, or none for one; the command line over both.
void CheckOptionsTest::correctionsPerReceiver() {
    // The three receivers of this test cover the three cases: ttyUSB0 has no table and takes the
    // caster at the top, ttyUSB1 switches it off, and the TCP receiver names a caster of its own
    // along with a limit.
    const QByteArray file = "ntrip = \"ntrip://user:pw@caster.example/NEAR\"\n"
                            "[receiver.\"ttyUSB1\"]\nntrip = \"off\"\n"
                            "[receiver.\"tcp://10.0.0.5:2000\"]\nntrip = \"ntrip://caster.example:2102/FAR\"\n"
                            "max-time-to-rtk-fixed = 60\n";
    // The leading space matters, since this is appended directly to "{file}" and would otherwise
    // become part of the file's name.
    const QString ports = " ttyUSB0 /dev/ttyUSB1 tcp://10.0.0.5:2000";
    const TCheckOptions options = Read("--thresholds {file}" + ports, file).Options;
    QCOMPARE(options.NtripOf("ttyUSB0"), std::string("ntrip://user:pw@caster.example/NEAR"));
    // "off" in a receiver's table comes out as an empty string, which stands for no corrections,
    // and does not fall back to the caster at the top.
    QCOMPARE(options.NtripOf("/dev/ttyUSB1"), std::string());
    QCOMPARE(options.NtripOf("tcp://10.0.0.5:2000"), std::string("ntrip://caster.example:2102/FAR"));
    QCOMPARE(options.LimitsOf("tcp://10.0.0.5:2000")[TMeasure::TimeToRtkFixed], 60.0);
    // The limit in the TCP receiver's table stays with that receiver; it does not leak to the
    // others.
    QVERIFY(!options.LimitsOf("ttyUSB0")[TMeasure::TimeToRtkFixed]);
    // Here --ntrip comes before --thresholds, so the command line wins by its rank and not by
    // being read last. It also overrides the "off" in ttyUSB1's table.
    const TCheckOptions given = Read("--ntrip ntrip://other/MP --thresholds {file}" + ports, file).Options;
    for (const char* port : {"ttyUSB0", "/dev/ttyUSB1", "tcp://10.0.0.5:2000"})
        QCOMPARE(given.NtripOf(port), std::string("ntrip://other/MP"));
    // The command line can take away the file's caster as well as replace it.
    QVERIFY(Read("--ntrip off --thresholds {file} ttyUSB0", "ntrip = \"ntrip://c/MP\"\n").Options.Ntrip.empty());
}

// Each row is a command line, the text of the thresholds file and the complete message expected.
// The port is mostly just "a", which need not exist, because these errors are found before a port
// is opened. The messages are compared whole, so a change of wording in the parser has to be made
// here too.
void CheckOptionsTest::usageErrors_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message"); // "{file}" for the thresholds file's path
    const QByteArray none;
    QTest::newRow("no port") << "--duration 5" << none << "no port given";
    QTest::newRow("twice") << "a b a" << none << "a is given twice";
    QTest::newRow("unknown") << "--max-speed 3 a" << none << "unknown option --max-speed";
    QTest::newRow("no value") << "a --max-ttff" << none << "missing value after '--max-ttff'";
    QTest::newRow("bad number") << "--min-snr4 40dB a" << none
                                << "min-snr4 needs a number from 0 to 99 or off, not \"40dB\"";
    // The word after an option is taken as its value even when it starts with a minus sign, so the
    // complaint is about the number and not about an unknown option.
    QTest::newRow("negative") << "--max-cep50 -1 a" << none
                              << "max-cep50 needs a number of 0 or more or off, not \"-1\"";
    QTest::newRow("a share above all") << "--min-availability 150 a" << none
                                       << "min-availability needs a number from 0 to 100 or off, not \"150\"";
    QTest::newRow("rejected above all") << "--max-rejected 200 a" << none
                                        << "max-rejected needs a number from 0 to 100 or off, not \"200\"";
    // A duration must be above 0, while a wait may be 0: the two messages differ in that bound.
    QTest::newRow("zero duration") << "--duration 0 a" << none << "--duration needs a number above 0, not \"0\"";
    QTest::newRow("negative wait") << "--wait -1 a" << none << "--wait needs a number of 0 or more, not \"-1\"";
    QTest::newRow("baud of no line") << "--baud 12345 a" << none
                                     << "unsupported baud rate '12345'; the line takes one of 50, 75, 110, 134, 150, "
                                        "200, 300, 600, 1200, 1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200, "
                                        "230400, 460800, 500000, 576000, 921600, 1000000, 1152000, 1500000, 2000000, "
                                        "2500000, 3000000, 3500000, 4000000";
    QTest::newRow("reference") << "--reference 22.5 a" << none
                               << "--reference needs LAT,LON or LAT,LON,ALT in degrees and metres, not \"22.5\"";
    // Latitude ends at 90 degrees, so 95 fails although the two numbers are well formed.
    QTest::newRow("reference off the globe")
        << "--reference 95,10 a" << none
        << "--reference needs LAT,LON or LAT,LON,ALT in degrees and metres, not \"95,10\"";
    QTest::newRow("error without reference") << "--max-mean-error 3 a" << none << "max-mean-error needs --reference";
    QTest::newRow("endless") << "--max-ttff off a" << none << "without max-ttff, --duration is needed to end the run";
    QTest::newRow("talker") << "--talkers GPS a" << none << "talkers: \"GPS\" is not a two-letter talker";
    QTest::newRow("failed kept nowhere") << "--record-failed a" << none << "--record-failed needs --record-dir";
    // A reference of two numbers is accepted by itself; it falls short only when a limit needs the
    // height.
    QTest::newRow("vertical error of no height")
        << "--reference 22.5,114 --max-vertical-error 3 a" << none
        << "max-vertical-error needs --reference with its altitude, LAT,LON,ALT";

    // Restart cycles: only of sources that send, with the options that go with them.
    QTest::newRow("restarting gpsd") << "--restart hot gpsd://127.0.0.1/dev/ttyUSB0" << none
                                     << "gpsd://127.0.0.1/dev/ttyUSB0: this source cannot send to the receiver";
    // The capture named here is the thresholds file itself. Read has just written it, so it
    // exists, and the row reaches the complaint about sending instead of stopping at a file that
    // can't be read.
    QTest::newRow("restarting a capture")
        << "--restart warm file:{file}" << none << "file:{file}: this source cannot send to the receiver";
    QTest::newRow("cycles without restarts") << "--cycles 3 a" << none << "--cycles needs --restart";
    QTest::newRow("family without restarts") << "--family ublox --duration 5 a" << none << "--family needs --restart";
    QTest::newRow("factory restarts") << "--restart factory a" << none
                                      << "--restart takes cold, warm or hot, not \"factory\"";
    QTest::newRow("no cycles") << "--restart cold --cycles 0 a" << none
                               << "--cycles needs a whole number from 1 to 1000, not \"0\"";
    QTest::newRow("cycles in part") << "--restart cold --cycles 2.5 a" << none
                                    << "--cycles needs a whole number from 1 to 1000, not \"2.5\"";
    QTest::newRow("no time to answer") << "--restart cold --cycle-timeout 0 a" << none
                                       << "--cycle-timeout needs a number above 0, not \"0\"";
    QTest::newRow("cycles for a while") << "--restart cold --duration 60 a" << none
                                        << "--duration does not go with --restart: the cycles end the run";
    QTest::newRow("unknown family") << "--restart cold --family acme a" << none
                                    << "--family takes one of airoha, mediatek, casic, sirf, ublox, not \"acme\"";
    // The limit stands only in receiver a's table, so the rule has to be checked on each
    // receiver's own limits and not just on the common ones.
    QTest::newRow("median of no restarts")
        << "--thresholds {file} --duration 5 a" << QByteArray("[receiver.\"a\"]\nmax-ttff-median = 30\n")
        << "max-ttff-median needs --restart";

    // Corrections: a caster's mountpoint, to a receiver that can take them.
    QTest::newRow("time to RTK without corrections")
        << "--max-time-to-rtk-fixed 60 a" << none
        << "max-time-to-rtk-fixed needs corrections: --ntrip, or ntrip in the thresholds file";
    QTest::newRow("corrections to UDP")
        << "--ntrip ntrip://caster.example/MP udp://:10110" << none
        << "udp://:10110: this source cannot send to the receiver: corrections need a serial port or a TCP server";
    QTest::newRow("corrections to gpsd")
        << "--ntrip ntrip://caster.example/MP gpsd://localhost" << none
        << "gpsd://localhost: this source cannot send to the receiver: corrections need a serial port or a TCP server";
    // The message shows the address as it was understood: the default port 2101 is filled in, the
    // user stays and the password is left out, so it does not end up in a log.
    QTest::newRow("caster without mountpoint")
        << "--ntrip ntrip://user:pw@caster.example a" << none
        << "ntrip://user@caster.example:2101/: name the mountpoint: ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT";
    // The password has to be left out here too, although the address is refused for its scheme.
    QTest::newRow("no caster") << "--ntrip http://user:pw@caster.example/MP a" << none
                               << "http://user@caster.example/MP: name the caster as "
                                  "ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT";
    QTest::newRow("caster of nothing") << "--ntrip {empty} a" << none
                                       << "--ntrip needs a caster's name, ntrip://HOST[:PORT]/MOUNTPOINT, or off";
    // The column is that of the value, counted from 1: "ntrip = " takes eight characters, so the 5
    // stands at column 9.
    QTest::newRow("file caster a number") << "--thresholds {file} a" << QByteArray("ntrip = 5\n")
                                          << "{file}:1:9: ntrip needs a caster's name, as "
                                             "\"ntrip://HOST:2101/MOUNTPOINT\", or \"off\"";
    QTest::newRow("file caster without mountpoint")
        << "--thresholds {file} a" << QByteArray("[receiver.\"a\"]\nntrip = \"ntrip://u:pw@caster.example\"\n")
        << "{file}:2:9: ntrip://u@caster.example:2101/: name the mountpoint: "
           "ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT";

    // Source names, refused before anything is opened.
    QTest::newRow("tcp without its port")
        << "tcp://127.0.0.1" << none << "tcp://127.0.0.1: no port: name the source as tcp://HOST:PORT";
    // The dash in the range is not ASCII. The message compares equal because both this literal and
    // the exception's text are converted to QString as UTF-8.
    QTest::newRow("udp port out of range")
        << "udp://:99999" << none << "udp://:99999: port 99999 is out of range (1–65535)";
    QTest::newRow("gpsd of nowhere") << "gpsd://" << none
                                     << "gpsd://: no host: name the source as gpsd://HOST[:PORT][/DEVICE]";
    // The two colons are right: the first belongs to the source name "file:", the second separates
    // it from the message.
    QTest::newRow("capture of nothing") << "file:" << none << "file:: no path: name the source as file:PATH";
    QTest::newRow("a capture not there") << "file:/nonexistent/day.nmea" << none
                                         << "cannot read file:/nonexistent/day.nmea: No such file or directory";
    QTest::newRow("web page") << "http://192.168.1.5/nmea" << none
                              << "http://192.168.1.5/nmea: unknown kind of source: name it as tcp://HOST:PORT, "
                                 "udp://[HOST]:PORT, gpsd://HOST[:PORT][/DEVICE] or file:PATH";
    // The empty name still counts as an argument, so this differs from the row "no port", where
    // none is given.
    QTest::newRow("empty name") << "{empty}" << none << "a port name is empty";

    // The thresholds file: TOML, every error with its line and column.
    QTest::newRow("no file") << "--thresholds /nonexistent/limits.toml a" << none
                             << "cannot read the thresholds file /nonexistent/limits.toml: No such file or directory";
    // The two spaces before the key are there to move it to column 3 and so prove that columns are
    // counted from the start of the line.
    QTest::newRow("file key") << "--thresholds {file} a" << QByteArray("max-ttff = 45\n  max-speed = 3\n")
                              << "{file}:2:3: unknown threshold \"max-speed\"";
    QTest::newRow("file value") << "--thresholds {file} a" << QByteArray("\nmin-sats = 'many'")
                                << "{file}:2:12: min-sats needs a number from 0 to 99 or off, not the text \"many\"";
    QTest::newRow("file range") << "--thresholds {file} a" << QByteArray("min-availability = 150\n")
                                << "{file}:1:20: min-availability needs a number from 0 to 100 or off, not \"150\"";
    // Quotes make the value a text, and a text is not turned into a number even when it reads as
    // one.
    QTest::newRow("file number as text") << "--thresholds {file} a" << QByteArray("max-cep50 = \"2.5\"\n")
                                         << "{file}:1:13: max-cep50 needs a number of 0 or more or off, not the text "
                                            "\"2.5\"";
    QTest::newRow("key twice") << "--thresholds {file} a" << QByteArray("max-ttff = 45\nmax-ttff = 50\n")
                               << "{file}:2:12: error while parsing key-value pair: cannot redefine existing integer "
                                  "'max-ttff'";
    QTest::newRow("array left open") << "--thresholds {file} a" << QByteArray("talkers = [\"GP\", \"GL\"\n")
                                     << "{file}:1:23: error while parsing array: encountered end-of-file";
    QTest::newRow("header left open") << "--thresholds {file} a" << QByteArray("[receiver.\"ttyUSB0\"\nmax-ttff = 1\n")
                                      << "{file}:1:20: error while parsing table header: expected ']', saw '\\n'";
    QTest::newRow("an INI line") << "--thresholds {file} a" << QByteArray("\n\nmax-ttff 45\n")
                                 << "{file}:3:10: error while parsing key-value pair: expected '=', saw '4'";
    QTest::newRow("a table of its own") << "--thresholds {file} a" << QByteArray("[thresholds]\nmax-ttff = 45\n")
                                        << "{file}:1:2: unknown table [thresholds]: thresholds go at the top of the "
                                           "file, or in [receiver.\"PORT\"] tables for one receiver";
    QTest::newRow("talkers as text") << "--thresholds {file} a" << QByteArray("talkers = \"GP,GL\"\n")
                                     << "{file}:1:11: talkers needs a list of talkers, as [\"GP\", \"GL\"], or \"off\"";
    QTest::newRow("receiver not a table") << "--thresholds {file} a" << QByteArray("receiver = 3\n")
                                          << "{file}:1:12: receiver holds tables, as [receiver.\"ttyUSB1\"]";
    // To TOML these are two different keys, so the parser accepts both. They clash only as names
    // of the same port, and the message names that port without a position.
    QTest::newRow("one port, two tables")
        << "--thresholds {file} /dev/ttyUSB0"
        << QByteArray("[receiver.\"ttyUSB0\"]\nmax-ttff = 5\n[receiver.\"/dev/ttyUSB0\"]\nmax-ttff = 9\n")
        << "the thresholds file has two tables for /dev/ttyUSB0";
}

// Passes when Read throws an EUsageError with exactly the row's message. An exception of another
// type is not caught here and fails the test.
void CheckOptionsTest::usageErrors() {
    QFETCH(QString, line);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    try {
        Read(line, file);
        // Reached when the command line was accepted. QFAIL records the failure and returns, so
        // this can't be mistaken for the expected error.
        QFAIL("no usage error");
    } catch (const EUsageError& error) {
        // The path has to be formed as Read forms it, since the temporary directory has another
        // name in each run.
        QCOMPARE(QString::fromStdString(error.what()),
                 QString(message).replace("{file}", dir_.filePath("thresholds.toml")));
    }
}

// --help needs no port, and its text comes back in Printed, so the test can read it without
// catching the program's output.
void CheckOptionsTest::helpListsEveryOption() {
    const QString help = Read("--help").Printed;
    QVERIFY2(help.startsWith("Usage: gpstest-check [options] PORT...\n"), qPrintable(help));
    // The limits' options are taken from the table itself, so a limit added there is checked here
    // without a change to this test. The text views are converted with their sizes, which does not
    // rely on a NUL at their end.
    for (const TLimitRow& row : LimitRows())
        QVERIFY2(help.contains(QStringLiteral("--%1 <%2>")
                                   .arg(QString::fromUtf8(row.Key.data(), row.Key.size()),
                                        QString::fromUtf8(row.ValueName.data(), row.ValueName.size()))),
                 row.Key.data());
    // These options have no row in the limits table and must be listed by hand; a new one goes
    // here.
    for (const char* option : {"--duration <S>", "--wait <S>", "--jsonl <FILE>", "--record-dir <DIR>",
                               "--record-failed", "--thresholds <FILE>", "--talkers <LIST>", "(default 60)",
                               "--restart <KIND>", "--cycles <N>", "--cycle-timeout <S>", "--family <NAME>"})
        QVERIFY2(help.contains(option), option);
    // The pattern is tied to both ends, so nothing else may be printed, but it takes any three
    // numbers and so survives a new version.
    QVERIFY(Read("--version").Printed.contains(QRegularExpression("^gpstest-check \\d+\\.\\d+\\.\\d+\n$")));
}

// Runs the tests with a QCoreApplication and no GUI. The moc file is included after it because a
// class with Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(CheckOptionsTest)
#include "CheckOptionsTest.moc"
