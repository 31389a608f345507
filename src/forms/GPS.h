// The serial settings dialog.
#pragma once

#include <QDialog>
#include <memory>

class TComm;

namespace Ui {
class TfrmGPS;
}

class TfrmGPS : public QDialog {
    Q_OBJECT
public:
    // Shows and changes the settings of Comm1, the main window's serial component.
    explicit TfrmGPS(TComm& Comm1, QWidget* parent = nullptr);
    ~TfrmGPS() override;

private:
    std::unique_ptr<Ui::TfrmGPS> ui;
    TComm& Comm1;
};

// The dialog while it is shown.
extern TfrmGPS* frmGPS;
