#include "Main.h"
#include "details/Details.h"
#include "dialogs/GPS.h"
#include "dialogs/test.h"
#include "ErrorBox.h"
#include "FormPlacement.h"
#include "PaintBox.h"
#include "SourceNote.h"
#include "status/ChunkText.h"
#include "status/NumberFormat.h"
#include "ui_Main.h"
#include "views/ConsoleLog.h"
#include <algorithm>
#include <QCloseEvent>
#include <QScopeGuard>
#include <string>

TfrmMain* frmMain = nullptr;

namespace {

const QSize OuterSize(625, 510);

// The port as the layout sets it up; the command line may name another device or rate.
TCommSettings LayoutCommSettings(const TPortChoice& port) {
    TCommSettings settings{
        .CommName = QStringLiteral("COM1"),
        .BaudRate = 9600,
        .ByteSize = TByteSize::_8,
        .Parity = TParity::None,
        .StopBits = TStopBits::_1,
        .ParityCheck = false,
        .Outx_CtsFlow = false,
        .Outx_DsrFlow = false,
        .DtrControl = TDtrControl::DtrEnable,
        .DsrSensitivity = false,
        .TxContinueOnXoff = true,
        .Outx_XonXoffFlow = false,
        .Inx_XonXoffFlow = false,
        .ReplaceWhenParityError = false,
        .IgnoreNullChar = false,
        .RtsControl = TRtsControl::RtsEnable,
        .XonLimit = 500,
        .XoffLimit = 500,
        .XonChar = 17,
        .XoffChar = 19,
        .ReplacedChar = 0,
        .ReadIntervalTimeout = 100,
        .ReadTotalTimeoutMultiplier = 0,
        .ReadTotalTimeoutConstant = 0,
        .WriteTotalTimeoutMultiplier = 0,
        .WriteTotalTimeoutConstant = 0,
    };
    if (port.CommName) settings.CommName = *port.CommName;
    if (port.BaudRate) settings.BaudRate = *port.BaudRate;
    return settings;
}

} // namespace

TfrmMain::TfrmMain(const TPortChoice& port, QWidget* parent)
    : QMainWindow(parent), Clock(SteadyClockMs), ui(std::make_unique<Ui::TfrmMain>()),
      ByteDecoder("GB18030", QStringConverter::Flag::Stateless) {
    Comm1.SetSettings(LayoutCommSettings(port));
    ui->setupUi(this);
    UseFormLook(*this);
    ui->centralwidget->setBackgroundRole(QPalette::Button);
    ui->centralwidget->setAutoFillBackground(true);
    ui->N1->insertSeparator(ui->N6)->setObjectName(QStringLiteral("N5"));
    MakeStatusLine();
    // Before the receive handler, whose error box would let later chunks overtake the one it is handling.
    ConnectRecording();
    ConnectHandlers();
    ConnectRestarts();
    WatchSource();
    ConnectPortTries();
    if (port.CommName) UsedPorts.Keep(*port.CommName);
    ReadDecimalSeparator();

    frmMain = this;
    Guard([this] { FormCreate(this); });
    AwaitPortIfAbsent();
    ViewsTick.start(1000);
}

TfrmMain::~TfrmMain() {
    if (frmMain == this) frmMain = nullptr;
    if (frmTest == OwnedTest.get()) frmTest = nullptr;
}

void TfrmMain::ConnectHandlers() {
    FeedCallbacks.OnFix = [this](const TFix& fix) {
        Views.FixReceived(fix);
        emit FixReceived(fix);
    };
    FeedCallbacks.OnSentence = [this](std::string_view sentence, std::optional<TRejection> rejected) {
        const TSentenceAddress address = AddressOf(sentence);
        if (!rejected && ReportsPosition(address)) FixTalker = address.Talker;
        if (frmDetails) frmDetails->SentenceReceived(sentence, rejected);
    };
    // The bytes are the component's only during the call: the handler runs inside the emission.
    connect(
        &Comm1, &TComm::OnReceiveData, this,
        [this](QObject* Sender, const void* Buffer, quint16 BufferLength) {
            Guard([&] { Comm1ReceiveData(Sender, Buffer, BufferLength); });
        },
        Qt::DirectConnection);
    const auto onMenu = [this](QAction* item, void (TfrmMain::*handler)(QObject*)) {
        connect(item, &QAction::triggered, this, [this, item, handler] { Guard([&] { (this->*handler)(item); }); });
    };
    onMenu(ui->N3, &TfrmMain::N3Click);
    onMenu(ui->N4, &TfrmMain::N4Click);
    onMenu(ui->N6, &TfrmMain::N6Click);
    onMenu(ui->N7, &TfrmMain::N7Click);
    onMenu(ui->N9, &TfrmMain::N9Click);
    onMenu(ui->GPS1, &TfrmMain::GPS1Click);
    connect(ui->pbxSat, &TPaintBox::OnPaint, this,
            [this](TPaintBox* Sender, QPainter& Canvas) { GuardPaint([&] { pbxSatPaint(Sender, Canvas); }); });
    connect(ui->PaintBox1, &TPaintBox::OnPaint, this, [this](TPaintBox* Sender, QPainter& Canvas) {
        GuardPaint([&] { Views.PaintPanel(Canvas, Sender->size()); });
    });
    connect(ui->PaintBox2, &TPaintBox::OnPaint, this, [this](TPaintBox* Sender, QPainter& Canvas) {
        GuardPaint([&] { Views.PaintCompass(Canvas, Sender->size()); });
    });
    connect(&ViewsTick, &QTimer::timeout, this, [this] {
        Guard([this] {
            Views.Tick(Clock());
            ShowReceiverLabels();
            ShowFixLine();
            ShowRecording();
            ui->PaintBox1->update();
            ui->PaintBox2->update();
        });
    });
}

void TfrmMain::FormCreate(QObject*) {
    Comm1.Open();
}

void TfrmMain::FormClose(QObject*) {
    PortTries.stop();
    Comm1.Close();
    DropHeldSentences();
    Recorder.Stop();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    Guard([this] { FormClose(this); });
    QMainWindow::closeEvent(event);
}

void TfrmMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
    QMainWindow::changeEvent(event);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (std::exchange(OuterSizeFitted, true)) return;
    SetOuterGeometry(*this, CentredOnDesktop(*this, OuterSize));
}

void TfrmMain::ReadDecimalSeparator() {
    const QString point = locale().decimalPoint();
    DecimalSeparator = point.size() == 1 && point.front().unicode() < 0x80 ? point.front().toLatin1() : '.';
}

void TfrmMain::Comm1ReceiveData(QObject*, const void* Buffer, quint16 BufferLength) {
    const std::string_view bytes(static_cast<const char*>(Buffer), BufferLength);
    if (!ui->Memo1->isHidden()) ShowChunkInPane(bytes);
    const std::span<const std::string_view> texts = ChunkTexts.Take(bytes);
    for (const std::string_view text : texts)
        ParseGpsData(text, GpsData);
    const qint64 now = Clock();
    Receiver.Feed(bytes, now, FeedCallbacks);
    ShowReceiverViews(bytes, texts, now);
    emit ReceiverChanged();
    ShowPosition();
    ShowFixLine();
}

void TfrmMain::ShowChunkInPane(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(text), [](char byte) { return byte != '\0'; });
    // The chunk's text alone, its CR LF pairs as line breaks, followed by one line break.
    QString shown = DecodeBytes(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown += u'\n';
    ui->Memo1->setPlainText(shown);
}

void TfrmMain::ShowReceiverViews(std::string_view bytes, std::span<const std::string_view> texts, qint64 nowMs) {
    Views.ChunkReceived(bytes, texts, nowMs);
    ShowReceiverLabels();
    ui->PaintBox1->repaint();
    ui->PaintBox2->repaint();
}

void TfrmMain::ShowReceiverLabels() {
    SetLabelText(ui->lblStatus, Views.StatusText());
    SetLabelText(ui->lblSat, Views.SatText());
    const QPalette labels = Views.LabelPalette(palette());
    for (QLabel* label : {ui->lblStatus, ui->lblSat})
        if (label->palette() != labels) label->setPalette(labels);
}

void TfrmMain::ShowPosition() {
    SetLabelText(ui->lblJD, GpsData.EW + FormatGeneral(GpsData.Longitude, DecimalSeparator));
    SetLabelText(ui->lblWD, GpsData.NS + FormatGeneral(GpsData.Latitude, DecimalSeparator));
    SetLabelText(ui->lblHB, FormatWhole(RoundHalfEven(GpsData.Altitude)));
    SetLabelText(ui->lblTime, GpsData.UTCTime.view());
    ui->pbxSat->repaint();
}

void TfrmMain::N3Click(QObject*) {
    if (!frmTest) {
        OwnedTest = std::make_unique<TfrmTest>();
        frmTest = OwnedTest.get();
    }
    frmTest->exec();
}

void TfrmMain::N4Click(QObject*) {
    StartRun();
}

// A new positioning run: the model and the views forget the fixes, the satellites and the test figures.
void TfrmMain::StartRun(std::optional<qint64> restartSentMs) {
    Views.Reset();
    if (restartSentMs) {
        Receiver.Restart(*restartSentMs);
    } else {
        RestartRunEnding();
        Receiver.Reset(Clock());
    }
    FixTalker.clear();
    ShowReceiverLabels();
    ShowFixLine();
    ui->PaintBox1->repaint();
    ui->PaintBox2->repaint();
    emit ReceiverChanged();
}

void TfrmMain::N6Click(QObject*) {
    close();
}

void TfrmMain::N7Click(QObject* Sender) {
    ui->Memo1->setVisible(ui->Memo1->isHidden());
    static_cast<QAction*>(Sender)->setChecked(!ui->Memo1->isHidden());
}

void TfrmMain::GPS1Click(QObject*) {
    const auto dialog = std::make_unique<TfrmGPS>(Comm1, UsedPorts, this);
    frmGPS = dialog.get();
    // The dialog opens and closes the port itself: no try comes between.
    PortTries.stop();
    const TCommSettings before = Comm1.Settings();
    const auto forget = qScopeGuard([this, &before] {
        frmGPS = nullptr;
        if (!(Comm1.Settings() == before)) DropHeldSentences();
        AwaitPortIfAbsent();
    });
    dialog->exec();
}

void TfrmMain::PortChanged() {
    const QString device = TComm::DevicePath(Comm1.CommName());
    const std::optional<QString> opened = Comm1.IsOpen() ? std::optional(device) : std::nullopt;
    // A port newly opened may be another receiver, or the same one started afresh: a new run.
    if (opened && opened != OpenedDevice) StartRun();
    OpenedDevice = opened;
    Views.SetPort(Comm1.IsOpen() && !Comm1.SourceLost(), device, SourceNote(Comm1, PortTries.isActive()));
    // A lost or closed source says so at once.
    ShowReceiverLabels();
    ShowFixLine();
}

// A sentence cut where its source was lost, closed or changed has no rest to come: what the next bytes begin with
// is another sentence's middle, not its end.
void TfrmMain::DropHeldSentences() {
    Receiver.DropPartial();
    ChunkTexts.Drop();
}

// The views say at once when the source goes away and comes back, and how much a flood cost.
void TfrmMain::WatchSource() {
    const auto sourceChanged = [this] {
        Guard([this] {
            PortChanged();
            ui->PaintBox1->update();
        });
    };
    connect(&Comm1, &TComm::OnSourceLost, this, [this, sourceChanged] {
        DropHeldSentences();
        sourceChanged();
    });
    connect(&Comm1, &TComm::OnSourceBack, this, sourceChanged);
    connect(&ViewsTick, &QTimer::timeout, this, [this] { Views.SetDroppedBytes(Comm1.DroppedBytes()); });
}

QString TfrmMain::DecodeBytes(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (!ByteDecoder.isValid() || std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0; }))
        return QString::fromLatin1(bytes.data(), size);
    // A blank is never part of a character, so one cut off at the end shows as a replacement instead of vanishing.
    QByteArray input(bytes.data(), size);
    input.append(' ');
    QString text = ByteDecoder.decode(input);
    text.chop(1);
    return text;
}

void TfrmMain::SetLabelText(QLabel* label, std::string_view bytes) {
    SetLabelText(label, DecodeBytes(bytes.substr(0, bytes.find('\0'))));
}

void TfrmMain::SetLabelText(QLabel* label, const QString& text) {
    if (label->text() == text) return;
    label->setText(text);
    // A label fits its text; an empty one keeps the width of a blank.
    const QFontMetrics metrics = label->fontMetrics();
    label->resize(metrics.horizontalAdvance(text.isEmpty() ? QStringLiteral(" ") : text), metrics.height());
}
