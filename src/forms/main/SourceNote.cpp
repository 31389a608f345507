#include "SourceNote.h"

#include "Comm.h"

namespace {

QString FaultText(TSourceFault fault) {
    switch (fault) {
    case TSourceFault::None:
        break;
    case TSourceFault::NotFound:
        return QStringLiteral("找不到该设备");
    case TSourceFault::InUse:
        return QStringLiteral("已被其他程序占用");
    case TSourceFault::PermissionDenied:
        return QStringLiteral("没有访问权限");
    case TSourceFault::NotSerialDevice:
        return QStringLiteral("不是串口设备");
    case TSourceFault::Refused:
        return QStringLiteral("连接被拒绝");
    case TSourceFault::Closed:
        return QStringLiteral("已断开");
    case TSourceFault::Other:
        return QStringLiteral("无法打开");
    }
    return {};
}

} // namespace

QString SourceNote(const TComm& comm, bool awaited) {
    if (comm.SourceLost()) {
        const QString why = comm.LastOpenFailure() == TSourceFault::Closed
                                ? QString()
                                : QStringLiteral("（%1）").arg(FaultText(comm.LastOpenFailure()));
        return QStringLiteral("数据源已断开，每秒重试%1").arg(why);
    }
    if (comm.IsOpen()) return {};
    const QString why = FaultText(comm.LastOpenFailure());
    return awaited ? QStringLiteral("%1，每秒重试").arg(why) : why;
}
