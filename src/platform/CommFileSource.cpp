#include "CommFileSource.h"

#include "receiver/CaptureBursts.h"

#include <QFile>
#include <QTimer>

namespace {

class TFileSource : public TCommSource {
public:
    TFileSource(const QString& path, const QString& what, TSourceSink sink) : sink_(std::move(sink)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ECommsError(QStringLiteral("cannot read %1: %2").arg(what, file.errorString()).toStdString(),
                              file.error() == QFileDevice::OpenError && !file.exists() ? TSourceFault::NotFound
                                                                                       : TSourceFault::Other);
        const QByteArray capture = file.readAll();
        bursts_ = CaptureBursts(std::string_view(capture.constData(), std::size_t(capture.size())));
        if (bursts_.empty())
            throw ECommsError(QStringLiteral("%1 holds no sentences").arg(what).toStdString(), TSourceFault::Other);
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
