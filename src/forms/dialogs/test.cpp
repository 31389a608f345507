#include "test.h"
#include "ErrorBox.h"
#include "FormPlacement.h"
#include "status/FloatErrors.h"
#include "status/GreatCircle.h"
#include "status/NumberFormat.h"
#include "ui_test.h"
#include <QKeyEvent>
#include <QLocale>

TfrmTest* frmTest = nullptr;

namespace {

const QRect OuterGeometry(237, 148, 696, 480);

// The user's decimal separator, read at each use so that a changed locale counts at once.
char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.front().unicode() < 0x80 ? point.front().toLatin1() : '.';
}

double TypedRadians(const QLineEdit& edit, char separator) {
    return DegToRadChecked(ParseUserDecimal(edit.text().toStdString(), separator));
}

void ShowNumber(QLabel& label, double value, char separator) {
    label.setText(QString::fromStdString(FormatGeneral(value, separator)));
    label.adjustSize();
}

} // namespace

TfrmTest::TfrmTest(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmTest>()) {
    ui->setupUi(this);
    UseFormLook(*this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    move(OuterGeometry.topLeft());
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmTest::Button1Click);
}

TfrmTest::~TfrmTest() = default;

void TfrmTest::Button1Click() {
    Guard([this] {
        const char separator = DecimalSeparator();
        const double lon1 = TypedRadians(*ui->Edit1, separator);
        const double lat1 = TypedRadians(*ui->Edit2, separator);
        const double lon2 = TypedRadians(*ui->Edit3, separator);
        const double lat2 = TypedRadians(*ui->Edit4, separator);
        double bearing = 0;
        const double distance = CalcDistance(lon1, lat1, lon2, lat2, bearing);
        ShowNumber(*ui->Label1, distance, separator);
        ShowNumber(*ui->Label2, bearing, separator);
    });
}

// The dialog has no cancel button: Esc leaves it open, only the frame's close box closes it.
void TfrmTest::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The frame's size is known once the window exists; the form's size counts the frame in.
void TfrmTest::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed) return;
    placed = true;
    SetOuterGeometry(*this, OuterGeometry);
}
