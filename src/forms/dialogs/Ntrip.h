// The corrections dialog, 功能 → 差分数据 (NTRIP)…: the caster, its sourcetable to choose a mountpoint from (nearest
// base first), the user name and password, and the corrections link to the open receiver started and stopped.
#pragma once

#include "CorrectionsLink.h"
#include "NtripClient.h"
#include "receiver/Receiver.h"

#include <memory>
#include <QDialog>

namespace Ui {
class TfrmNtrip;
}

class TfrmNtrip : public QDialog {
    Q_OBJECT
public:
    // The sourcetable's distances are from receiver's fix; link and receiver outlive the dialog.
    TfrmNtrip(TCorrectionsLink& link, const TReceiver& receiver, QWidget* parent = nullptr);
    ~TfrmNtrip() override;

    // The caster and mountpoint as typed, ntrip://USER:PASSWORD@HOST:PORT/MOUNTPOINT.
    QString Url() const;
    // What the dialog says of the link or the sourcetable.
    QString State() const;

private:
    void btnSourcetableClick();
    void btnStartClick();
    void btnStopClick();
    void chkRememberClick(bool checked);
    void ShowSourcetable(const TSourcetable& table);
    void MountpointPicked();
    void Say(const QString& text);
    void Remember() const;
    void Recall();

    std::unique_ptr<Ui::TfrmNtrip> ui;
    TCorrectionsLink& Link;
    const TReceiver& Receiver;
    // Asks for sourcetables apart from the link, so that choosing a mountpoint never stops the stream.
    TNtripClient TableClient;
};
