// The checker's command line and what it asks for.
#pragma once

#include "check/CheckLimits.h"
#include "check/ReceiverCheck.h"

#include <cstdint>
#include <map>
#include <optional>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

struct TCheckOptions {
    std::vector<std::string> Ports;
    std::optional<double> DurationSeconds; // none: until every verdict is settled
    double SettleSeconds = 30;             // without a duration: listening after the first fix
    double SilenceSeconds = 5;             // a receiver silent this long has gone
    double WaitSeconds = 0;                // a port not there yet is tried again every second this long
    std::uint32_t Baud = 9600;
    std::optional<TReference> Reference;
    std::optional<TCyclePlan> Cycles; // with --restart: each receiver restarted in cycles, its port opened to send
    TLimits Limits;                   // of each receiver without a table of its own in the file
    std::map<std::string, TLimits> ReceiverLimits; // by port as the command line names it
    // By port, the caster's mountpoint of each receiver sent corrections (ntrip://…, password and all).
    std::map<std::string, std::string> Ntrip;
    QString JsonPath, JunitPath, JsonlPath; // JsonlPath "-": standard output
    QString RecordDir;
    bool RecordFailedOnly = false;

    const TLimits& LimitsOf(const std::string& port) const;
    // The receiver's caster, empty for one sent no corrections.
    std::string NtripOf(const std::string& port) const;
};

// What the command line asks for: a run, or only a text to print (--help, --version).
struct TCommandLine {
    TCheckOptions Options;
    QString Printed;
};

// arguments as QCoreApplication gives them, the program's name first. Reads the thresholds file it names.
// Raises EUsageError for anything wrong, saying what: an unknown option, a value out of range, a source name
// that names no source (tcp://HOST:PORT without its port, http://…), a capture that cannot be read.
TCommandLine ReadCheckCommandLine(const QStringList& arguments);

// "LAT,LON" or "LAT,LON,ALT" in degrees and metres.
TReference ParseReference(std::string_view text);
