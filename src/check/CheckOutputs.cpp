#include "CheckOutputs.h"

#include <cstdio>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

[[noreturn]] void Refuse(const QString& path, const QString& reason) {
    throw EUsageError(QStringLiteral("cannot write %1: %2").arg(path, reason).toStdString());
}

// A report is written whole at the end (a file saved beside it, then renamed): its folder must take a new file.
void CheckFolder(const QString& path, const QString& folder) {
    if (!QDir().mkpath(folder)) Refuse(path, QStringLiteral("cannot make the folder %1").arg(folder));
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".gpstest-check-XXXXXX")));
    if (!probe.open()) Refuse(path, probe.errorString());
}

void CheckReportPath(const QString& path) {
    if (path.isEmpty() || path == QLatin1String("-")) return;
    const QFileInfo file(path);
    if (file.isDir()) Refuse(path, QStringLiteral("it is a folder"));
    CheckFolder(path, file.absolutePath());
    if (file.exists() && !file.isWritable()) Refuse(path, QStringLiteral("permission denied"));
}

} // namespace

void PrepareOutputs(const TCheckOptions& options) {
    for (const QString& path : {options.JsonPath, options.JunitPath, options.JsonlPath})
        CheckReportPath(path);
    if (!options.RecordDir.isEmpty()) CheckFolder(options.RecordDir, options.RecordDir);
}

std::vector<QString> RecordingPaths(const QString& dir, const std::vector<std::string>& ports) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]+"));
    std::vector<QString> paths;
    QStringList taken;
    for (const std::string& port : ports) {
        QString name = QString::fromStdString(port);
        if (name.startsWith(QLatin1String("/dev/"))) name.remove(0, 5);
        name.replace(QLatin1String("://"), QLatin1String("_")).replace(unsafe, QStringLiteral("_"));
        QString unique = name;
        for (int copy = 2; taken.contains(unique); ++copy)
            unique = QStringLiteral("%1-%2").arg(name).arg(copy);
        taken << unique;
        paths.push_back(QDir(dir).filePath(unique + QStringLiteral(".nmea")));
    }
    return paths;
}

bool WriteReport(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit()) return true;
    std::fprintf(stderr, "gpstest-check: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}
