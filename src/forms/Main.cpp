#include "Main.h"
#include "ui_Main.h"

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()) { ui->setupUi(this); }

TfrmMain::~TfrmMain() = default;
