#include "GPS.h"
#include "Comm.h"
#include "ErrorBox.h"
#include "FormPlacement.h"
#include "SerialChoices.h"
#include "ui_GPS.h"
#include <QStyle>

TfrmGPS* frmGPS = nullptr;

namespace {

// Selects text, first adding it when the list lacks it, so that the dialog can show any live setting.
void SelectAdding(QComboBox& list, const QString& text) {
    if (list.findText(text) < 0) list.addItem(text);
    list.setCurrentIndex(list.findText(text));
}

} // namespace

TfrmGPS::TfrmGPS(TComm& Comm1, QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmGPS>()), Comm1(Comm1) {
    ui->setupUi(this);
    setFont(FormFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (const QString& port : PresentPorts())
        if (ui->ComboBox1->findText(port) < 0) ui->ComboBox1->addItem(port);
    ShowChoices(ChoicesOf(Comm1.Settings()));
    ui->BitBtn1->setFocus();
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfrmGPS::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TfrmGPS::BitBtn2Click);
}

TfrmGPS::~TfrmGPS() = default;

// Closes only once everything chosen is in force; a refusal leaves the dialog open for another choice.
void TfrmGPS::BitBtn1Click() {
    Guard([this] {
        Apply(WithChoices(Comm1.Settings(), Chosen()));
        close();
    });
}

void TfrmGPS::BitBtn2Click() {
    close();
}

void TfrmGPS::ShowChoices(const TSerialChoices& choices) {
    SelectAdding(*ui->ComboBox1, choices.CommName);
    SelectAdding(*ui->ComboBox2, choices.BaudRate);
    SelectAdding(*ui->ComboBox3, choices.DataBits);
    SelectAdding(*ui->ComboBox4, choices.Parity);
    SelectAdding(*ui->ComboBox5, choices.StopBits);
    SelectAdding(*ui->ComboBox6, choices.FlowControl);
}

TSerialChoices TfrmGPS::Chosen() const {
    return {ui->ComboBox1->currentText(), ui->ComboBox2->currentText(), ui->ComboBox3->currentText(),
            ui->ComboBox4->currentText(), ui->ComboBox5->currentText(), ui->ComboBox6->currentText()};
}

// The component applies a new parity to an open line only when it opens it, and another port name means
// another device: both reopen the port. The running line tries the new settings first, so that one it
// refuses leaves it working as before. A new device that fails to open leaves the port closed, as a failed
// start does; the same device refusing the new parity gets its old settings back.
void TfrmGPS::Apply(const TCommSettings& chosen) {
    const TCommSettings running = Comm1.Settings();
    const bool newDevice = chosen.CommName != running.CommName;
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
