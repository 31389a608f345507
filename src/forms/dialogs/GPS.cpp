#include "GPS.h"
#include "Comm.h"
#include "ErrorBox.h"
#include "FormPlacement.h"
#include "SerialChoices.h"
#include "ui_GPS.h"
#include <algorithm>
#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionComboBox>

TfrmGPS* frmGPS = nullptr;

namespace {

// Selects text, first adding it when the list lacks it, so that the dialog can show any live setting.
void SelectAdding(QComboBox& list, const QString& text) {
    if (list.findText(text) < 0) list.addItem(text);
    list.setCurrentIndex(list.findText(text));
}

// The buttons' pictures are 18 x 18 pixels.
const QSize GlyphSize(18, 18);

// The stock OK image: a green check mark, drawn crisp as a 16-colour bitmap is.
QPixmap CheckMarkPixmap(qreal scale) {
    QPixmap pixmap(GlyphSize * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPolyline(QPolygon{{3, 9}, {7, 13}, {15, 4}});
    return pixmap;
}

QIcon GreenCheckMark() {
    QIcon icon;
    for (const qreal scale : {1.0, 2.0})
        icon.addPixmap(CheckMarkPixmap(scale));
    return icon;
}

// A line edit keeps this much beside its text inside its frame.
constexpr int LineEditInnerMargin = 2;

// The width an editable list gives its text: its whole edit field (see TfrmGPS's constructor).
int TextWidthOf(const QComboBox& list) {
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.editable = true;
    option.frame = list.hasFrame();
    return list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list).width();
}

} // namespace

TfrmGPS::TfrmGPS(TComm& Comm1, TUsedPorts& usedPorts, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmGPS>()), Comm1(Comm1), UsedPorts(usedPorts) {
    ui->setupUi(this);
    PortBoxPlace = ui->ComboBox1->geometry();
    setFont(FormFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui->BitBtn1->setIcon(GreenCheckMark());
    ui->BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ui->BitBtn1->setIconSize(GlyphSize);
    ui->BitBtn2->setIconSize(GlyphSize);
    // A name typed is taken as typed, never completed into a longer one listed.
    ui->ComboBox1->setCompleter(nullptr);
    // The text gets the whole edit field: with the line edit's inner margins a name as common as ttyUSB0
    // would miss the layout's 65-pixel box by four pixels; the box's frame still sets it off.
    ui->ComboBox1->lineEdit()->setTextMargins(-LineEditInnerMargin, 0, -LineEditInnerMargin, 0);
    // A name longer than the box gets the dialog's width while it is edited.
    ui->ComboBox1->installEventFilter(this);
    connect(ui->ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] { FitPortBox(true); });
    // Any rate the line takes may be typed; whether it does is told when OK applies it.
    ui->ComboBox2->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,7}")), ui->ComboBox2));
    ui->ComboBox2->setCompleter(nullptr);
    ListPorts();
    ShowChoices(ChoicesOf(Comm1.Settings()));
    ShowPortInBox();
    ui->BitBtn1->setFocus();
    connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this, &TfrmGPS::ShowPortInBox);
    connect(ui->ComboBox1, &QComboBox::activated, this, &TfrmGPS::ShowPortInBox);
    connect(ui->ComboBox1, &QComboBox::editTextChanged, this, [this] { ui->ComboBox1->setToolTip(ChosenPort()); });
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfrmGPS::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TfrmGPS::BitBtn2Click);
}

TfrmGPS::~TfrmGPS() {
    // Hidden while still whole: the focus leaving the port box can select the listed name typed there.
    hide();
}

// Closes only once everything chosen is in force; a refusal leaves the dialog open for another choice.
void TfrmGPS::BitBtn1Click() {
    Guard([this] {
        Apply(WithChoices(Comm1.Settings(), Chosen()));
        if (Comm1.IsOpen()) UsedPorts.Keep(Comm1.CommName());
        close();
    });
}

void TfrmGPS::BitBtn2Click() {
    close();
}

// After the serial devices, the ports used before in this run and the port set now, each with its full name.
void TfrmGPS::ListPorts() {
    QComboBox& ports = *ui->ComboBox1;
    for (const QString& port : PresentPorts() + UsedPorts.Names() + QStringList{ListedPortName(Comm1.CommName())})
        if (ports.findText(port) < 0) ports.addItem(port);
    for (int index = 0; index < ports.count(); ++index)
        ports.setItemData(index, ports.itemText(index), Qt::ToolTipRole);
    // The box is narrow; the drop-down list shows each name whole.
    QAbstractItemView& list = *ports.view();
    list.setMinimumWidth(list.sizeHintForColumn(0) + 2 * list.frameWidth() +
                         list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list));
}

void TfrmGPS::ShowChoices(const TSerialChoices& choices) {
    SelectAdding(*ui->ComboBox1, ListedPortName(choices.CommName));
    SelectAdding(*ui->ComboBox2, choices.BaudRate);
    SelectAdding(*ui->ComboBox3, choices.DataBits);
    SelectAdding(*ui->ComboBox4, choices.Parity);
    SelectAdding(*ui->ComboBox5, choices.StopBits);
    SelectAdding(*ui->ComboBox6, choices.FlowControl);
}

bool TfrmGPS::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        FitPortBox(event->type() == QEvent::FocusIn);
    return QDialog::eventFilter(watched, event);
}

// The box keeps its place and the layout's width, growing while its name is edited as far as the right edge of the
// lists beside it, over them.
void TfrmGPS::FitPortBox(bool editing) {
    QComboBox& ports = *ui->ComboBox1;
    QRect place = PortBoxPlace;
    if (editing) {
        const int needed = ports.fontMetrics().horizontalAdvance(ports.currentText()) + ports.width() -
                           TextWidthOf(ports) + LineEditInnerMargin;
        place.setWidth(std::clamp(needed, PortBoxPlace.width(), ui->ComboBox4->geometry().right() + 1 - place.left()));
    }
    if (place == ports.geometry()) return;
    ports.setGeometry(place);
    ports.raise();
    if (!editing) ports.lineEdit()->setCursorPosition(0);
}

void TfrmGPS::ShowPortInBox() {
    QComboBox& ports = *ui->ComboBox1;
    if (ports.currentIndex() < 0) return;
    ports.lineEdit()->setText(PortInBox(ports.itemText(ports.currentIndex())));
    ports.lineEdit()->setCursorPosition(0);
    ports.setToolTip(ChosenPort());
}

QString TfrmGPS::PortInBox(const QString& listed) const {
    const QString shortName = ShortPortName(listed);
    return ui->ComboBox1->fontMetrics().horizontalAdvance(shortName) <= TextWidthOf(*ui->ComboBox1) ? shortName
                                                                                                    : listed;
}

// The listed port the box shows, or the name typed.
QString TfrmGPS::ChosenPort() const {
    const QComboBox& ports = *ui->ComboBox1;
    const QString typed = ports.currentText().trimmed();
    const int index = ports.currentIndex();
    if (index >= 0 && typed == PortInBox(ports.itemText(index))) return ports.itemText(index);
    return typed;
}

TSerialChoices TfrmGPS::Chosen() const {
    return {ChosenPort(),
            ui->ComboBox2->currentText(),
            ui->ComboBox3->currentText(),
            ui->ComboBox4->currentText(),
            ui->ComboBox5->currentText(),
            ui->ComboBox6->currentText()};
}

// The component applies a new parity to an open line only when it opens it, and another port name means
// another device: both reopen the port. The running line tries the new settings first, so that one it
// refuses leaves it working as before. A new device that fails to open leaves the port closed, as a failed
// start does; the same device refusing the new parity gets its old settings back.
void TfrmGPS::Apply(const TCommSettings& chosen) {
    const TCommSettings running = Comm1.Settings();
    const bool newDevice = TComm::DevicePath(chosen.CommName) != TComm::DevicePath(running.CommName);
    const bool wasOpen = Comm1.IsOpen();
    if (!newDevice && (!wasOpen || chosen.Parity == running.Parity)) {
        Comm1.SetSettings(chosen);
        return;
    }
    if (wasOpen) {
        TCommSettings onRunningLine = chosen;
        onRunningLine.CommName = running.CommName;
        Comm1.SetSettings(onRunningLine);
        Comm1.Close();
    }
    Comm1.SetSettings(chosen);
    if (newDevice) {
        Comm1.Open();
        return;
    }
    try {
        Comm1.Open();
    } catch (const ECommsError&) {
        Comm1.SetSettings(running);
        Comm1.Open();
        throw;
    }
}

void TfrmGPS::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed) return;
    placed = true;
    CentreOnDesktop(*this);
}
