// The serial settings dialog.
#pragma once

#include <memory>
#include <QDialog>
#include <QRect>

class TComm;
struct TCommSettings;
struct TSerialChoices;
class TUsedPorts;

namespace Ui {
class TfrmGPS;
}

class TfrmGPS : public QDialog {
    Q_OBJECT
public:
    // Shows and changes the settings of Comm1, the main window's serial component; offers the ports used
    // before and keeps in usedPorts each port that opens.
    TfrmGPS(TComm& Comm1, TUsedPorts& usedPorts, QWidget* parent = nullptr);
    ~TfrmGPS() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The port box: it widens while it has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BitBtn1Click();
    void BitBtn2Click();

    void ListPorts();
    void ShowChoices(const TSerialChoices& choices);
    // The port box shows a device short where that fits it; the list and the tooltip hold the full name.
    void ShowPortInBox();
    void FitPortBox(bool editing);
    QString PortInBox(const QString& listed) const;
    QString ChosenPort() const;
    TSerialChoices Chosen() const;
    void Apply(const TCommSettings& chosen);

    std::unique_ptr<Ui::TfrmGPS> ui;
    TComm& Comm1;
    TUsedPorts& UsedPorts;
    bool placed = false;
    QRect PortBoxPlace; // as laid out
};

// The dialog while it is shown.
extern TfrmGPS* frmGPS;
