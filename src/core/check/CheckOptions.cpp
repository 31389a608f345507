#include "CheckOptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

const char* const CheckUsage = R"(Usage: gpstest-check [options] PORT...

Listens to each receiver at once, read-only, and judges it against the thresholds: time to first fix
from the port's opening, fix availability, satellites used (median), mean SNR of the four strongest
satellites, HDOP (median), CEP50/CEP95 about the mean or the reference, rejected sentences, bytes per
second and talkers. Exit status: 0 when every receiver passes, 1 when any fails, 2 for usage errors.

PORT is any port name the monitor takes: COM1, ttyUSB0, /dev/ttyACM0 ...

Options:
  --duration S          listen S seconds (default: until every verdict is settled)
  --settle S            without --duration, listen S seconds after a receiver's first fix (default 30)
  --silence S           a receiver silent for S seconds has gone and fails (default 5)
  --baud RATE           serial line speed (default 9600)
  --reference LAT,LON[,ALT]  judge accuracy about this point (degrees, metres) instead of the mean
  --thresholds FILE     read thresholds from FILE: key = value lines (INI or TOML), keys as below
  --json FILE           write the results as JSON
  --junit FILE          write JUnit XML, one test case per receiver and threshold
  --help, --version

Thresholds (a number, or off to drop one; the command line overrides the file):
  --max-ttff S          time to first fix (default 60)
  --min-availability P  share of seconds with a fix, percent (default 90)
  --min-sats N          satellites used, median
  --min-snr4 DB         mean SNR of the four strongest satellites, dB-Hz
  --max-hdop X          HDOP, median
  --max-cep50 M         metres
  --max-cep95 M         metres
  --max-mean-error M    metres from the mean position to the reference (needs --reference)
  --max-rejected P      sentences rejected for bad checksums or layouts, percent (default 1)
  --min-rate B          bytes per second
  --talkers LIST        talkers that must be seen, e.g. GP,GL
)";

namespace {

double Number(const std::string& option, const std::string& value, double least) {
    const std::optional<double> number = ParseDecimal(value);
    if (!number || *number < least)
        throw EUsageError(option + " needs a number" + (least > 0 ? " above 0" : "") + ", not \"" + value + "\"");
    return *number;
}

// An option and its value: "--key=value", or "--key" and the next argument.
struct TArgument {
    std::string Key, Value;
};

} // namespace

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
    if (parts.size() == 3) reference.Altitude = parts[2];
    return reference;
}

TCheckOptions ParseCheckOptions(std::span<const std::string> arguments,
                                const std::function<std::string(const std::string& path)>& readFile) {
    TCheckOptions options;
    std::vector<TArgument> limits;
    std::optional<std::string> thresholdsFile;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--help" || argument == "--version") {
            (argument == "--help" ? options.Help : options.Version) = true;
            continue;
        }
        if (argument.rfind("--", 0) != 0 || argument == "--") {
            if (argument != "--") options.Ports.push_back(argument);
            continue;
        }
        TArgument option{argument, {}};
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            option = {argument.substr(0, equals), argument.substr(equals + 1)};
        } else {
            if (index + 1 >= arguments.size()) throw EUsageError(argument + " needs a value");
            option.Value = arguments[++index];
        }
        const std::string& key = option.Key;
        const std::string& value = option.Value;
        if (key == "--duration")
            options.DurationSeconds = Number(key, value, std::numeric_limits<double>::min());
        else if (key == "--settle")
            options.SettleSeconds = Number(key, value, 0);
        else if (key == "--silence")
            options.SilenceSeconds = Number(key, value, std::numeric_limits<double>::min());
        else if (key == "--baud")
            options.Baud = static_cast<std::uint32_t>(Number(key, value, 1));
        else if (key == "--reference")
            options.Reference = ParseReference(value);
        else if (key == "--thresholds")
            thresholdsFile = value;
        else if (key == "--json")
            options.JsonPath = value;
        else if (key == "--junit")
            options.JunitPath = value;
        else if (key == "--talkers" || FindLimitRow(key.substr(2)))
            limits.push_back({key.substr(2), value});
        else
            throw EUsageError("unknown option " + key);
    }
    if (options.Help || options.Version) return options;
    if (thresholdsFile) ReadLimitsFile(readFile(*thresholdsFile), *thresholdsFile, options.Limits);
    for (const TArgument& limit : limits)
        options.Limits.Set(limit.Key, limit.Value);

    if (options.Ports.empty()) throw EUsageError("no port given");
    for (auto port = options.Ports.begin(); port != options.Ports.end(); ++port)
        if (std::find(port + 1, options.Ports.end(), *port) != options.Ports.end())
            throw EUsageError(*port + " is given twice");
    if (options.Limits[TMeasure::MeanError] && !options.Reference)
        throw EUsageError("max-mean-error needs --reference");
    if (!options.Limits[TMeasure::Ttff] && !options.DurationSeconds)
        throw EUsageError("without max-ttff, --duration is needed to end the run");
    return options;
}
