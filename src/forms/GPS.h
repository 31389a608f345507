// The serial settings dialog.
#pragma once

#include <memory>
#include <QDialog>

class TComm;
struct TCommSettings;
struct TSerialChoices;

namespace Ui {
class TfrmGPS;
}

class TfrmGPS : public QDialog {
    Q_OBJECT
public:
    // Shows and changes the settings of Comm1, the main window's serial component.
    explicit TfrmGPS(TComm& Comm1, QWidget* parent = nullptr);
    ~TfrmGPS() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BitBtn1Click();
    void BitBtn2Click();

    void ShowChoices(const TSerialChoices& choices);
    TSerialChoices Chosen() const;
    void Apply(const TCommSettings& chosen);

    std::unique_ptr<Ui::TfrmGPS> ui;
    TComm& Comm1;
    bool placed = false;
};

// The dialog while it is shown.
extern TfrmGPS* frmGPS;
