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

TfrmGPS::TfrmGPS(TComm& Comm1, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmGPS>()), Comm1(Comm1) {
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

void TfrmGPS::BitBtn2Click() { close(); }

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

// Another port name means another device: the line settings are tried on the running port first, so
// that a setting the line refuses leaves that port working as before; then the new device is opened,
// and when that fails the port stays closed, as after a failed start.
void TfrmGPS::Apply(const TCommSettings& chosen) {
    if (chosen.CommName == Comm1.CommName()) {
        Comm1.SetSettings(chosen);
        return;
    }
    if (Comm1.IsOpen()) {
        TCommSettings onRunningPort = chosen;
        onRunningPort.CommName = Comm1.CommName();
        Comm1.SetSettings(onRunningPort);
        Comm1.Close();
    }
    Comm1.SetSettings(chosen);
    Comm1.Open();
}

void TfrmGPS::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed) return;
    placed = true;
    CentreOnDesktop(*this);
}
