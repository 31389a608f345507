#include "ProcessGauges.h"

#include <malloc.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define GAUGES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAUGES_ASAN 1
#endif
#endif

#ifdef GAUGES_ASAN
// The sanitizer runtime's own count; declared here since GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace gauges {

std::chrono::microseconds CpuTime() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

std::size_t LiveHeapBytes() {
#ifdef GAUGES_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

bool UnderAddressSanitizer() {
#ifdef GAUGES_ASAN
    return true;
#else
    return false;
#endif
}

long StatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').front().toLong();
    return -1;
}

int Threads() {
    return static_cast<int>(StatusKb("Threads"));
}

int OpenDescriptors() {
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

int OpenDescriptorsOn(const QString& path) {
    int count = 0;
    const QFileInfoList descriptors =
        QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    for (const QFileInfo& descriptor : descriptors) {
        const QString target = QFile::symLinkTarget(descriptor.filePath());
        if (target == path || target == path + QStringLiteral(" (deleted)")) ++count;
    }
    return count;
}

} // namespace gauges
