// The main window's status line, under the views: the receiver model's fix where the position labels stay empty (a
// receiver that sends no GP position), and while recording the file, the bytes written and the time taken.
#include "Main.h"
#include "status/NumberFormat.h"
#include "ui_Main.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>

namespace {

// Degrees as the position labels write them, the hemisphere's letter before the number.
std::string Degrees(double value, char positive, char negative, char decimalSeparator) {
    return (value < 0 ? negative : positive) + FormatGeneral(std::fabs(value), decimalSeparator);
}

// Metres as whole metres, as lblHB writes them; beyond the whole numbers in the general format.
std::string Height(double metres, char decimalSeparator) {
    constexpr double WholeLimit = 9.2e18;
    if (std::fabs(metres) < WholeLimit) return FormatWhole(RoundHalfEven(metres));
    return FormatGeneral(metres, decimalSeparator);
}

// The time of fix as NMEA writes it, hhmmss.ss.
std::string NmeaTime(const TFix& fix) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%05.2f", fix.Hour, fix.Minute, std::floor(fix.Second * 100) / 100);
    return text;
}

QString Latin(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// "1:02:03" from milliseconds.
QString Elapsed(qint64 ms) {
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

void TfrmMain::MakeStatusLine() {
    const int top = ui->PaintBox1->geometry().bottom() + 4;
    const int left = ui->Label1->x(), right = ui->PaintBox1->geometry().right();
    lblFix = new QLabel(ui->centralwidget);
    lblFix->setObjectName(QStringLiteral("lblFix"));
    lblRecording = new QLabel(ui->centralwidget);
    lblRecording->setObjectName(QStringLiteral("lblRecording"));
    lblRecording->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (QLabel* label : {lblFix, lblRecording}) {
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(left, top, right + 1 - left, label->fontMetrics().height());
    }
}

// The recording's text at the right as wide as it is, the fix in what is left of the line.
void TfrmMain::PlaceStatusLine() {
    constexpr int Gap = 12;
    const QRect line(lblFix->x(), lblFix->y(), ui->PaintBox1->geometry().right() + 1 - lblFix->x(), lblFix->height());
    const int recording =
        lblRecording->text().isEmpty()
            ? 0
            : std::min(lblRecording->fontMetrics().horizontalAdvance(lblRecording->text()), line.width() / 2);
    lblRecording->setGeometry(line.right() + 1 - recording, line.top(), recording, line.height());
    lblFix->setGeometry(line.left(), line.top(), line.width() - (recording ? recording + Gap : 0), line.height());
}

void TfrmMain::ShowFixLine() {
    const TFix& fix = Receiver.Fix();
    QString text;
    if (ui->lblJD->text().isEmpty() && fix.HasPosition) {
        QStringList parts{Latin(Degrees(fix.Latitude, 'N', 'S', DecimalSeparator) + ' ' +
                                Degrees(fix.Longitude, 'E', 'W', DecimalSeparator))};
        if (fix.HasAltitude) parts << tr("海拔 %1").arg(Latin(Height(fix.AltitudeMsl, DecimalSeparator)));
        if (fix.HasTime) parts << tr("UTC %1").arg(Latin(NmeaTime(fix)));
        text = tr("%1 定位：%2").arg(QString::fromStdString(FixTalker), parts.join(QStringLiteral("  ")));
    }
    if (lblFix->text() != text) lblFix->setText(text);
    lblFix->setToolTip(text);
    const QPalette palette = Views.LabelPalette(this->palette());
    if (lblFix->palette() != palette) lblFix->setPalette(palette);
}

void TfrmMain::ShowRecording() {
    QString text;
    if (Recorder.IsRecording())
        text =
            tr("记录到 %1：%2，%3")
                .arg(QFileInfo(Recorder.File()).fileName(),
                     locale().formattedDataSize(qint64(Recorder.BytesWritten()), 1, QLocale::DataSizeTraditionalFormat),
                     Elapsed(RecordingSince.elapsed()));
    if (lblRecording->text() == text) return;
    lblRecording->setText(text);
    lblRecording->setToolTip(Recorder.File());
    PlaceStatusLine();
}
