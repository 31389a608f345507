// The main window's menu item for the receiver window.
#include "details/Details.h"
#include "details/DetailsCorrections.h"
#include "ErrorBox.h"
#include "Main.h"

void TfrmMain::N9Click(QObject*) {
    ShowDetails();
}

TfrmDetails& TfrmMain::ShowDetails() {
    if (!frmDetails) {
        // The window reads the model from now on; never opened, it costs the main window nothing.
        frmDetails = new TfrmDetails(Receiver, this);
        frmDetails->ShowRestarts(RestartLog);
        frmDetails->AddPage(new TDetailsCorrections(CorrectionsToReceiver, RtkTimes, Receiver, Clock), tr("差分数据"));
        connect(this, &TfrmMain::ReceiverChanged, frmDetails,
                [details = frmDetails] { Guard([details] { details->ReceiverChanged(); }); });
        connect(this, &TfrmMain::FixReceived, frmDetails,
                [details = frmDetails](const TFix& fix) { Guard([&] { details->FixReceived(fix); }); });
    }
    frmDetails->show();
    frmDetails->raise();
    frmDetails->activateWindow();
    return *frmDetails;
}
