#include "GPS.h"
#include "Comm.h"
#include "ui_GPS.h"

TfrmGPS* frmGPS = nullptr;

TfrmGPS::TfrmGPS(TComm& Comm1, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmGPS>()), Comm1(Comm1) {
    ui->setupUi(this);
}

TfrmGPS::~TfrmGPS() = default;
