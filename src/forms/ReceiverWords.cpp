#include "ReceiverWords.h"

#include <QCoreApplication>

QString RejectionName(TRejection rejection) {
    switch (rejection) {
    case TRejection::BadChecksum:
        return QCoreApplication::translate("ReceiverWords", "校验错");
    case TRejection::TooLong:
        return QCoreApplication::translate("ReceiverWords", "过长");
    case TRejection::BadCharacter:
        return QCoreApplication::translate("ReceiverWords", "非法字符");
    case TRejection::BadLayout:
        break;
    }
    return QCoreApplication::translate("ReceiverWords", "格式不符");
}

QString SourceKindName(TSourceKind kind) {
    switch (kind) {
    case TSourceKind::Serial:
        break;
    case TSourceKind::Tcp:
        return QStringLiteral("TCP");
    case TSourceKind::Udp:
        return QStringLiteral("UDP");
    case TSourceKind::Gpsd:
        return QStringLiteral("gpsd");
    case TSourceKind::File:
        return QCoreApplication::translate("ReceiverWords", "文件");
    }
    return QCoreApplication::translate("ReceiverWords", "串口");
}
