// Cuts what a source delivers into chunks: a chunk ends when MaxChunk bytes have arrived, or after a
// pause of more than ReadIntervalTimeout ms, or when the read's total time limit runs out. Lives on the
// reading thread; its timers run there.
#pragma once

#include "CommSettings.h"

#include <functional>
#include <QByteArray>
#include <QTimer>

class TCommChunker {
public:
    static constexpr qsizetype MaxChunk = 2048;

    explicit TCommChunker(std::function<void(QByteArray)> chunkDone);

    // Takes the timing and IgnoreNullChar from the settings; a read under way starts again with them.
    void Apply(const TCommSettings& settings);
    void Add(QByteArray bytes);
    // Ends the chunk under way at once: the source has gone.
    void Flush();
    // Forgets the chunk under way.
    void Clear();

private:
    void EndChunk();
    void StartRead();

    std::function<void(QByteArray)> chunkDone_;
    TCommSettings settings_;
    QTimer gapTimer_;
    QTimer totalTimer_;
    QByteArray pending_;
};
