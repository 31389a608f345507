#include "RestartTexts.h"

#include <QCoreApplication>

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString FamilyTitle(const TReceiverFamily& family) {
    return Text(family.Title);
}

QString FamilyName(const TReceiverFamily& family) {
    return Text(family.Name);
}

QString RestartKindTitle(TRestartKind kind) {
    switch (kind) {
    case TRestartKind::Hot:
        return QCoreApplication::translate("RestartTexts", "热启动");
    case TRestartKind::Warm:
        return QCoreApplication::translate("RestartTexts", "温启动");
    case TRestartKind::Cold:
        return QCoreApplication::translate("RestartTexts", "冷启动");
    case TRestartKind::Factory:
        break;
    }
    return QCoreApplication::translate("RestartTexts", "出厂启动");
}

QString IdentityText(const TReceiverIdentity& identity) {
    if (!identity.Family) return {};
    QString text = Text(identity.Family->Title);
    if (!identity.Model.empty()) text += u' ' + QString::fromStdString(identity.Model);
    if (!identity.Firmware.empty())
        text += QCoreApplication::translate("RestartTexts", "，固件 %1").arg(QString::fromStdString(identity.Firmware));
    return text;
}

QString KnownFamilyText(const TReceiverIdentity& known, const TReceiverFamily* chosen) {
    if (chosen && known.Family && known.Family != chosen)
        return QCoreApplication::translate("RestartTexts", "已选：%1（识别为 %2）")
            .arg(Text(chosen->Title), IdentityText(known));
    if (chosen) return QCoreApplication::translate("RestartTexts", "已选：%1").arg(Text(chosen->Title));
    if (known.Family) return QCoreApplication::translate("RestartTexts", "已识别：%1").arg(IdentityText(known));
    return QCoreApplication::translate("RestartTexts", "未识别接收机类型，请在下面选择");
}

QString RestartCommandText(const TRestartMessage& message) {
    const QString bytes = QString::fromStdString(RestartText(message));
    return message.Sentence.empty() ? QStringLiteral("UBX ") + bytes : bytes;
}

QString RestartConfirmationText(const TReceiverFamily& family, const TReceiverIdentity& known, bool chosen,
                                TRestartKind kind) {
    const QString who =
        chosen ? QCoreApplication::translate("RestartTexts", "%1（在菜单中选定）").arg(Text(family.Title))
               : QCoreApplication::translate("RestartTexts", "%1（由接收机发出的语句识别）").arg(IdentityText(known));
    return QCoreApplication::translate(
               "RestartTexts",
               "接收机类型：%1\n命令：%2\n\n命令在接收机下一次输出间隙发出；首次定位时间从命令发出时算起。")
        .arg(who, RestartCommandText(*family.Restart(kind)));
}
