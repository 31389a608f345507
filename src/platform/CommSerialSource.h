// A serial device as a source: opened for this program alone and programmed with every setting.
#pragma once

#include "CommSource.h"

std::unique_ptr<TCommSource> OpenSerialSource(const QString& devicePath, const TCommSettings& settings, bool readOnly,
                                              TSourceSink sink);
