#include "CaptureListener.h"

#include <QTimer>

namespace {

// Read at once and judged in a few milliseconds, before the event loop has its turn again.
constexpr qint64 PieceBytes = 4 * 1024 * 1024;

} // namespace

TCaptureListener::TCaptureListener(std::string port, const QString& path, const TLimits& limits,
                                   const std::optional<TReference>& reference, QObject* parent)
    : TCheckListener(std::move(port), limits, reference, parent), file_(path), reading_(check_) {}

void TCaptureListener::Open(std::int64_t) {
    if (!file_.open(QIODevice::ReadOnly)) {
        check_.Fail("cannot read " + port_ + ": " + file_.errorString().toStdString(), 0);
        return;
    }
    QTimer::singleShot(0, this, &TCaptureListener::ReadPiece);
}

// Times are the capture's own: the run's clock has no part in them.
void TCaptureListener::Interrupt(std::int64_t) {
    file_.close();
    check_.Interrupt(reading_.NowMs());
}

void TCaptureListener::Close(std::int64_t) {
    file_.close();
    check_.Stop(reading_.NowMs());
}

void TCaptureListener::ReadPiece() {
    if (!file_.isOpen()) return;
    // Qt carries no exception through its event loop: a fault fails this receiver, and the others go on.
    try {
        const QByteArray piece = file_.read(PieceBytes);
        if (piece.isEmpty()) {
            if (file_.error() != QFileDevice::NoError)
                check_.Fail("cannot read " + port_ + ": " + file_.errorString().toStdString(), reading_.NowMs());
            else
                reading_.End();
            file_.close();
            return;
        }
        reading_.Read(std::string_view(piece.constData(), std::size_t(piece.size())));
    } catch (const std::exception& error) {
        check_.Fail(std::string("fault while reading: ") + error.what(), reading_.NowMs());
        file_.close();
        return;
    }
    QTimer::singleShot(0, this, &TCaptureListener::ReadPiece);
}
