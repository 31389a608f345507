// nmea-replay: a GPS receiver on a pseudo-terminal, for trying the monitor without a receiver at hand.
#include "Capture.h"
#include "ReceiverLine.h"
#include "Simulator.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const Usage = R"(Usage: nmea-replay [options] [CAPTURE]

Creates a pseudo-terminal and prints the path of its serial side as the first line of output;
open that path (or the --link) as the receiver's serial port. Runs until SIGINT or SIGTERM.

With CAPTURE, a file of NMEA sentences recorded from a receiver, replays it in a loop, one burst
per time of fix each second. Without it, simulates a receiver at a fixed position: GGA, GSA, RMC
and three GSV sentences each second, with a few metres of position noise and 9 to 12 satellites.

Options:
  --link PATH     also make PATH a symbolic link to the serial side (removed at the end)
  --speed N       send N bursts a second instead of one (N may be fractional, above 0)
  --baud RATE     pace the bytes as a serial line of RATE baud does (default 9600; 0: no pacing)
  --lat DEG       simulated latitude in degrees, negative south (default 22.5431)
  --lon DEG       simulated longitude in degrees, negative west (default 113.9394)
  --alt M         simulated altitude in metres (default 45)
  --seed N        seed of the simulation's randomness (default: the time)
  --help          show this text
)";

struct Options {
    std::optional<std::string> capture;
    std::optional<std::string> link;
    double speed = 1.0;
    unsigned baud = 9600;
    SimulatedSite site;
    unsigned seed = static_cast<unsigned>(std::time(nullptr));
};

double Number(const char* option, const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0')
        throw std::invalid_argument(std::string(option) + " needs a number, not \"" + text + "\"");
    return value;
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--help") {
            std::fputs(Usage, stdout);
            std::exit(0);
        }
        if (argument.rfind("--", 0) != 0) {
            options.capture = argument;
            continue;
        }
        if (index + 1 >= argc) throw std::invalid_argument(argument + " needs a value");
        const char* value = argv[++index];
        if (argument == "--link")
            options.link = value;
        else if (argument == "--speed")
            options.speed = Number("--speed", value);
        else if (argument == "--baud")
            options.baud = static_cast<unsigned>(Number("--baud", value));
        else if (argument == "--lat")
            options.site.latitude = Number("--lat", value);
        else if (argument == "--lon")
            options.site.longitude = Number("--lon", value);
        else if (argument == "--alt")
            options.site.altitude = Number("--alt", value);
        else if (argument == "--seed")
            options.seed = static_cast<unsigned>(Number("--seed", value));
        else
            throw std::invalid_argument("unknown option " + argument);
    }
    if (!(options.speed > 0)) throw std::invalid_argument("--speed must be above 0");
    return options;
}

// Replaces an earlier link of ours, never a file.
void MakeLink(const std::string& link, const std::string& target) {
    struct stat existing {};
    if (::lstat(link.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) ::unlink(link.c_str());
    if (::symlink(target.c_str(), link.c_str()) != 0) throw std::runtime_error("cannot make the link " + link);
}

// Sends one burst per period until stopped; nextBurst(k) gives the k-th burst.
template <class NextBurst> void Run(ReceiverLine& line, const Options& options, NextBurst nextBurst) {
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (long burst = 0; !StopRequested(); ++burst) {
        if (!SleepUntil(Later(start, burst / options.speed))) return;
        if (!line.Send(nextBurst(burst), options.baud)) return;
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = Parse(argc, argv);
        InstallStopHandlers();
        ReceiverLine line;
        std::printf("%s\n", line.SerialPath().c_str());
        std::fflush(stdout);
        if (options.link) MakeLink(*options.link, line.SerialPath());
        if (options.capture) {
            const std::vector<std::string> bursts = LoadBursts(*options.capture);
            if (bursts.empty()) throw std::runtime_error(*options.capture + " holds no sentences");
            Run(line, options, [&](long burst) { return bursts[static_cast<std::size_t>(burst) % bursts.size()]; });
        } else {
            Simulator simulator(options.site, options.seed);
            const std::time_t firstFix = std::time(nullptr);
            Run(line, options, [&](long burst) { return simulator.NextBurst(firstFix + burst); });
        }
        if (options.link) ::unlink(options.link->c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "nmea-replay: %s\n", error.what());
        return 1;
    }
}
