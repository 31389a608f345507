// nmea-replay run as a receiver on a pseudo-terminal of its own, for as long as the object lives. The test
// program defines NMEA_REPLAY, the path of nmea-replay.
#pragma once

#include <csignal>
#include <QProcess>
#include <QString>
#include <QStringList>

class ReplayProcess {
public:
    explicit ReplayProcess(const QStringList& arguments) {
        process_.start(NMEA_REPLAY, arguments);
        if (process_.waitForStarted() && process_.waitForReadyRead(10000))
            path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~ReplayProcess() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    ReplayProcess(const ReplayProcess&) = delete;
    ReplayProcess& operator=(const ReplayProcess&) = delete;

    // The serial side of its pseudo-terminal, as it printed it first.
    const QString& path() const { return path_; }
    // Gone as an unplugged receiver is, without a word.
    void unplug() { ::kill(static_cast<pid_t>(process_.processId()), SIGKILL); }

private:
    QProcess process_;
    QString path_;
};
