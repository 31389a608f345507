// A capture file as a source: replayed in a loop, one burst per time of fix, at the pace it was recorded.
#pragma once

#include "CommSource.h"

std::unique_ptr<TCommSource> OpenFileSource(const QString& path, const QString& what, TSourceSink sink);
