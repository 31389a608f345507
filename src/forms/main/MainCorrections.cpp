// The main window's corrections: 功能 → 差分数据 (NTRIP)… opens the dialog that starts and stops the link, which sends
// the caster's RTCM 3 to the receiver on the port and tells the caster the receiver's position; the time from the
// first correction to RTK float and fixed is kept for the receiver window.
#include "dialogs/Ntrip.h"
#include "ErrorBox.h"
#include "Main.h"
#include "ui_Main.h"

void TfrmMain::ConnectCorrections() {
    N30 = new QAction(tr("差分数据 (NTRIP)…"), this);
    N30->setObjectName(QStringLiteral("N30"));
    ui->N1->insertAction(ui->N7, N30);
    connect(N30, &QAction::triggered, this, [this] { Guard([this] { N30Click(N30); }); });
    connect(&CorrectionsToReceiver, &TCorrectionsLink::Started, this, [this] { RtkTimes.Reset(); });
    connect(&CorrectionsToReceiver, &TCorrectionsLink::FrameSent, this,
            [this](qint64 atMs) { RtkTimes.CorrectionSent(atMs); });
    connect(this, &TfrmMain::FixReceived, this, [this](const TFix& fix) { RtkTimes.Epoch(fix.Quality, Clock()); });
    // A link that stops by itself (a refused password, a port that cannot send) says why, dialog open or not.
    connect(&CorrectionsToReceiver, &TCorrectionsLink::Failed, this,
            [](const QString& message) { ShowErrorBoxLater(tr("差分数据已停止：%1").arg(message)); });
}

void TfrmMain::N30Click(QObject*) {
    if (!frmNtrip) frmNtrip = new TfrmNtrip(CorrectionsToReceiver, Receiver, this);
    frmNtrip->show();
    frmNtrip->raise();
    frmNtrip->activateWindow();
}
