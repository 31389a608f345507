// The main window's restarts of the receiver: 功能 → 重启接收机 → 热启动 / 温启动 / 冷启动, with the family recognised
// from what the receiver sends, or chosen in the same submenu; a confirmation names the family and the command.
#include "ErrorBox.h"
#include "Main.h"
#include "RestartTexts.h"
#include "ui_Main.h"
#include <QActionGroup>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <stdexcept>

void TfrmMain::ConnectRestarts() {
    N10 = new QMenu(tr("重启接收机"), this);
    N10->setObjectName(QStringLiteral("N10"));
    N10->menuAction()->setObjectName(QStringLiteral("N10"));
    ui->N1->insertMenu(ui->N7, N10);
    const auto onKind = [this](const char* name, TRestartKind kind, void (TfrmMain::*handler)(QObject*)) {
        QAction* item = N10->addAction(RestartKindTitle(kind));
        item->setObjectName(QString::fromLatin1(name));
        item->setData(static_cast<int>(kind));
        connect(item, &QAction::triggered, this, [this, item, handler] { Guard([&] { (this->*handler)(item); }); });
    };
    onKind("N11", TRestartKind::Hot, &TfrmMain::N11Click);
    onKind("N12", TRestartKind::Warm, &TfrmMain::N12Click);
    onKind("N13", TRestartKind::Cold, &TfrmMain::N13Click);
    N10->addSeparator();
    N14 = N10->addAction(QString());
    N14->setObjectName(QStringLiteral("N14"));
    N14->setEnabled(false);
    Families = new QActionGroup(this);
    QAction* automatic = Families->addAction(tr("自动识别"));
    automatic->setObjectName(QStringLiteral("N15"));
    int number = 16;
    for (const TReceiverFamily& family : ReceiverFamilies()) {
        QAction* item = Families->addAction(FamilyTitle(family));
        item->setObjectName(QStringLiteral("N%1").arg(number++));
        item->setData(FamilyName(family));
    }
    for (QAction* item : Families->actions())
        item->setCheckable(true);
    automatic->setChecked(true);
    N10->addActions(Families->actions());
    connect(Families, &QActionGroup::triggered, this, [this](QAction* item) { Guard([&] { FamilyClick(item); }); });
    connect(N10, &QMenu::aboutToShow, this, [this] { Guard([this] { ShowRestartMenu(); }); });

    connect(&RestartSender, &TRestartSender::Due, this, [this] { Guard([this] { SendRestart(); }); });
    connect(this, &TfrmMain::ReceiverChanged, this, [this] { Guard([this] { ReceiverTaken(); }); });
    ShowRestartMenu();
}

void TfrmMain::N11Click(QObject*) {
    RestartReceiver(TRestartKind::Hot);
}

void TfrmMain::N12Click(QObject*) {
    RestartReceiver(TRestartKind::Warm);
}

void TfrmMain::N13Click(QObject*) {
    RestartReceiver(TRestartKind::Cold);
}

void TfrmMain::FamilyClick(QAction* Sender) {
    ChosenFamily = FindFamily(Sender->data().toString().toStdString());
    ShowRestartMenu();
}

const TReceiverFamily* TfrmMain::RestartFamily() const {
    return ChosenFamily ? ChosenFamily : Known.Family;
}

void TfrmMain::RestartReceiver(TRestartKind kind) {
    const TReceiverFamily* family = RestartFamily();
    if (!family) throw std::runtime_error(tr("接收机类型未识别：请在“重启接收机”菜单中选择").toStdString());
    if (!family->Restart(kind))
        throw std::runtime_error(
            tr("%1 接收机没有%2命令").arg(FamilyTitle(*family), RestartKindTitle(kind)).toStdString());
    if (!ConfirmRestart(*family, kind)) return;
    RestartSender.Queue(*family, kind);
}

bool TfrmMain::ConfirmRestart(const TReceiverFamily& family, TRestartKind kind) {
    QMessageBox box(QMessageBox::Question, tr("重启接收机"), tr("向接收机发送%1命令？").arg(RestartKindTitle(kind)),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("RestartConfirmation"));
    box.setInformativeText(RestartConfirmationText(family, Known, ChosenFamily != nullptr, kind));
    QPushButton* send = box.addButton(tr("发送"), QMessageBox::AcceptRole);
    box.addButton(tr("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(send);
    box.exec();
    return box.clickedButton() == send;
}

void TfrmMain::SendRestart() {
    const std::optional<TRestartOrder> restart = RestartSender.SendWaiting();
    if (!restart) return;
    const qint64 sentMs = Clock();
    RestartLog.Sent(restart->Kind, *restart->Family, sentMs);
    StartRun(sentMs);
}

// A run that no restart began: a restart waiting to go, or waiting for its fix, has lost its run.
void TfrmMain::RestartRunEnding() {
    RestartSender.Cancel();
    RestartLog.RunEnded();
}

// After each chunk: what the receiver says of itself, the latest restart's fix, and a restart waiting for this pause.
void TfrmMain::ReceiverTaken() {
    if (KnownOn != OpenedDevice) {
        Known = {};
        KnownOn = OpenedDevice;
    }
    Known.Learn(IdentifyReceiver(Receiver));
    RestartLog.Update(Receiver);
    ShowRestartMenu();
    if (RestartSender.Waiting()) SendRestart();
}

void TfrmMain::ShowRestartMenu() {
    const TReceiverFamily* family = RestartFamily();
    // The kinds are the items that carry one; the families' items are in their group.
    for (QAction* item : N10->actions())
        if (!item->actionGroup() && item->data().isValid())
            item->setEnabled(family && family->Restart(static_cast<TRestartKind>(item->data().toInt())));
    const QString known = KnownFamilyText(Known, ChosenFamily);
    if (N14->text() != known) N14->setText(known);
}
