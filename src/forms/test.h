// The error test dialog: great-circle distance and bearing between two typed points.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmTest;
}

class TfrmTest : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTest(QWidget* parent = nullptr);
    ~TfrmTest() override;

private:
    std::unique_ptr<Ui::TfrmTest> ui;
};

// Created hidden at start-up, lives until the program ends.
extern TfrmTest* frmTest;
