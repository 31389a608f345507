// The NTRIP link at 1 Hz: one line per second of corrections on stdout, then a summary.
//   bench_ntrip_link rtklib SECONDS  through rtklib's caster (str2str), fed by a thread of this process;
//   bench_ntrip_link direct SECONDS  from a caster on a thread of this process, straight to the client;
//   bench_ntrip_link port SECONDS    through rtklib's caster and the corrections link to a receiver's port, a
//                                    pseudo-terminal read by a thread of this process on the receiver's side.
// "seq latency_ms": from the write of a second's corrections (by the feeder, or the caster) to the client's
// signal of its last frame (port: to that frame's arrival on the receiver's side). "summary MODE samples N median_ms
// M p90_ms P max_ms X cpu_ms C wall_s W bytes B": the CPU time of the thread the client runs on alone, over the whole
// run (port: of the whole process but the feeding and the receiver's threads, so the serial component's send too).
#include "CorrectionsLink.h"
#include "NtripCasters.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <QCoreApplication>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace ntriptest;
using namespace rtcmframes;
using Clock = std::chrono::steady_clock;

constexpr int LongestRun = 3600;
std::array<std::atomic<std::int64_t>, LongestRun> SentAtNs;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double CpuMs(int who) {
    rusage usage{};
    getrusage(who, &usage);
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

double ThreadCpuMs() {
    return CpuMs(RUSAGE_THREAD);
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

// The receiver's side of a pseudo-terminal: frames what arrives, and gives each second's last frame to arrived.
class TReceiverSide {
public:
    explicit TReceiverSide(std::function<void(const QByteArray& frame)> arrived)
        : framer_([arrived = std::move(arrived)](const TRtcm3Frame& frame) {
              arrived(QByteArray(reinterpret_cast<const char*>(frame.Bytes.data()), qsizetype(frame.Bytes.size())));
          }) {
        char name[256] = {};
        if (::openpty(&receiver_, &serial_, name, nullptr, nullptr) != 0) return;
        termios raw{};
        ::tcgetattr(serial_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(serial_, TCSANOW, &raw);
        path_ = QString::fromLocal8Bit(name);
    }
    ~TReceiverSide() {
        ::close(receiver_);
        ::close(serial_);
    }
    const QString& Path() const { return path_; }
    // Reads until stop; returns this thread's CPU time.
    double Read(const std::atomic<bool>& stop) {
        std::uint8_t block[4096];
        while (!stop) {
            pollfd readable{receiver_, POLLIN, 0};
            if (::poll(&readable, 1, 100) <= 0) continue;
            const ssize_t count = ::read(receiver_, block, sizeof block);
            if (count > 0) framer_.Feed(std::span<const std::uint8_t>(block, std::size_t(count)));
        }
        return ThreadCpuMs();
    }

private:
    TRtcm3Framer framer_;
    int receiver_ = -1, serial_ = -1;
    QString path_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? argv[1] : "";
    const int seconds = std::clamp(argc > 2 ? std::atoi(argv[2]) : 30, 1, LongestRun);
    if (mode != "rtklib" && mode != "direct" && mode != "port") {
        std::fprintf(stderr, "usage: bench_ntrip_link rtklib|direct|port SECONDS\n");
        return 2;
    }
    std::atomic<bool> streaming = false, stop = false;
    std::atomic<int> port = 0;
    std::atomic<double> helperCpuMs = 0; // of the threads that are not the link's
    std::thread caster([&] {
        if (mode != "direct") {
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
            helperCpuMs = helperCpuMs + ThreadCpuMs();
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

    std::vector<double> latencies;
    const auto arrived = [&](const QByteArray& frame) {
        const int seq = SecondOf(frame);
        if (seq < 0) return;
        const double ms = (NowNs() - SentAtNs[std::size_t(seq)]) / 1e6;
        QMetaObject::invokeMethod(&app, [&app, &latencies, seq, ms, seconds] {
            latencies.push_back(ms);
            std::printf("%d %.3f\n", seq, ms);
            std::fflush(stdout);
            if (seq == seconds - 1) app.quit();
        });
    };
    // The port mode's receiver, and the link that feeds it through the serial component.
    TReceiverSide receiverSide(arrived);
    std::thread receiverThread;
    TComm comm;
    const bool toPort = mode == "port";
    std::unique_ptr<TCorrectionsLink> link;
    std::unique_ptr<TNtripClient> bare;
    TNtripClient& client =
        toPort ? (link = std::make_unique<TCorrectionsLink>(comm, [] { return NowNs() / 1000000; }))->Client()
               : *(bare = std::make_unique<TNtripClient>());
    if (toPort) {
        comm.SetCommName(receiverSide.Path());
        comm.SetBaudRate(115200);
        comm.Open();
        receiverThread = std::thread([&] { helperCpuMs = helperCpuMs + receiverSide.Read(stop); });
    } else {
        QObject::connect(&client, &TNtripClient::FrameArrived, &client, arrived);
    }
    const double cpuAtStart = toPort ? CpuMs(RUSAGE_SELF) : ThreadCpuMs();
    const std::int64_t startNs = NowNs();
    QObject::connect(&client, &TNtripClient::StreamStarted, &client, [&] { streaming = true; });
    if (link)
        QObject::connect(link.get(), &TCorrectionsLink::Failed, &app, [&](const QString& message) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            app.exit(1);
        });
    const auto failed = [&](TNtripFault, const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        app.exit(1);
    };
    QObject::connect(&client, &TNtripClient::StreamLost, &client, failed);
    QObject::connect(&client, &TNtripClient::Failed, &client, failed);
    const QString url = QString("ntrip://127.0.0.1:%1/%2").arg(int(port)).arg(TRtklibCaster::Mountpoint);
    if (link) {
        link->Start(url);
    } else {
        client.SetUrl(url);
        client.Start();
    }
    QTimer::singleShot((seconds + 10) * 1000, &app, [&] { app.exit(1); });
    const int status = app.exec();
    const double wallS = (NowNs() - startNs) / 1e9;
    const std::uint64_t bytes = client.Framing().Bytes();
    client.Stop();
    stop = true;
    caster.join();
    if (receiverThread.joinable()) receiverThread.join();
    comm.Close();
    const double cpuMs = toPort ? CpuMs(RUSAGE_SELF) - cpuAtStart - helperCpuMs : ThreadCpuMs() - cpuAtStart;
    if (latencies.empty()) return 1;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) { return latencies[std::size_t(share * double(latencies.size() - 1))]; };
    std::printf("summary %s samples %zu median_ms %.3f p90_ms %.3f max_ms %.3f cpu_ms %.1f wall_s %.1f bytes %llu\n",
                qPrintable(mode), latencies.size(), at(0.5), at(0.9), latencies.back(), cpuMs, wallS,
                static_cast<unsigned long long>(bytes));
    return status;
}
