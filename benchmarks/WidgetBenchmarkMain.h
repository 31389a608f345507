// The entry of a benchmark that builds windows: offscreen, a fixed locale, and the program's own name.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <QApplication>

inline int RunWidgetBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GPS Test program"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
