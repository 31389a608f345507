#include "CommFileSource.h"

#include "receiver/CaptureBursts.h"
#include "SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <sys/stat.h>

namespace {

[[noreturn]] void CannotRead(const QString& what, int error) {
    throw ECommsError(
        QCoreApplication::translate("TComm", "cannot read %1: %2").arg(what, SystemErrorText(error)).toStdString(),
        error == ENOENT || error == ENOTDIR ? TSourceFault::NotFound : TSourceFault::Other);
}

// The whole file; its reasons for failing are the system's own.
QByteArray ReadCapture(const QString& path, const QString& what) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) CannotRead(what, errno);
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) CannotRead(what, EISDIR);
    QByteArray capture = file.readAll();
    if (file.error() != QFileDevice::NoError) CannotRead(what, EIO);
    return capture;
}

class TFileSource : public TCommSource {
public:
    TFileSource(const QString& path, const QString& what, TSourceSink sink) : sink_(std::move(sink)) {
        const QByteArray capture = ReadCapture(path, what);
        bursts_ = CaptureBursts(std::string_view(capture.constData(), std::size_t(capture.size())));
        if (bursts_.empty())
            throw ECommsError(QCoreApplication::translate("TComm", "%1 holds no sentences").arg(what).toStdString(),
                              TSourceFault::Other);
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { SendBurst(); });
        SendBurst();
    }

private:
    void SendBurst() {
        const TCaptureBurst& burst = bursts_[next_];
        next_ = (next_ + 1) % bursts_.size();
        // The loop starts again a second after the last burst.
        timer_.start(next_ == 0 ? 1000 : SecondsBetween(burst, bursts_[next_]) * 1000);
        sink_.Arrived(QByteArray::fromStdString(burst.Text));
    }

    TSourceSink sink_;
    std::vector<TCaptureBurst> bursts_;
    std::size_t next_ = 0;
    QTimer timer_;
};

} // namespace

std::unique_ptr<TCommSource> OpenFileSource(const QString& path, const QString& what, TSourceSink sink) {
    return std::make_unique<TFileSource>(path, what, std::move(sink));
}
