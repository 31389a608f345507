// The NTRIP link at 1 Hz: one line per second of corrections on stdout, then a summary.
//   bench_ntrip_link rtklib SECONDS  through rtklib's caster (str2str), fed by a thread of this process;
//   bench_ntrip_link direct SECONDS  from a caster on a thread of this process, straight to the client.
// "seq latency_ms": from the write of a second's corrections (by the feeder, or the caster) to the client's
// signal of its last frame. "summary MODE samples N median_ms M p90_ms P max_ms X cpu_ms C wall_s W bytes B":
// the CPU time of the thread the client runs on alone, over the whole run.
#include "NtripCasters.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <QCoreApplication>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace ntriptest;
using namespace rtcmframes;
using Clock = std::chrono::steady_clock;

constexpr int LongestRun = 3600;
std::array<std::atomic<std::int64_t>, LongestRun> SentAtNs;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double ThreadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// A second of MSM7 corrections for four systems (about 1.6 kB), its last frame (1230) carrying the second's number.
QByteArray Second(int seq) {
    QByteArray bytes = Bytes(Station1005(2003, 11141045999, -48507297108, 39755214643));
    for (const auto& [type, length] : {std::pair{1077, 420}, {1087, 330}, {1097, 380}, {1127, 420}})
        bytes += Bytes(Message(type, length, std::uint8_t(seq)));
    TBytes biases{std::uint8_t(1230 >> 4), std::uint8_t((1230 & 0x0F) << 4), 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        biases[std::size_t(2 + i)] = std::uint8_t(seq >> (24 - 8 * i));
    return bytes + Bytes(Frame(biases));
}

int SecondOf(const QByteArray& frame) {
    const auto byte = [&](int i) { return int(std::uint8_t(frame[i])); };
    if (frame.size() != 14 || ((byte(3) << 4) | (byte(4) >> 4)) != 1230) return -1;
    return (byte(5) << 24) | (byte(6) << 16) | (byte(7) << 8) | byte(8);
}

// Writes each second's corrections at its time, stamping it, through write.
template <class TWrite> void FeedSeconds(int seconds, const std::atomic<bool>& stop, TWrite write) {
    const auto start = Clock::now();
    for (int seq = 0; seq < seconds && !stop; ++seq) {
        std::this_thread::sleep_until(start + std::chrono::seconds(seq));
        SentAtNs[std::size_t(seq)] = NowNs();
        write(Second(seq));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? argv[1] : "";
    const int seconds = std::clamp(argc > 2 ? std::atoi(argv[2]) : 30, 1, LongestRun);
    if (mode != "rtklib" && mode != "direct") {
        std::fprintf(stderr, "usage: bench_ntrip_link rtklib|direct SECONDS\n");
        return 2;
    }
    std::atomic<bool> streaming = false, stop = false;
    std::atomic<int> port = 0;
    std::thread caster([&] {
        if (mode == "rtklib") {
            TRtklibCaster rtklib;
            if (!rtklib.Start()) {
                std::fprintf(stderr, "%s\n", qPrintable(rtklib.Error));
                port = -1;
                return;
            }
            port = rtklib.Port();
            while (!streaming && !stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            FeedSeconds(seconds, stop, [&](const QByteArray& bytes) { rtklib.Feed(bytes); });
            while (!stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        port = server.serverPort();
        if (!server.waitForNewConnection(10000)) return;
        std::unique_ptr<QTcpSocket> client(server.nextPendingConnection());
        client->waitForReadyRead(5000);
        client->readAll();
        client->write("ICY 200 OK\r\n");
        client->waitForBytesWritten(1000);
        FeedSeconds(seconds, stop, [&](const QByteArray& bytes) {
            client->write(bytes);
            client->waitForBytesWritten(1000);
        });
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    while (port == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (port < 0) {
        caster.join();
        return 1;
    }

    TNtripClient client;
    std::vector<double> latencies;
    const double cpuAtStart = ThreadCpuMs();
    const std::int64_t startNs = NowNs();
    QObject::connect(&client, &TNtripClient::StreamStarted, &client, [&] { streaming = true; });
    QObject::connect(&client, &TNtripClient::FrameArrived, &client, [&](const QByteArray& frame) {
        const int seq = SecondOf(frame);
        if (seq < 0) return;
        const double ms = (NowNs() - SentAtNs[std::size_t(seq)]) / 1e6;
        latencies.push_back(ms);
        std::printf("%d %.3f\n", seq, ms);
        std::fflush(stdout);
        if (seq == seconds - 1) app.quit();
    });
    const auto failed = [&](TNtripFault, const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        app.exit(1);
    };
    QObject::connect(&client, &TNtripClient::StreamLost, &client, failed);
    QObject::connect(&client, &TNtripClient::Failed, &client, failed);
    client.SetUrl(QString("ntrip://127.0.0.1:%1/%2").arg(int(port)).arg(TRtklibCaster::Mountpoint));
    client.Start();
    QTimer::singleShot((seconds + 10) * 1000, &app, [&] { app.exit(1); });
    const int status = app.exec();
    const double cpuMs = ThreadCpuMs() - cpuAtStart, wallS = (NowNs() - startNs) / 1e9;
    const std::uint64_t bytes = client.Framing().Bytes();
    client.Stop();
    stop = true;
    caster.join();
    if (latencies.empty()) return 1;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) { return latencies[std::size_t(share * double(latencies.size() - 1))]; };
    std::printf("summary %s samples %zu median_ms %.3f p90_ms %.3f max_ms %.3f cpu_ms %.1f wall_s %.1f bytes %llu\n",
                qPrintable(mode), latencies.size(), at(0.5), at(0.9), latencies.back(), cpuMs, wallS,
                static_cast<unsigned long long>(bytes));
    return status;
}
