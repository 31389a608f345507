#include "SourceNote.h"

#include "Comm.h"

#include <QCoreApplication>

namespace {

QString FaultText(TSourceFault fault) {
    switch (fault) {
    case TSourceFault::None:
        break;
    case TSourceFault::NotFound:
        return QCoreApplication::translate("SourceNote", "找不到该设备");
    case TSourceFault::InUse:
        return QCoreApplication::translate("SourceNote", "已被其他程序占用");
    case TSourceFault::PermissionDenied:
        return QCoreApplication::translate("SourceNote", "没有访问权限");
    case TSourceFault::NotSerialDevice:
        return QCoreApplication::translate("SourceNote", "不是串口设备");
    case TSourceFault::Refused:
        return QCoreApplication::translate("SourceNote", "连接被拒绝");
    case TSourceFault::Closed:
        return QCoreApplication::translate("SourceNote", "已断开");
    case TSourceFault::Other:
        return QCoreApplication::translate("SourceNote", "无法打开");
    }
    return {};
}

} // namespace

QString SourceNote(const TComm& comm, bool awaited) {
    if (comm.SourceLost()) {
        const QString why =
            comm.LastOpenFailure() == TSourceFault::Closed
                ? QString()
                : QCoreApplication::translate("SourceNote", "（%1）").arg(FaultText(comm.LastOpenFailure()));
        return QCoreApplication::translate("SourceNote", "数据源已断开，每秒重试%1").arg(why);
    }
    if (comm.IsOpen()) return {};
    const QString why = FaultText(comm.LastOpenFailure());
    return awaited ? QCoreApplication::translate("SourceNote", "%1，每秒重试").arg(why) : why;
}
