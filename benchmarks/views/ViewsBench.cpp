// What the receiver views cost the receive handler: adding a fix (constant), summarising the kept fixes
// (linear in them, at most TPositionStats::KeptSamples), and counting one chunk in the census with its
// ten-second window full.
#include "status/ChunkText.h"
#include "views/PositionStats.h"
#include "views/SentenceCensus.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

TFixSample FixNumber(std::int64_t i) {
    return {48.1173 + 1e-6 * std::sin(i * 0.7), 11.5167 + 1e-6 * std::cos(i * 1.3), 545.0f + float(i % 7)};
}

TPositionStats Filled(std::int64_t count) {
    TPositionStats stats;
    for (std::int64_t i = 0; i < count; ++i)
        stats.Add(FixNumber(i));
    return stats;
}

void BM_AddFix(benchmark::State& state) {
    TPositionStats stats = Filled(state.range(0));
    std::int64_t i = 0;
    for (auto _ : state)
        stats.Add(FixNumber(i++));
    state.counters["kept"] = double(stats.Summary().Kept);
}
BENCHMARK(BM_AddFix)->Arg(10)->Arg(100000);

void BM_Summary(benchmark::State& state) {
    const TPositionStats stats = Filled(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(stats.Summary());
    state.counters["kept"] = double(stats.Summary().Kept);
    state.counters["ring bytes"] = double(stats.Summary().Kept * sizeof(TOffset));
}
BENCHMARK(BM_Summary)->Arg(100)->Arg(1000)->Arg(3600)->Arg(100000);

// One second of a receiver's output: GGA, GSA, RMC, three GSV and a talker the decoder skips.
const std::string Burst = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
                          "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n"
                          "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
                          "$GPGSV,3,1,12,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n"
                          "$GPGSV,3,2,12,15,40,083,46,16,17,308,41,17,07,344,39,18,22,228,45*75\r\n"
                          "$GPGSV,3,3,12,19,40,083,46,20,17,308,41,21,07,344,39,22,22,228,45*75\r\n"
                          "$GLGSV,1,1,04,65,40,083,46,66,17,308,41,67,07,344,39,68,22,228,45*75\r\n";

// The burst's chunk texts, as the main window hands them to the census.
std::span<const std::string_view> BurstTexts() {
    static TChunkTexts texts;
    static const std::span<const std::string_view> burst = texts.Take(Burst);
    return burst;
}

void BM_CensusChunk(benchmark::State& state) {
    TSentenceCensus census;
    census.SetPort(true, 0);
    std::int64_t now = 0;
    for (int second = 0; second < 20; ++second)
        census.AddChunk(Burst, BurstTexts(), now += 1000);
    for (auto _ : state)
        census.AddChunk(Burst, BurstTexts(), now += 1000);
    state.SetBytesProcessed(std::int64_t(state.iterations() * Burst.size()));
}
BENCHMARK(BM_CensusChunk);

void BM_CensusReport(benchmark::State& state) {
    TSentenceCensus census;
    census.SetPort(true, 0);
    std::int64_t now = 0;
    for (int second = 0; second < 20; ++second)
        census.AddChunk(Burst, BurstTexts(), now += 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(census.Report(now));
}
BENCHMARK(BM_CensusReport);

} // namespace

BENCHMARK_MAIN();
