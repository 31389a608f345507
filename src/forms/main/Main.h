// The main window: position labels, the satellite sky plot, the raw-data pane and the menu.
#pragma once

#include "Backdrop.h"
#include "Comm.h"
#include "corrections/RtkProgress.h"
#include "CorrectionsLink.h"
#include "dialogs/SerialChoices.h"
#include "receiver/Receiver.h"
#include "receiver/ReceiverFamily.h"
#include "receiver/RestartHistory.h"
#include "ReceiverViews.h"
#include "Recorder.h"
#include "RestartSender.h"
#include "status/ChunkText.h"
#include "status/GpsFunc.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringDecoder>
#include <QTimer>
#include <string>
#include <string_view>

class QActionGroup;
class QLabel;
class QMenu;
class QPainter;
class TPaintBox;
class TfrmDetails;
class TfrmNtrip;
class TfrmTest;

namespace Ui {
class TfrmMain;
}

// Where the port settings of the layout give way to the command line.
struct TPortChoice {
    std::optional<QString> CommName;
    std::optional<std::uint32_t> BaudRate;
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Builds the layout, gives Comm1 its settings (with the port choice over them) and opens the port;
    // a failed opening is shown in the error box before the window appears, and the window works all the same.
    explicit TfrmMain(const TPortChoice& port = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    TComm Comm1;
    TGpsData GpsData{};
    // Everything a modern receiver reports, fed every chunk beside GpsData; the views beyond the labels read it.
    TReceiver Receiver;
    // The steady clock, in milliseconds, that times what the views say about the line; a test may set its own.
    std::function<qint64()> Clock;

    // Appends every received byte to file until recording is switched off or the window closes; raises
    // ERecordError when the file cannot be opened.
    void StartRecording(const QString& file);

    // The receiver window ("卫星详情"), made on first use and kept, shown and brought to the front.
    TfrmDetails& ShowDetails();
    // The receiver window; none until first shown.
    TfrmDetails* Details() const { return frmDetails; }

    // The restarts sent from 功能 → 重启接收机 and what each brought; what the receiver on the port said of itself.
    const TRestartHistory& Restarts() const { return RestartLog; }
    const TReceiverIdentity& KnownReceiver() const { return Known; }

    // The corrections from 功能 → 差分数据 (NTRIP)…, and how long the receiver took to RTK with them.
    TCorrectionsLink& Corrections() { return CorrectionsToReceiver; }
    const TRtkProgress& Rtk() const { return RtkTimes; }

signals:
    // After each chunk has been handled, and after a new run has begun.
    void ReceiverChanged();
    // Each new fix epoch the model meets, as it is fed.
    void FixReceived(const TFix& fix);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender);
    void Comm1ReceiveData(QObject* Sender, const void* Buffer, quint16 BufferLength);
    void N3Click(QObject* Sender);
    void N4Click(QObject* Sender);
    void N6Click(QObject* Sender);
    void N7Click(QObject* Sender);
    void N8Click(QObject* Sender);
    void N9Click(QObject* Sender);
    void GPS1Click(QObject* Sender);
    void pbxSatPaint(TPaintBox* Sender, QPainter& Canvas);
    void DrawSatellites(TGpsData Data, TPaintBox* Box, QPainter& Canvas);
    TBackdrop SkyGrid;

    void ConnectHandlers();
    void ConnectRecording();
    void ApplyLayoutCommSettings(const TPortChoice& port);
    void ShowChunkInPane(std::string_view bytes);
    void ShowReceiverViews(std::string_view bytes, std::span<const std::string_view> texts, qint64 nowMs);
    void ShowReceiverLabels();
    // A new run of the model: by the user or a port opening, or by a restart command sent at restartSentMs.
    void StartRun(std::optional<qint64> restartSentMs = std::nullopt);
    void DropHeldSentences();
    void ShowPosition();
    void PortChanged();
    void WatchSource();
    void ConnectPortTries();
    // After the port was opened at start or from the dialog: tries a serial port that was not there every second.
    void AwaitPortIfAbsent();
    void TryPortAgain();
    void ReadDecimalSeparator();
    // The status line under the views: the model's fix where the position labels stay empty, and the recording.
    void MakeStatusLine();
    void PlaceStatusLine();
    void ShowFixLine();
    void ShowRecording();
    // Bytes as the labels and the pane show them: 8-bit text, none dropped or reordered.
    QString DecodeBytes(std::string_view bytes);
    // A label's text ends at its first NUL; the label sizes itself to the text.
    void SetLabelText(QLabel* label, std::string_view bytes);
    void SetLabelText(QLabel* label, const QString& text);

    std::unique_ptr<Ui::TfrmMain> ui;
    // A sentence cut where a chunk ends is put back together with the rest from the next chunk.
    TChunkTexts ChunkTexts;
    // The ports offered again in the settings dialog.
    TUsedPorts UsedPorts;
    TRecorder Recorder;
    TReceiverViews Views{Receiver};
    std::optional<QString> OpenedDevice; // the device of the port's current opening
    QTimer ViewsTick;
    QTimer PortTries; // while an absent port is awaited
    QStringDecoder ByteDecoder;
    char DecimalSeparator = '.';
    bool OuterSizeFitted = false;
    QLabel* lblFix = nullptr;
    QLabel* lblRecording = nullptr;
    QElapsedTimer RecordingSince;
    // The talker of the latest position sentence the model took: where its fix comes from.
    std::string FixTalker;
    TFeedCallbacks FeedCallbacks;
    // A window of its own that the main window owns as a Qt child, so closing the main window still ends the program.
    TfrmDetails* frmDetails = nullptr;
    // The error test dialog, made when first asked for, unless frmTest already names one.
    std::unique_ptr<TfrmTest> OwnedTest;

    // Restarting the receiver (MainRestart.cpp): the submenu N10 with the kinds and the families.
    void ConnectRestarts();
    void N11Click(QObject* Sender);
    void N12Click(QObject* Sender);
    void N13Click(QObject* Sender);
    void FamilyClick(QAction* Sender);
    void RestartReceiver(TRestartKind kind);
    bool ConfirmRestart(const TReceiverFamily& family, TRestartKind kind);
    void SendRestart();
    void RestartRunEnding();
    void ReceiverTaken();
    void ShowRestartMenu();
    // The family whose commands the menu sends: the one chosen in it, else the one recognised.
    const TReceiverFamily* RestartFamily() const;
    TRestartHistory RestartLog;
    TReceiverIdentity Known;
    std::optional<QString> KnownOn; // the device Known was learnt on
    const TReceiverFamily* ChosenFamily = nullptr;
    // A restart confirmed goes out in the receiver's next pause.
    TRestartSender RestartSender{Comm1};
    QMenu* N10 = nullptr;
    QAction* N14 = nullptr; // what the family is known as
    QActionGroup* Families = nullptr;

    // Corrections from an NTRIP caster to the receiver (MainCorrections.cpp): the item N30 and its dialog.
    void ConnectCorrections();
    void N30Click(QObject* Sender);
    TCorrectionsLink CorrectionsToReceiver{Comm1, [this] { return Clock(); }};
    TRtkProgress RtkTimes;
    QAction* N30 = nullptr;
    TfrmNtrip* frmNtrip = nullptr;
};

// The main window, set before its creation handler runs.
extern TfrmMain* frmMain;
