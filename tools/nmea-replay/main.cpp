// nmea-replay: a GPS receiver on a pseudo-terminal, for trying the monitor without a receiver at hand.
#include "Capture.h"
#include "Corrections.h"
#include "Nmea.h"
#include "ReceiverLine.h"
#include "Restarts.h"
#include "Simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const char* const Usage = R"(Usage: nmea-replay [options] [CAPTURE]

Creates a pseudo-terminal and prints the path of its serial side as the first line of output, and
"seed N" as the second; open that path (or the --link) as the receiver's serial port. Runs until SIGINT
or SIGTERM.

With CAPTURE, a file of NMEA sentences recorded from a receiver, replays it in a loop, one burst
per time of fix each second. Without it, simulates a receiver at a fixed position: GGA, GSA, RMC
and three GSV sentences each second, with a few metres of position noise and 9 to 12 satellites.

The simulated receiver answers the restart commands of every receiver family the monitor knows
(MediaTek, Airoha, CASIC, SiRF, u-blox), or of one: it loses its fix and its satellites and has
them again after the restart's time to first fix, within 5 % of the time set.

It answers RTCM 3 corrections sent to it too (each frame's CRC-24Q checked): with corrections its
fix is DGPS (GGA quality 2) at once, RTK float (5, decimetres of noise) after --rtk-float seconds
and RTK fixed (4, a centimetre) after --rtk-fixed seconds of corrections without a gap longer than
--rtk-timeout, counted from the later of its fix and the first correction; its GGA then gives the
age of the corrections and the base's station number. Once corrections have stopped for
--rtk-timeout seconds it is back to a single fix (1). A replayed capture ignores restart commands
and corrections.

Options:
  --link PATH     also make PATH a symbolic link to the serial side (removed at the end)
  --speed N       send N bursts a second instead of one (N may be fractional, above 0), the simulated time
                  running N times as fast: a second of it a burst
  --rate HZ       simulate a receiver of HZ fixes a second: HZ bursts a second, their times of fix 1/HZ s
                  apart (in place of --speed)
  --baud RATE     pace the bytes as a serial line of RATE baud does (default 9600; 0: no pacing)
  --lat DEG       simulated latitude in degrees, negative south (default 22.5431)
  --lon DEG       simulated longitude in degrees, negative west (default 113.9394)
  --alt M         simulated altitude in metres (default 45)
  --seed N        seed of the simulation's randomness, to repeat a run (default: a fresh one each run)
  --fix-delay S   simulate a receiver still searching for S seconds: no fix, no position (default 0)
  --noise M       simulated position noise, metres per horizontal axis (default 2.5)
  --snr-offset DB add DB (may be negative) to every simulated satellite's signal (default 0)
  --bad-checksums RATE  spoil the checksum of this share (0-1) of the sentences (default 0)
  --drop-fix SHARE  lose the fix for this share (0-1, in twentieths) of the epochs: of every 20 bursts, the last
                  SHARE x 20 report no fix, their satellites still in view (default 0)
  --jitter S      send each burst up to S seconds late (at random, below the time between bursts), as a
                  receiver's busy processor and a USB adapter's buffering do (default 0)
  --bursts N      send N bursts, then stay silent with the line open until stopped
  --delay S       wait S seconds before the first burst, so a reader can open the line first (default 0)
  --family NAME   answer only the restart commands of this family (mediatek, airoha, casic, sirf, ublox), and
                  name the receiver as its receivers do, at start and after each restart
  --cold-ttff S   seconds to the first fix after a cold (or factory) restart command (default 30)
  --warm-ttff S   seconds to the first fix after a warm restart command (default 25)
  --hot-ttff S    seconds to the first fix after a hot restart command (default 2)
  --rtk-float S   seconds of corrections to RTK float (default 10)
  --rtk-fixed S   seconds of corrections to RTK fixed, at least --rtk-float (default 30)
  --rtk-timeout S seconds without corrections before the fix is back to a single one (default 10)
  --help          show this text
)";

struct Options {
    std::optional<std::string> capture;
    std::optional<std::string> link;
    double speed = 1.0;
    double rate = 0; // fixes a second of the simulated receiver's own clock; 0: one a burst, whatever the speed
    unsigned baud = 9600;
    SimulatedSite site;
    SimulatedFaults faults;
    double fixDelay = 0;
    double badChecksums = 0;
    double jitter = 0; // seconds a burst may go late
    long bursts = -1;  // -1: no end
    double delay = 0;
    const TReceiverFamily* family = nullptr; // none: every family's restarts are answered
    RestartTimes restartTimes;
    RtkTimes rtkTimes;
    // Never the same for two started at once, as a seed from the time of day would be.
    unsigned seed = std::random_device()();
};

double Number(const char* option, const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0')
        throw std::invalid_argument(std::string(option) + " needs a number, not \"" + text + "\"");
    return value;
}

const TReceiverFamily* Family(const std::string& name) {
    if (const TReceiverFamily* family = FindFamily(name)) return family;
    std::string names;
    for (const TReceiverFamily& family : ReceiverFamilies())
        names += (names.empty() ? "" : ", ") + std::string(family.Name);
    throw std::invalid_argument("--family takes one of " + names + ", not \"" + name + "\"");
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
        else if (argument == "--rate")
            options.rate = Number("--rate", value);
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
        else if (argument == "--fix-delay")
            options.fixDelay = Number("--fix-delay", value);
        else if (argument == "--noise")
            options.faults.noise = Number("--noise", value);
        else if (argument == "--snr-offset")
            options.faults.snrOffset = Number("--snr-offset", value);
        else if (argument == "--bad-checksums")
            options.badChecksums = Number("--bad-checksums", value);
        else if (argument == "--drop-fix")
            options.faults.dropFixShare = Number("--drop-fix", value);
        else if (argument == "--jitter")
            options.jitter = Number("--jitter", value);
        else if (argument == "--delay")
            options.delay = Number("--delay", value);
        else if (argument == "--bursts")
            options.bursts = static_cast<long>(Number("--bursts", value));
        else if (argument == "--family")
            options.family = Family(value);
        else if (argument == "--cold-ttff")
            options.restartTimes.cold = Number("--cold-ttff", value);
        else if (argument == "--warm-ttff")
            options.restartTimes.warm = Number("--warm-ttff", value);
        else if (argument == "--hot-ttff")
            options.restartTimes.hot = Number("--hot-ttff", value);
        else if (argument == "--rtk-float")
            options.rtkTimes.toFloat = Number("--rtk-float", value);
        else if (argument == "--rtk-fixed")
            options.rtkTimes.toFixed = Number("--rtk-fixed", value);
        else if (argument == "--rtk-timeout")
            options.rtkTimes.timeout = Number("--rtk-timeout", value);
        else
            throw std::invalid_argument("unknown option " + argument);
    }
    if (options.rate != 0) {
        if (!(options.rate > 0 && options.rate <= 100)) throw std::invalid_argument("--rate must lie above 0, to 100");
        options.speed = options.rate;
    }
    if (!(options.speed > 0)) throw std::invalid_argument("--speed must be above 0");
    if (options.fixDelay < 0 || options.faults.noise < 0 || options.bursts < -1 || options.delay < 0)
        throw std::invalid_argument("--fix-delay, --noise, --bursts and --delay cannot be negative");
    const RestartTimes& times = options.restartTimes;
    if (!(times.cold >= 0 && times.warm >= 0 && times.hot >= 0))
        throw std::invalid_argument("--cold-ttff, --warm-ttff and --hot-ttff cannot be negative");
    const RtkTimes& rtk = options.rtkTimes;
    if (!(rtk.toFloat >= 0 && rtk.toFixed >= rtk.toFloat && rtk.timeout > 0))
        throw std::invalid_argument(
            "--rtk-fixed must be at least --rtk-float, neither negative, and --rtk-timeout above 0");
    if (!(options.badChecksums >= 0 && options.badChecksums <= 1))
        throw std::invalid_argument("--bad-checksums must lie between 0 and 1");
    if (!(options.faults.dropFixShare >= 0 && options.faults.dropFixShare <= 1))
        throw std::invalid_argument("--drop-fix must lie between 0 and 1");
    if (!(options.jitter >= 0 && options.jitter * options.speed < 1))
        throw std::invalid_argument("--jitter must lie between 0 and the time between bursts");
    // The fix comes with the first burst sent after the delay.
    options.faults.burstsWithoutFix = std::lround(std::ceil(options.fixDelay * options.speed));
    return options;
}

// Replaces an earlier link of ours, never a file.
void MakeLink(const std::string& link, const std::string& target) {
    struct stat existing {};
    if (::lstat(link.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) ::unlink(link.c_str());
    if (::symlink(target.c_str(), link.c_str()) != 0) throw std::runtime_error("cannot make the link " + link);
}

struct Sent {
    long bursts = 0, sentences = 0, bytes = 0;
};

timespec Now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

// Waits for the next burst's time and lateSeconds more, answering what the line hears meanwhile, which may move that
// time.
template <class Hear> bool WaitForBurst(ReceiverLine& line, BurstSchedule& schedule, double lateSeconds, Hear& hear) {
    while (line.WaitUntil(Later(schedule.Due(), lateSeconds))) {
        const Heard heard = line.TakeHeard();
        if (heard.bytes.empty()) return true;
        hear(heard, schedule);
    }
    return false;
}

// Sends one burst per period until stopped or, with --bursts, until that many are sent; then waits to be
// stopped. nextBurst(k) gives the k-th burst; hear(heard, schedule) answers what the reader sent.
template <class NextBurst, class Hear>
Sent Run(ReceiverLine& line, const Options& options, NextBurst nextBurst, Hear hear) {
    std::mt19937 spoiler(options.seed), jitter(options.seed + 1);
    std::uniform_real_distribution<double> late(0, options.jitter);
    Sent sent;
    const timespec start = Now();
    BurstSchedule schedule(Later(start, options.delay), options.speed);
    for (long burst = 0; !StopRequested() && burst != options.bursts; ++burst, schedule.Sent()) {
        if (!WaitForBurst(line, schedule, options.jitter > 0 ? late(jitter) : 0, hear)) return sent;
        std::string bytes = nextBurst(burst);
        if (options.badChecksums > 0) bytes = nmea::SpoilChecksums(bytes, options.badChecksums, spoiler);
        if (!line.Send(bytes, options.baud)) return sent;
        ++sent.bursts;
        sent.sentences += static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
        sent.bytes += static_cast<long>(bytes.size());
    }
    while (line.WaitUntil(Later(start, 1e9)))
        line.TakeHeard();
    return sent;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = Parse(argc, argv);
        InstallStopHandlers();
        ReceiverLine line;
        std::printf("%s\nseed %u\n", line.SerialPath().c_str(), options.seed);
        std::fflush(stdout);
        if (options.link) MakeLink(*options.link, line.SerialPath());
        Sent sent;
        if (options.capture) {
            const std::vector<std::string> bursts = LoadBursts(*options.capture);
            if (bursts.empty()) throw std::runtime_error(*options.capture + " holds no sentences");
            sent = Run(
                line, options, [&](long burst) { return bursts[static_cast<std::size_t>(burst) % bursts.size()]; },
                [](const Heard&, BurstSchedule&) {});
        } else {
            Simulator simulator(options.site, options.seed, options.faults);
            RestartAnswers answers(options.family, options.restartTimes, options.seed);
            CorrectionAnswers corrections(options.rtkTimes);
            bool introduce = true; // a receiver names itself when it starts, and again after a restart
            const std::int64_t firstFixMs = std::int64_t{std::time(nullptr)} * 1000;
            const double stepMs = options.rate > 0 ? 1000 / options.rate : 1000;
            sent = Run(
                line, options,
                [&](long burst) {
                    const timespec now = Now();
                    return (std::exchange(introduce, false) ? answers.Banner() : std::string()) +
                           simulator.NextBurst(firstFixMs + std::llround(static_cast<double>(burst) * stepMs),
                                               [&](bool hasFix) { return corrections.At(now, hasFix); });
                },
                [&](const Heard& heard, BurstSchedule& schedule) {
                    corrections.Hear(heard.bytes, heard.at);
                    const std::optional<double> seconds = answers.Hear(heard.bytes);
                    if (!seconds) return;
                    simulator.Restart(schedule.Restart(heard.at, *seconds));
                    introduce = true;
                });
        }
        std::printf("sent %ld bursts, %ld sentences, %ld bytes\n", sent.bursts, sent.sentences, sent.bytes);
        if (options.link) ::unlink(options.link->c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "nmea-replay: %s\n", error.what());
        return 1;
    }
}
