// A serial port that is not there when it is opened, at start or from the settings dialog, is tried again every
// second, as a lost one is, until it opens, another port is chosen or the window closes: a receiver plugged in later
// shows without the dialog. The error box has told of the first failure; the tries are quiet, the census says why
// they fail.
#include "CommReader.h"
#include "CommSourceName.h"
#include "ErrorBox.h"
#include "Main.h"

void TfrmMain::ConnectPortTries() {
    PortTries.setInterval(TCommReader::RetryMs);
    connect(&PortTries, &QTimer::timeout, this, [this] { Guard([this] { TryPortAgain(); }); });
}

void TfrmMain::AwaitPortIfAbsent() {
    const bool absent = !Comm1.IsOpen() && Comm1.LastOpenFailure() == TSourceFault::NotFound &&
                        SourceKindOf(Comm1.CommName()) == TSourceKind::Serial;
    if (absent && !PortTries.isActive()) PortTries.start();
    if (!absent) PortTries.stop();
    PortChanged();
}

void TfrmMain::TryPortAgain() {
    try {
        Comm1.Open();
    } catch (const ECommsError&) {
        // Still not to be had; the census tells why, which may have changed (present now, but in use).
    }
    if (Comm1.IsOpen()) PortTries.stop();
    PortChanged();
}
