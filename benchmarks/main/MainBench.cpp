// What one receiver burst costs the main window (decode, model, labels, views, sky plot repaint) offscreen,
// and the program's time from start to its first painted window and its peak memory.
#include "main/Main.h"
#include "PaintBox.h"
#include "status/ChunkText.h"
#include "views/PositionStats.h"

#include "Nmea.h"
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <pty.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// One second of a receiver: GGA, GSA, RMC and three GSV sentences, 12 satellites. Two seconds in turn, so
// the position, altitude and time labels change with every burst as they do on a live line.
const std::string Bursts[2] = {"$GPGGA,063240.000,2232.5857,N,11356.3650,E,1,08,0.94,47.1,M,-2.3,M,,*4F\r\n"
                               "$GPGSA,A,3,02,05,08,10,18,26,04,01,,,,,1.62,0.94,1.32*0C\r\n"
                               "$GPRMC,063240.000,A,2232.5857,N,11356.3650,E,0.12,187.40,151226,,,A*6A\r\n"
                               "$GPGSV,3,1,12,02,72,031,28,05,48,163,40,08,41,274,50,10,33,052,47*7A\r\n"
                               "$GPGSV,3,2,12,18,27,321,35,26,19,223,39,04,12,094,21,01,08,147,17*70\r\n"
                               "$GPGSV,3,3,12,29,05,301,,16,03,020,,31,60,110,33,12,22,200,19*79\r\n",
                               "$GPGGA,063241.000,2232.5861,N,11356.3644,E,1,08,0.94,48.6,M,-2.3,M,,*40\r\n"
                               "$GPGSA,A,3,02,05,08,10,18,26,04,01,,,,,1.62,0.94,1.32*0C\r\n"
                               "$GPRMC,063241.000,A,2232.5861,N,11356.3644,E,0.10,187.20,151226,,,A*6C\r\n"
                               "$GPGSV,3,1,12,02,72,031,29,05,48,163,41,08,41,274,50,10,33,052,46*7A\r\n"
                               "$GPGSV,3,2,12,18,27,321,35,26,19,223,38,04,12,094,22,01,08,147,17*72\r\n"
                               "$GPGSV,3,3,12,29,05,301,,16,03,020,,31,60,110,34,12,22,200,19*7E\r\n"};
const std::string& Burst = Bursts[0];

// A pseudo-terminal whose serial side stays open, so the device lives while the program opens it.
struct Line {
    int receiver = -1, serial = -1;
    std::string path;
    Line() {
        char name[128];
        if (openpty(&receiver, &serial, name, nullptr, nullptr) != 0) std::abort();
        path = name;
    }
    ~Line() {
        close(receiver);
        close(serial);
    }
};

// The main window on a fresh line, shown offscreen and exposed, so repaints really paint.
struct ShownMain {
    Line line;
    TfrmMain frm{TPortChoice{QString::fromStdString(line.path), {}}};
    ShownMain() {
        frm.show();
        while (!frm.windowHandle() || !frm.windowHandle()->isExposed())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void Receive(const std::string& burst = Burst) {
        emit frm.Comm1.OnReceiveData(&frm.Comm1, burst.data(), quint16(burst.size()));
    }
};

void BM_ReceiveBurst(benchmark::State& state) {
    ShownMain main;
    for (auto _ : state)
        main.Receive();
    state.SetBytesProcessed(state.iterations() * std::int64_t(Burst.size()));
}
BENCHMARK(BM_ReceiveBurst)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

using nmea::Sentence;

// One second of a multi-constellation receiver talking GN: 42 satellites in view of four systems, 16 of them used,
// in 18 sentences and about 1.4 kB. The time of fix moves on with every second, so each burst is a new fix.
std::string GnssBurst(int second) {
    char time[16];
    std::snprintf(time, sizeof time, "0632%02d.00", second % 60);
    const std::string north = second % 2 ? "2232.5857" : "2232.5861";
    std::string burst =
        Sentence("GNGGA," + std::string(time) + "," + north + ",N,11356.3650,E,1,16,0.62,47.1,M,-2.3,M,,") +
        Sentence("GNRMC," + std::string(time) + ",A," + north + ",N,11356.3650,E,0.12,,151226,,,A,V");
    const struct {
        const char* Talker;
        int First, Count;
        char SystemId;
    } systems[] = {{"GP", 1, 12, '1'}, {"GL", 65, 10, '2'}, {"GA", 1, 10, '3'}, {"GB", 1, 10, '4'}};
    for (const auto& system : systems) {
        std::string body = "GNGSA,A,3";
        for (int place = 0; place < 12; ++place)
            body += place < 4 ? ',' + std::to_string(system.First + place) : std::string(",");
        burst += Sentence(body + ",1.05,0.62,0.85," + system.SystemId);
    }
    for (const auto& system : systems) {
        const int messages = (system.Count + 3) / 4;
        for (int message = 1; message <= messages; ++message) {
            std::string body = std::string(system.Talker) + "GSV," + std::to_string(messages) + "," +
                               std::to_string(message) + "," + std::to_string(system.Count);
            for (int sat = (message - 1) * 4; sat < std::min(message * 4, system.Count); ++sat)
                body += ',' + std::to_string(system.First + sat) + ',' + std::to_string(10 + sat * 6) + ',' +
                        std::to_string(sat * 33 % 360) + ',' + std::to_string(18 + sat * 3);
            burst += Sentence(body);
        }
    }
    return burst;
}

// The window's clock moves on a second with every burst, as at 1 Hz: the census's window holds ten bursts and its
// figures hold still, as they do on a real line.
void BM_ReceiveGnssBurst(benchmark::State& state) {
    ShownMain main;
    std::int64_t second = 0;
    main.frm.Clock = [&second] { return second * 1000; };
    const std::string bursts[2] = {GnssBurst(0), GnssBurst(1)};
    // An hour of fixes first: the accuracy figures then cover as many fixes as they ever keep.
    while (second < std::int64_t(TPositionStats::KeptSamples))
        main.Receive(bursts[second++ % 2]);
    for (auto _ : state)
        main.Receive(bursts[second++ % 2]);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bursts[0].size()));
    state.counters["bytes"] = double(bursts[0].size());
    state.counters["satellites"] = double(main.frm.Receiver.Satellites().size());
}
BENCHMARK(BM_ReceiveGnssBurst)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The shares of one burst: the decoder alone, and each box's repaint.
void BM_DecodeBurst(benchmark::State& state) {
    TGpsData data{};
    for (auto _ : state) {
        ForEachChunkText(Burst, [&](std::string_view text) { ParseGpsData(text, data); });
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_DecodeBurst)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_Repaint(benchmark::State& state, const char* box) {
    ShownMain main;
    main.Receive();
    auto* paintBox = main.frm.findChild<TPaintBox*>(QString::fromLatin1(box));
    for (auto _ : state)
        paintBox->repaint();
}
BENCHMARK_CAPTURE(BM_Repaint, sky_plot, "pbxSat")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Repaint, panel, "PaintBox1")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Repaint, compass, "PaintBox2")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Starts gpstest on a fresh line; returns its stdout and the moment it was started.
struct Started {
    pid_t pid;
    int out;
    std::chrono::steady_clock::time_point at;
};

Started Start(const std::vector<std::string>& arguments, const char* executable = GPSTEST_EXECUTABLE) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv{const_cast<char*>(executable)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    Started started{0, pipeEnds[0], std::chrono::steady_clock::now()};
    if (posix_spawn(&started.pid, executable, &actions, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    return started;
}

struct Finished {
    double peakMb, cpuMs;
};

// Waits for the program to end: its peak resident size and the processor time it took.
Finished Finish(const Started& started) {
    close(started.out);
    int status = 0;
    rusage usage{};
    wait4(started.pid, &status, 0, &usage);
    const auto ms = [](timeval t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return {double(usage.ru_maxrss) / 1024.0, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

// One start of a program to its first painted window (or, bare, to its end after --version): wall time, and the
// processor time and peak memory of the whole run; none when it did not report its first paint.
std::optional<std::pair<double, Finished>> TimeStart(const char* executable, bool bare) {
    Line line;
    const Started started =
        bare ? Start({"--version"}, executable) : Start({"--port", line.path, "--exit-when-painted"}, executable);
    const auto elapsedMs = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started.at).count();
    };
    double ms = 0;
    if (!bare) {
        char reply[16] = {};
        if (read(started.out, reply, sizeof reply - 1) <= 0 || std::strncmp(reply, "painted", 7) != 0) {
            Finish(started);
            return std::nullopt;
        }
        ms = elapsedMs();
    }
    const Finished finished = Finish(started);
    return std::pair{bare ? elapsedMs() : ms, finished};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Start-up to the first painted window beside a bare start of the same program, and beside the first paint of an
// earlier build when GPSTEST_REFERENCE names its executable. The kinds of start take turns in a shuffled order:
// run in blocks, each kind met the machine in a different state, and the differences that showed were the order's.
void BM_StartUp(benchmark::State& state) {
    constexpr int StartsEach = 40;
    struct TKind {
        const char* Executable;
        bool Bare;
        std::vector<double> Ms, CpuMs;
        double PeakMb = 0;
    };
    std::vector<TKind> kinds{{GPSTEST_EXECUTABLE, false, {}, {}}, {GPSTEST_EXECUTABLE, true, {}, {}}};
    if (const char* reference = std::getenv("GPSTEST_REFERENCE")) kinds.push_back({reference, false, {}, {}});
    std::vector<std::size_t> order;
    for (std::size_t kind = 0; kind < kinds.size(); ++kind)
        order.insert(order.end(), StartsEach, kind);
    std::shuffle(order.begin(), order.end(), std::mt19937(std::random_device{}()));
    for (auto _ : state) {
        for (const std::size_t k : order) {
            TKind& kind = kinds[k];
            const auto timed = TimeStart(kind.Executable, kind.Bare);
            if (!timed) return state.SkipWithError("gpstest did not report its first paint");
            kind.Ms.push_back(timed->first);
            kind.CpuMs.push_back(timed->second.cpuMs);
            kind.PeakMb = std::max(kind.PeakMb, timed->second.peakMb);
        }
        state.SetIterationTime(Median(kinds[0].Ms) / 1000);
    }
    state.counters["first_paint_ms"] = Median(kinds[0].Ms);
    state.counters["first_paint_cpu_ms"] = Median(kinds[0].CpuMs);
    state.counters["VmHWM_MB"] = kinds[0].PeakMb;
    state.counters["bare_ms"] = Median(kinds[1].Ms);
    state.counters["starts_each"] = StartsEach;
    if (kinds.size() > 2) state.counters["reference_first_paint_ms"] = Median(kinds[2].Ms);
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Peak memory of a run that receives 30 bursts, 150 ms apart so each is a chunk of its own, and is then ended.
void BM_PeakMemoryWhileReceiving(benchmark::State& state) {
    double peakMb = 0;
    for (auto _ : state) {
        Line line;
        const Started started = Start({"--port", line.path});
        for (int burst = 0; burst < 30; ++burst) {
            if (write(line.receiver, Bursts[burst % 2].data(), Bursts[burst % 2].size()) < 0) break;
            usleep(150000);
        }
        kill(started.pid, SIGTERM);
        peakMb = std::max(peakMb, Finish(started).peakMb);
    }
    state.counters["VmHWM_MB"] = peakMb;
}
BENCHMARK(BM_PeakMemoryWhileReceiving)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
