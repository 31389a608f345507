// The words both windows use for what the receiver model and the serial component report, in the language
// installed.
#pragma once

#include "CommSourceName.h"
#include "receiver/Receiver.h"
#include <QString>

// Why the model refused a sentence: 校验错, 过长, 非法字符, 格式不符.
QString RejectionName(TRejection rejection);

// What a port name opens, as the census names it: 串口, TCP, UDP, gpsd, 文件.
QString SourceKindName(TSourceKind kind);
