// The serial component's hand-over delay over a real pseudo-terminal, a TCP connection and UDP datagrams on
// 127.0.0.1, and its cost while the line is quiet.
#include "Comm.h"
#include "PseudoTerminal.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <sys/resource.h>
#include <vector>

namespace {

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

void runEventLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// From the last byte of a burst handed to the source to the delivery of its chunk, less the pause of
// ReadIntervalTimeout that ends every chunk. send hands one burst over.
void MeasureChunkLatency(benchmark::State& state, TComm& comm, const std::function<void(const QByteArray&)>& send) {
    const QByteArray burst(static_cast<qsizetype>(state.range(0)), 'x');
    const double gapSeconds = comm.ReadIntervalTimeout() / 1000.0;
    QEventLoop waitForChunk;
    QElapsedTimer sinceLastByte;
    double delivered = 0;
    QObject::connect(&comm, &TComm::OnReceiveData, &waitForChunk, [&] {
        delivered = sinceLastByte.nsecsElapsed() / 1e9;
        waitForChunk.quit();
    });
    std::vector<double> latencies;
    for (auto _ : state) {
        send(burst);
        sinceLastByte.start();
        waitForChunk.exec();
        latencies.push_back(delivered - gapSeconds);
        state.SetIterationTime(delivered - gapSeconds);
    }
    state.counters["median_ms"] = percentile(latencies, 0.5) * 1e3;
    state.counters["p90_ms"] = percentile(latencies, 0.9) * 1e3;
    state.counters["max_ms"] = percentile(latencies, 1.0) * 1e3;
}

void BM_ChunkLatencyBeyondTheGap(benchmark::State& state) {
    PseudoTerminal line;
    TComm comm;
    comm.SetCommName(line.devicePath());
    comm.Open();
    MeasureChunkLatency(state, comm, [&](const QByteArray& burst) { line.write(burst); });
}
BENCHMARK(BM_ChunkLatencyBeyondTheGap)->Arg(450)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same over a TCP connection from a server on 127.0.0.1.
void BM_TcpChunkLatencyBeyondTheGap(benchmark::State& state) {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    TComm comm;
    comm.SetCommName(QStringLiteral("tcp://127.0.0.1:%1").arg(server.serverPort()));
    comm.Open();
    server.waitForNewConnection(5000);
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    MeasureChunkLatency(state, comm, [&](const QByteArray& burst) {
        peer->write(burst);
        peer->flush();
    });
}
BENCHMARK(BM_TcpChunkLatencyBeyondTheGap)->Arg(450)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same for a datagram to a udp:// source on 127.0.0.1.
void BM_UdpChunkLatencyBeyondTheGap(benchmark::State& state) {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const quint16 port = probe.localPort();
    probe.close();
    TComm comm;
    comm.SetCommName(QStringLiteral("udp://127.0.0.1:%1").arg(port));
    comm.Open();
    QUdpSocket sender;
    MeasureChunkLatency(state, comm,
                        [&](const QByteArray& burst) { sender.writeDatagram(burst, QHostAddress::LocalHost, port); });
}
BENCHMARK(BM_UdpChunkLatencyBeyondTheGap)->Arg(450)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// CPU time of the whole process over 10 s of a quiet line, with the port open and, for the noise of
// the measurement, closed.
void BM_IdleCpu(benchmark::State& state) {
    const bool open = state.range(0) != 0;
    PseudoTerminal line;
    TComm comm;
    comm.SetCommName(line.devicePath());
    if (open) comm.Open();
    for (auto _ : state) {
        const double before = cpuSeconds();
        runEventLoopFor(10000);
        const double used = cpuSeconds() - before;
        state.SetIterationTime(used);
        state.counters["cpu_ms_per_10s"] = used * 1e3;
    }
}
BENCHMARK(BM_IdleCpu)
    ->ArgName("port_open")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
