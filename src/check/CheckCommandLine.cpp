#include "CheckOptions.h"

#include "CheckThresholdsFile.h"
#include "CommSource.h"
#include "CommSourceName.h"
#include "LineChoices.h"
#include "NtripUrl.h"

#include <algorithm>
#include <cmath>
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

namespace {

const char* const Description = R"(
Listens to each receiver at once, read-only, and judges it against the thresholds: time to first fix from
the port's opening, fix availability and the share in RTK fixed (of the receiver's own fix epochs),
satellites used (median), mean SNR of the four strongest satellites, HDOP (median), CEP50/CEP95 about the
mean or the reference, the vertical error against the reference's altitude, rejected sentences, bytes per
second and talkers. A threshold (the options from --max-ttff on) takes a number, or off to drop it; the
command line overrides the thresholds file.

With --restart, each receiver's port is opened to send too: the receiver is restarted --cycles times, each
restart's command sent in a pause between its bursts once its fix has been held --settle seconds, and its
time to first fix counts from the command (--max-ttff judges their 90th percentile). A receiver that keeps
its fix, or has none --cycle-timeout seconds after the command, fails that cycle.

With --ntrip (or ntrip in the thresholds file) a receiver is sent an NTRIP caster's corrections, its port
opened for writing too, and the time from the first correction to RTK fixed is measured.

PORT is any port name the monitor takes: COM1, ttyUSB0, /dev/ttyACM0, tcp://HOST:PORT,
udp://[HOST]:PORT, gpsd://HOST[:PORT][/DEVICE]; or file:PATH, a capture judged whole, read at once
with its own times of fix as the clock (--duration, --settle and --silence do not apply to it).

Exit status: 0 when every receiver passes, 1 when any fails, 2 for usage errors (or a report that
cannot be written), 3 when SIGINT, SIGTERM or SIGHUP ended the run before its end.)";

struct TRunOption {
    const char* Name;
    const char* ValueName; // none for a flag
    const char* Description;
};

const TRunOption RunOptions[] = {
    {"duration", "S", "Listen S seconds (default: until every verdict is settled)."},
    {"settle", "S",
     "Without --duration, listen S seconds after a receiver's first fix (default 30); with --restart, after "
     "each restart's."},
    {"silence", "S", "A receiver silent for S seconds has gone and fails (default 5)."},
    {"wait", "S", "A port that is not there yet is tried every second for S seconds before it fails (default 0)."},
    {"baud", "RATE", "Serial line speed (default 9600), one of the rates a serial line takes."},
    {"reference", "LAT,LON[,ALT]",
     "Judge accuracy about this point (degrees, metres) instead of the mean; with ALT, the altitude too."},
    {"ntrip", "URL",
     "Send every receiver the corrections of the caster's mountpoint "
     "ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT, and its GGA to the caster; off for none."},
    {"restart", "KIND",
     "Restart each receiver, cold, warm or hot, once its fix has settled (--settle), and time its first fix from "
     "the command; the ports are opened to send."},
    {"cycles", "N", "With --restart, restart each receiver N times (default 1)."},
    {"cycle-timeout", "S",
     "With --restart, a restart with no fix S seconds after its command fails, and the cycles end there "
     "(default 120)."},
    {"family", "NAME",
     "With --restart, send the commands of this family (mediatek, casic, sirf, ublox, airoha) instead of the "
     "family the receiver's sentences name."},
    {"thresholds", "FILE",
     "Read thresholds from FILE, TOML: keys as the thresholds below, [receiver.\"PORT\"] "
     "tables for one receiver."},
    {"json", "FILE", "Write the results as JSON."},
    {"junit", "FILE", "Write JUnit XML, one test case per receiver and threshold."},
    {"jsonl", "FILE",
     "While listening, write one JSON line per receiver per second to FILE (- for standard "
     "output; the progress and the table then go to standard error)."},
    {"record-dir", "DIR", "Keep each receiver's bytes in DIR as a capture, PORT.nmea, that file: reads."},
    {"record-failed", nullptr, "With --record-dir, keep the captures of receivers that did not pass only."},
};

QCommandLineOption Option(const QString& name, const QString& description, const QString& valueName) {
    return valueName.isEmpty() ? QCommandLineOption(name, description)
                               : QCommandLineOption(name, description, valueName);
}

double Number(const QCommandLineParser& parser, const char* name, double least, bool above) {
    const QString value = parser.value(QLatin1String(name));
    const std::optional<double> number = ParseDecimal(value.toStdString());
    if (!number || *number < least || (above && *number == least))
        throw EUsageError(std::string("--") + name + " needs a number " + (above ? "above 0" : "of 0 or more") +
                          ", not \"" + value.toStdString() + "\"");
    return *number;
}

// Refuses a port name that names no source, and a capture that cannot be read.
void CheckPortName(const std::string& port) {
    const QString name = QString::fromStdString(port);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (name.isEmpty()) throw EUsageError("a port name is empty");
    if (!IsSourceUrl(name) && scheme.match(name).hasMatch())
        throw EUsageError(port + ": unknown kind of source: name it as tcp://HOST:PORT, udp://[HOST]:PORT, "
                                 "gpsd://HOST[:PORT][/DEVICE] or file:PATH");
    try {
        const TSourceName source = ParseSourceName(name);
        if (source.Kind != TSourceKind::File) return;
        QFile capture(source.Path);
        if (!capture.open(QIODevice::ReadOnly))
            throw EUsageError("cannot read " + port + ": " + capture.errorString().toStdString());
    } catch (const ECommsError& error) {
        throw EUsageError(error.what());
    }
}

void Apply(const TLimitSettings& settings, TLimits& limits) {
    for (const auto& [key, value] : settings)
        limits.Set(key, value);
}

// The caster a receiver is sent corrections from: the file's, its own table's over it, the command line's over both.
void ApplyNtrip(const TLimitSettings& settings, std::string& ntrip) {
    for (const auto& [key, value] : settings)
        if (key == NtripKey) ntrip = value == "off" ? std::string() : value;
}

// A caster's name with its mountpoint, for a receiver that can take corrections.
void CheckNtrip(const std::string& port, const std::string& ntrip) {
    try {
        RequireMountpoint(ParseNtripUrl(QString::fromStdString(ntrip)));
    } catch (const ENtripError& error) {
        throw EUsageError(error.what());
    }
    if (!SourceCanSend(ParseSourceName(QString::fromStdString(port)).Kind))
        throw EUsageError(port + ": " + CannotSendMessage + ": corrections need a serial port or a TCP server");
}

void CheckLimitsOf(const TCheckOptions& options, const TLimits& limits, bool live, bool corrected) {
    if (limits[TMeasure::MeanError] && !options.Reference) throw EUsageError("max-mean-error needs --reference");
    if (limits[TMeasure::VerticalError] && !(options.Reference && options.Reference->Height))
        throw EUsageError("max-vertical-error needs --reference with its altitude, LAT,LON,ALT");
    if (limits[TMeasure::TimeToRtkFixed] && !corrected)
        throw EUsageError("max-time-to-rtk-fixed needs corrections: --ntrip, or ntrip in the thresholds file");
    if (limits[TMeasure::TtffMedian] && !options.Cycles) throw EUsageError("max-ttff-median needs --restart");
    if (live && !limits[TMeasure::Ttff] && !options.DurationSeconds && !options.Cycles)
        throw EUsageError("without max-ttff, --duration is needed to end the run");
}

// --restart and the options that go with it.
std::optional<TCyclePlan> ReadCyclePlan(const QCommandLineParser& parser, const TCheckOptions& options) {
    if (!parser.isSet(QStringLiteral("restart"))) {
        for (const char* name : {"cycles", "cycle-timeout", "family"})
            if (parser.isSet(QLatin1String(name))) throw EUsageError(std::string("--") + name + " needs --restart");
        return std::nullopt;
    }
    const std::string kind = parser.value(QStringLiteral("restart")).toStdString();
    const std::optional<TRestartKind> named = RestartKindNamed(kind);
    if (!named || *named == TRestartKind::Factory)
        throw EUsageError("--restart takes cold, warm or hot, not \"" + kind + "\"");
    if (options.DurationSeconds) throw EUsageError("--duration does not go with --restart: the cycles end the run");
    TCyclePlan plan;
    plan.Kind = *named;
    plan.SettleSeconds = options.SettleSeconds;
    if (parser.isSet(QStringLiteral("cycles"))) {
        const QString value = parser.value(QStringLiteral("cycles"));
        bool whole = false;
        const uint cycles = value.toUInt(&whole);
        if (!whole || cycles == 0 || cycles > TRestartHistory::Kept)
            throw EUsageError("--cycles needs a whole number from 1 to " + std::to_string(TRestartHistory::Kept) +
                              ", not \"" + value.toStdString() + "\"");
        plan.Cycles = cycles;
    }
    if (parser.isSet(QStringLiteral("cycle-timeout"))) plan.TimeoutSeconds = Number(parser, "cycle-timeout", 0, true);
    if (parser.isSet(QStringLiteral("family"))) {
        const std::string name = parser.value(QStringLiteral("family")).toStdString();
        plan.Family = FindFamily(name);
        if (!plan.Family) {
            std::vector<std::string> names;
            for (const TReceiverFamily& family : ReceiverFamilies())
                names.emplace_back(family.Name);
            throw EUsageError("--family takes one of " + JoinedOrNone(names, ", ") + ", not \"" + name + "\"");
        }
    }
    return plan;
}

} // namespace

const TLimits& TCheckOptions::LimitsOf(const std::string& port) const {
    const auto own = ReceiverLimits.find(port);
    return own == ReceiverLimits.end() ? Limits : own->second;
}

std::string TCheckOptions::NtripOf(const std::string& port) const {
    const auto caster = Ntrip.find(port);
    return caster == Ntrip.end() ? std::string() : caster->second;
}

TReference ParseReference(std::string_view text) {
    std::vector<double> parts;
    bool numbers = true;
    for (const std::string_view part : CommaParts(text)) {
        const std::optional<double> value = ParseDecimal(part);
        numbers = numbers && value;
        parts.push_back(value.value_or(0));
    }
    if (!numbers || parts.size() < 2 || parts.size() > 3 || std::abs(parts[0]) > 90 || std::abs(parts[1]) > 180)
        throw EUsageError("--reference needs LAT,LON or LAT,LON,ALT in degrees and metres, not \"" + std::string(text) +
                          "\"");
    TReference reference{parts[0], parts[1], std::nullopt};
    if (parts.size() == 3) reference.Height = parts[2];
    return reference;
}

TCommandLine ReadCheckCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addPositionalArgument(QStringLiteral("PORT"), QStringLiteral("A receiver to listen to."),
                                 QStringLiteral("PORT..."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const TRunOption& option : RunOptions)
        parser.addOption(Option(QLatin1String(option.Name), QLatin1String(option.Description),
                                QLatin1String(option.ValueName ? option.ValueName : "")));
    for (const TLimitRow& row : LimitRows()) {
        QString description = QString::fromUtf8(row.Description.data(), qsizetype(row.Description.size()));
        if (row.Default) description += QStringLiteral(" (default %1)").arg(*row.Default);
        parser.addOption(Option(QString::fromUtf8(row.Key.data(), qsizetype(row.Key.size())), description + '.',
                                QString::fromUtf8(row.ValueName.data(), qsizetype(row.ValueName.size()))));
    }
    parser.addOption(Option(QStringLiteral("talkers"), QStringLiteral("Talkers that must be seen, e.g. GP,GL."),
                            QStringLiteral("LIST")));

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            throw EUsageError("unknown option " + std::string(unknown.first().size() == 1 ? "-" : "--") +
                              unknown.first().toStdString());
        QString message = parser.errorText();
        message[0] = message[0].toLower();
        if (message.endsWith('.')) message.chop(1);
        throw EUsageError(message.toStdString());
    }
    TCommandLine commandLine;
    if (parser.isSet(help)) {
        // The program by its name, however it was started.
        const QString text = parser.helpText();
        commandLine.Printed =
            QStringLiteral("Usage: gpstest-check") + text.mid(text.indexOf(QLatin1String(" [options]")));
        return commandLine;
    }
    if (parser.isSet(version)) {
        commandLine.Printed = QStringLiteral("gpstest-check %1\n").arg(QStringLiteral(GPSTEST_VERSION));
        return commandLine;
    }

    TCheckOptions& options = commandLine.Options;
    for (const QString& port : parser.positionalArguments())
        options.Ports.push_back(port.toStdString());
    if (parser.isSet(QStringLiteral("duration"))) options.DurationSeconds = Number(parser, "duration", 0, true);
    if (parser.isSet(QStringLiteral("settle"))) options.SettleSeconds = Number(parser, "settle", 0, false);
    if (parser.isSet(QStringLiteral("silence"))) options.SilenceSeconds = Number(parser, "silence", 0, true);
    if (parser.isSet(QStringLiteral("wait"))) options.WaitSeconds = Number(parser, "wait", 0, false);
    if (parser.isSet(QStringLiteral("baud"))) {
        const QString rate = parser.value(QStringLiteral("baud"));
        const std::optional<std::uint32_t> baud = LineRateNamed(rate);
        if (!baud)
            throw EUsageError("unsupported baud rate '" + rate.toStdString() + "'; the line takes one of " +
                              LineRateList().toStdString());
        options.Baud = *baud;
    }
    if (parser.isSet(QStringLiteral("reference")))
        options.Reference = ParseReference(parser.value(QStringLiteral("reference")).toStdString());
    options.Cycles = ReadCyclePlan(parser, options);
    options.JsonPath = parser.value(QStringLiteral("json"));
    options.JunitPath = parser.value(QStringLiteral("junit"));
    options.JsonlPath = parser.value(QStringLiteral("jsonl"));
    options.RecordDir = parser.value(QStringLiteral("record-dir"));
    options.RecordFailedOnly = parser.isSet(QStringLiteral("record-failed"));
    if (options.RecordFailedOnly && options.RecordDir.isEmpty())
        throw EUsageError("--record-failed needs --record-dir");

    // The limits: the defaults, the file's, a receiver's own table, then the command line's over them all.
    TLimitSettings given;
    for (const QString& key : parser.optionNames())
        if (key == QLatin1String("talkers") || FindLimitRow(key.toStdString()))
            given.emplace_back(key.toStdString(), parser.value(key).toStdString());
    TThresholdsFile file;
    if (parser.isSet(QStringLiteral("thresholds")))
        file = ReadThresholdsFile(parser.value(QStringLiteral("thresholds")));
    Apply(file.Common, options.Limits);
    Apply(given, options.Limits);
    std::string commonNtrip;
    ApplyNtrip(file.Common, commonNtrip);
    TLimitSettings givenNtrip;
    if (parser.isSet(QStringLiteral("ntrip"))) {
        const std::string caster = parser.value(QStringLiteral("ntrip")).toStdString();
        if (caster.empty()) throw EUsageError("--ntrip needs a caster's name, ntrip://HOST[:PORT]/MOUNTPOINT, or off");
        givenNtrip.emplace_back(NtripKey, caster);
    }
    ApplyNtrip(givenNtrip, commonNtrip);

    if (options.Ports.empty()) throw EUsageError("no port given");
    for (auto port = options.Ports.begin(); port != options.Ports.end(); ++port) {
        CheckPortName(*port);
        if (std::find(port + 1, options.Ports.end(), *port) != options.Ports.end())
            throw EUsageError(*port + " is given twice");
        const QString device = SerialDevicePath(QString::fromStdString(*port));
        std::string ntrip = commonNtrip;
        for (const auto& [name, settings] : file.Receivers) {
            const bool named = name == *port || (!IsSourceUrl(QString::fromStdString(*port)) &&
                                                 SerialDevicePath(QString::fromStdString(name)) == device);
            if (!named) continue;
            if (options.ReceiverLimits.count(*port))
                throw EUsageError("the thresholds file has two tables for " + *port);
            TLimits& limits = options.ReceiverLimits[*port];
            Apply(file.Common, limits);
            Apply(settings, limits);
            Apply(given, limits);
            ApplyNtrip(settings, ntrip);
            ApplyNtrip(givenNtrip, ntrip);
        }
        if (!ntrip.empty()) {
            CheckNtrip(*port, ntrip);
            options.Ntrip[*port] = ntrip;
        }
        const TSourceKind kind = ParseSourceName(QString::fromStdString(*port)).Kind;
        if (options.Cycles && !SourceCanSend(kind)) throw EUsageError(*port + ": " + CannotSendMessage);
        CheckLimitsOf(options, options.LimitsOf(*port), kind != TSourceKind::File, !ntrip.empty());
    }
    return commandLine;
}
