// SIGINT, SIGTERM and SIGHUP taken in the event loop: blocked in every thread and read from a signalfd, so that
// the run ends at once, in its own time, with its reports written.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>

class TStopSignals : public QObject {
    Q_OBJECT
public:
    // Blocks the signals in the calling thread and in every thread it starts afterwards: call it first of all.
    static void Block();

    // Raises std::runtime_error when the system gives no signalfd.
    explicit TStopSignals(QObject* parent = nullptr);
    ~TStopSignals() override;

signals:
    // name: "SIGINT", "SIGTERM" or "SIGHUP".
    void Received(const QString& name);

private:
    void ReadSignal();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
