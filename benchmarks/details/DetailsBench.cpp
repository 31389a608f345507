// What the receiver window costs: its refresh per chunk with 40 satellites in view, with the history page or the
// raw console in front, the main window's cost per burst with the window never opened, open, and closed again, and
// its memory after an hour of 10 Hz data, with the console filled or not.
#include "details/Details.h"
#include "details/DetailsConsole.h"
#include "main/Main.h"
#include "ProcessGauges.h"
#include "PseudoTerminal.h"

#include "Nmea.h"
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <QApplication>
#include <QTabWidget>
#include <QWindow>
#include <string>
#include <vector>

namespace {

using nmea::Sentence;

// One epoch of a four-constellation receiver: 40 satellites in view (10 each of GPS, GLONASS, Galileo and
// BeiDou), 24 used, each system's GSV group in three messages, with the fix, DOPs and GST of that epoch. The
// satellites move and the signals change from epoch to epoch as they do on a live line.
std::string Epoch(int epoch) {
    const int tenths = epoch % 864000;
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d.%d0", tenths / 36000, tenths / 600 % 60, tenths / 10 % 60,
                  tenths % 10);
    const double wobble = std::sin(epoch * 0.37) * 0.00002;
    char position[96];
    std::snprintf(position, sizeof position, "%.5f,N,%.5f,E", 2232.58570 + wobble, 11356.36500 - wobble);
    std::string burst = Sentence(std::string("GNRMC,") + time + ",A," + position + ",0.12,187.4,151226,,,A,V");
    burst += Sentence(std::string("GNGGA,") + time + "," + position + ",1,24,0.62,47.1,M,-2.3,M,,");
    const struct {
        const char* talker;
        int first, systemId;
    } systems[] = {{"GP", 1, 1}, {"GL", 65, 2}, {"GA", 1, 3}, {"GB", 1, 4}};
    for (const auto& system : systems) {
        std::string used;
        for (int sat = 0; sat < 12; ++sat)
            used += sat < 6 ? "," + std::to_string(system.first + sat * 2) : ",";
        burst += Sentence("GNGSA,A,3" + used + ",1.05,0.62,0.85," + std::to_string(system.systemId));
        for (int message = 0; message < 3; ++message) {
            std::string body = std::string(system.talker) + "GSV,3," + std::to_string(message + 1) + ",10";
            for (int sat = message * 4; sat < std::min(10, message * 4 + 4); ++sat) {
                const int elevation = 5 + (sat * 17 + epoch / 600) % 85;
                const int azimuth = (sat * 36 + system.first * 7 + epoch / 100) % 360;
                const int snr = 20 + (sat * 7 + epoch) % 30;
                body += "," + std::to_string(system.first + sat) + "," + std::to_string(elevation) + "," +
                        std::to_string(azimuth) + "," + std::to_string(snr);
            }
            burst += Sentence(body + ",1");
        }
    }
    burst += Sentence(std::string("GNGST,") + time + ",1.2,2.5,2.4,126,0.98,1.0,3.1");
    return burst;
}

void WaitExposed(QWidget& window) {
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The window's own work per chunk, the model already fed: sample and refresh every view, and with paint:1 the
// event loop's painting of them all.
void BM_DetailsPerChunk(benchmark::State& state) {
    const bool paint = state.range(0) != 0;
    TReceiver receiver;
    std::int64_t nowMs = 0;
    TfrmDetails details(receiver, nullptr, [&] { return nowMs; });
    WaitExposed(details);
    int epoch = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nowMs += 100;
        receiver.Feed(Epoch(epoch++), nowMs);
        state.ResumeTiming();
        details.ReceiverChanged();
        if (paint) QCoreApplication::processEvents();
    }
    state.counters["satellites"] = static_cast<double>(receiver.Satellites().size());
}
BENCHMARK(BM_DetailsPerChunk)
    ->ArgName("paint")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One view's paint (or the whole window's, frame and splitters included), the window refreshed from a
// 40-satellite epoch: where the window's time goes.
void BM_ViewPaint(benchmark::State& state, const char* view) {
    TReceiver receiver;
    std::int64_t nowMs = 100;
    TfrmDetails details(receiver, nullptr, [&] { return nowMs; });
    WaitExposed(details);
    receiver.Feed(Epoch(0), nowMs);
    details.ReceiverChanged();
    QWidget* widget = *view ? details.findChild<QWidget*>(QString::fromLatin1(view)) : &details;
    for (auto _ : state)
        widget->repaint();
}
BENCHMARK_CAPTURE(BM_ViewPaint, sky, "sky")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewPaint, signal_map, "signalMap")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewPaint, fix, "fix")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewPaint, bars, "bars")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewPaint, table, "tblSatellites")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewPaint, charts, "charts")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewPaint, whole_window, "")->Unit(benchmark::kMicrosecond);

// The model fed as the main window feeds it, each sentence passed on to the window's console when it shows.
TFeedCallbacks ConsoleFeed(TfrmDetails& details) {
    return {.OnFix = {}, .OnSentence = [&details](std::string_view sentence, std::optional<TRejection> rejected) {
                details.SentenceReceived(sentence, rejected);
            }};
}

// The page below the views that is in front: the history charts, or the raw console.
void ShowPage(TfrmDetails& details, bool console) {
    auto* pages = details.findChild<QTabWidget*>(QStringLiteral("tabPages"));
    pages->setCurrentWidget(console ? details.findChild<QWidget*>(QStringLiteral("console"))
                                    : details.findChild<QWidget*>(QStringLiteral("charts")));
    QCoreApplication::processEvents();
}

// A chunk of a 10 Hz receiver with 40 satellites, all of it timed: the model fed (with each sentence taken by the
// console when it is open), the window refreshed and every view painted by the event loop.
void BM_DetailsChunkAt10Hz(benchmark::State& state) {
    const bool console = state.range(0) != 0;
    TReceiver receiver;
    std::int64_t nowMs = 0;
    TfrmDetails details(receiver, nullptr, [&] { return nowMs; });
    WaitExposed(details);
    ShowPage(details, console);
    const TFeedCallbacks feed = console ? ConsoleFeed(details) : TFeedCallbacks{};
    std::vector<std::string> epochs;
    for (int epoch = 0; epoch < 600; ++epoch)
        epochs.push_back(Epoch(epoch));
    std::size_t next = 0;
    for (auto _ : state) {
        nowMs += 100;
        receiver.Feed(epochs[next++ % epochs.size()], nowMs, feed);
        details.ReceiverChanged();
        QCoreApplication::processEvents();
    }
    state.counters["console_lines"] =
        static_cast<double>(details.findChild<TDetailsConsole*>(QStringLiteral("console"))->Log().Lines().size());
}
BENCHMARK(BM_DetailsChunkAt10Hz)
    ->ArgName("console")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

enum TDetailsState { NeverOpened, Open, ClosedAgain };

// The main window handling one 40-satellite burst, with the receiver window in each state. Open, the window
// refreshes on every burst (the bursts come 100 ms apart on its clock) and every view paints before the next.
void BM_MainBurst(benchmark::State& state) {
    PseudoTerminal line;
    TfrmMain frm{TPortChoice{line.devicePath(), {}}};
    WaitExposed(frm);
    std::int64_t nowMs = 0;
    TfrmDetails details(frm.Receiver, nullptr, [&] { return nowMs; });
    const auto detailsState = static_cast<TDetailsState>(state.range(0));
    if (detailsState != NeverOpened) {
        QObject::connect(&frm, &TfrmMain::ReceiverChanged, &details, [&details] { details.ReceiverChanged(); });
        WaitExposed(details);
    }
    if (detailsState == ClosedAgain) {
        details.close();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> bursts;
    for (int epoch = 0; epoch < 64; ++epoch)
        bursts.push_back(Epoch(epoch));
    std::size_t next = 0;
    for (auto _ : state) {
        nowMs += 100;
        const std::string& burst = bursts[next++ % bursts.size()];
        emit frm.Comm1.OnReceiveData(&frm.Comm1, burst.data(), static_cast<quint16>(burst.size()));
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bursts[0].size()));
}
BENCHMARK(BM_MainBurst)
    ->ArgName("details")
    ->Arg(NeverOpened)
    ->Arg(Open)
    ->Arg(ClosedAgain)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An hour of a 10 Hz receiver on a synthetic clock, the window open and refreshing every epoch: the resident
// memory after ten minutes (the histories full) and after the hour must be alike. With console:1 the console is
// in front and takes every sentence: full (10,000 lines) from the first minutes on.
void BM_AnHourAt10Hz(benchmark::State& state) {
    const bool console = state.range(0) != 0;
    for (auto _ : state) {
        TReceiver receiver;
        std::int64_t nowMs = 0;
        TfrmDetails details(receiver, nullptr, [&] { return nowMs; });
        WaitExposed(details);
        ShowPage(details, console);
        const TFeedCallbacks feed = console ? ConsoleFeed(details) : TFeedCallbacks{};
        double tenMinutesKb = 0;
        for (int epoch = 0; epoch < 36000; ++epoch) {
            nowMs += 100;
            receiver.Feed(Epoch(epoch), nowMs, feed);
            details.ReceiverChanged();
            if (epoch % 600 == 0) QCoreApplication::processEvents();
            if (epoch == 6000) tenMinutesKb = static_cast<double>(gauges::StatusKb("VmRSS"));
        }
        QCoreApplication::processEvents();
        details.repaint();
        state.counters["samples_kept"] = static_cast<double>(details.History().Samples().size());
        state.counters["console_lines"] =
            static_cast<double>(details.findChild<TDetailsConsole*>(QStringLiteral("console"))->Log().Lines().size());
        state.counters["VmRSS_10min_MB"] = tenMinutesKb / 1024;
        state.counters["VmRSS_60min_MB"] = static_cast<double>(gauges::StatusKb("VmRSS")) / 1024;
        state.counters["VmHWM_MB"] = static_cast<double>(gauges::StatusKb("VmHWM")) / 1024;
    }
}
BENCHMARK(BM_AnHourAt10Hz)->ArgName("console")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
