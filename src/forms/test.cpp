#include "test.h"
#include "ui_test.h"

TfrmTest* frmTest = nullptr;

TfrmTest::TfrmTest(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmTest>()) { ui->setupUi(this); }

TfrmTest::~TfrmTest() = default;
