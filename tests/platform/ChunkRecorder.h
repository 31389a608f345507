// Records every chunk a TComm delivers, with the thread it was delivered on.
#pragma once

#include "Comm.h"

#include <QByteArray>
#include <QList>
#include <QThread>

class ChunkRecorder {
public:
    explicit ChunkRecorder(TComm& comm) {
        QObject::connect(&comm, &TComm::OnReceiveData, &context_,
                         [this, &comm](QObject* sender, const void* buffer, quint16 length) {
                             if (sender != &comm) wrongSender = true;
                             if (QThread::currentThread() != context_.thread()) wrongThread = true;
                             chunks.append(QByteArray(static_cast<const char*>(buffer), length));
                         });
    }

    QByteArray all() const { return chunks.join(); }
    qsizetype totalBytes() const {
        qsizetype total = 0;
        for (const QByteArray& chunk : chunks)
            total += chunk.size();
        return total;
    }

    QList<QByteArray> chunks;
    bool wrongSender = false;
    bool wrongThread = false;

private:
    QObject context_;
};
