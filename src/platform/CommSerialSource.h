// A serial device as a source: opened for this program alone and programmed with every setting.
#pragma once

#include "CommSource.h"

// "COMn" names /dev/ttyS(n-1), a name beginning with '/' is a path, any other name lies under /dev/.
QString SerialDevicePath(const QString& commName);

std::unique_ptr<TCommSource> OpenSerialSource(const QString& devicePath, const TCommSettings& settings, bool readOnly,
                                              TSourceSink sink);
