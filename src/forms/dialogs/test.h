// The error test dialog: great-circle distance and bearing between two typed points.
#pragma once

#include <memory>
#include <QDialog>

namespace Ui {
class TfrmTest;
}

class TfrmTest : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTest(QWidget* parent = nullptr);
    ~TfrmTest() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();

    std::unique_ptr<Ui::TfrmTest> ui;
    bool placed = false;
};

// Created hidden at start-up, lives until the program ends.
extern TfrmTest* frmTest;
