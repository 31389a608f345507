// Series for the benchmark report, one line per sample on stdout:
//   bench_trace latency SECONDS  "t_s delay_ms": each chunk's delay beyond the 100 ms gap that ends it,
//                                for a 450-byte burst written every 250 ms to a real pseudo-terminal;
//   bench_trace soak SECONDS     "t_s rss_kB hwm_kB chunks bytes cpu_ms", each second, while the main window
//                                receives whole epochs at the pace of 921600 baud, then a closing "total" line.
#include "main/Main.h"
#include "ProcessGauges.h"
#include "PseudoTerminal.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <thread>

namespace {

using gauges::StatusKb;

double CpuMs() {
    return std::chrono::duration<double, std::milli>(gauges::CpuTime()).count();
}

int Latency(int seconds) {
    PseudoTerminal line;
    TComm comm;
    comm.SetCommName(line.devicePath());
    comm.Open();
    const double gapMs = comm.ReadIntervalTimeout();
    const QByteArray burst(450, 'x');
    QElapsedTimer run, sinceLastByte;
    run.start();
    QObject::connect(&comm, &TComm::OnReceiveData, &comm, [&] {
        std::printf("%.3f %.3f\n", run.elapsed() / 1e3, sinceLastByte.nsecsElapsed() / 1e6 - gapMs);
        std::fflush(stdout);
    });
    QTimer writer;
    QObject::connect(&writer, &QTimer::timeout, &comm, [&] {
        line.write(burst);
        sinceLastByte.start();
    });
    writer.start(250);
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}

QByteArray Epoch() {
    return "$GPGGA,063240.000,2232.5857,N,11356.3650,E,1,08,0.94,47.1,M,-2.3,M,,*4F\r\n"
           "$GPGSA,A,3,02,05,08,10,18,26,04,01,,,,,1.62,0.94,1.32*0C\r\n"
           "$GPRMC,063240.000,A,2232.5857,N,11356.3650,E,0.12,187.40,151226,,,A*6A\r\n"
           "$GPGSV,3,1,12,02,72,031,28,05,48,163,40,08,41,274,50,10,33,052,47*7A\r\n"
           "$GPGSV,3,2,12,18,27,321,35,26,19,223,39,04,12,094,21,01,08,147,17*70\r\n"
           "$GPGSV,3,3,12,29,05,301,,16,03,020,,31,60,110,33,12,22,200,19*79\r\n";
}

int Soak(int seconds) {
    constexpr int Baud = 921600;
    PseudoTerminal line;
    TfrmMain frm{TPortChoice{line.devicePath(), Baud}};
    frm.show();
    qint64 chunks = 0, bytes = 0;
    QObject::connect(&frm.Comm1, &TComm::OnReceiveData, &frm, [&](QObject*, const void*, quint16 length) {
        ++chunks;
        bytes += length;
    });

    // Ten bits a byte on the line: 92160 bytes a second, written every 100 ms.
    std::atomic<bool> sending = true;
    std::atomic<qint64> sent = 0;
    std::thread receiver([&] {
        const qsizetype perTick = Baud / 10 / 10;
        QByteArray stream;
        auto next = std::chrono::steady_clock::now();
        while (sending) {
            while (stream.size() < perTick)
                stream += Epoch();
            line.write(stream.first(perTick));
            stream.remove(0, perTick);
            sent += perTick;
            next += std::chrono::milliseconds(100);
            std::this_thread::sleep_until(next);
        }
    });

    QElapsedTimer run;
    run.start();
    const double cpuStart = CpuMs();
    const long rssStart = StatusKb("VmRSS");
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &frm, [&] {
        std::printf("%.1f %ld %ld %lld %lld %.0f\n", run.elapsed() / 1e3, StatusKb("VmRSS"), StatusKb("VmHWM"), chunks,
                    bytes, CpuMs() - cpuStart);
        std::fflush(stdout);
        if (run.elapsed() < seconds * 1000) return;
        sending = false;
        if (bytes == sent) QCoreApplication::quit();
    });
    sampler.start(1000);
    QApplication::exec();
    receiver.join();
    const double cpuMs = CpuMs() - cpuStart;
    std::printf(
        "total seconds %.1f sent %lld handled %lld chunks %lld cpu_percent %.1f rss_start_kB %ld rss_end_kB %ld "
        "hwm_kB %ld\n",
        run.elapsed() / 1e3, qint64(sent), bytes, chunks, cpuMs / run.elapsed() * 100, rssStart, StatusKb("VmRSS"),
        StatusKb("VmHWM"));
    return bytes == sent ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GPS Test program"));
    const QStringList arguments = QApplication::arguments();
    const int seconds = arguments.size() > 2 ? arguments[2].toInt() : 0;
    if (seconds > 0 && arguments[1] == QStringLiteral("latency")) return Latency(seconds);
    if (seconds > 0 && arguments[1] == QStringLiteral("soak")) return Soak(seconds);
    std::fprintf(stderr, "usage: bench_trace latency|soak SECONDS\n");
    return 2;
}
