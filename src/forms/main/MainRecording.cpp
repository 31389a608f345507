// The main window's recording of what the receiver sends: the menu item 记录数据… and its file.
#include "ErrorBox.h"
#include "Main.h"
#include "ui_Main.h"
#include <QFileDialog>
#include <QScopeGuard>

void TfrmMain::ConnectRecording() {
    connect(
        &Comm1, &TComm::OnReceiveData, &Recorder,
        [this](QObject*, const void* Buffer, quint16 BufferLength) { Recorder.Append(Buffer, BufferLength); },
        Qt::DirectConnection);
    connect(&Recorder, &TRecorder::Failed, this, [this](const QString& message) {
        ui->N8->setChecked(Recorder.IsRecording());
        ShowRecording();
        ShowErrorBox(message);
    });
    connect(ui->N8, &QAction::triggered, this, [this] { Guard([this] { N8Click(ui->N8); }); });
}

// Switches recording off, or asks for a file and records to it; the check mark says which.
void TfrmMain::N8Click(QObject* Sender) {
    const auto showState = qScopeGuard([this, Sender] {
        static_cast<QAction*>(Sender)->setChecked(Recorder.IsRecording());
        ShowRecording();
    });
    if (Recorder.IsRecording()) {
        Recorder.Stop();
        return;
    }
    QFileDialog dialog(this, tr("记录数据"));
    dialog.setObjectName(QStringLiteral("RecordFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Recording appends: an existing file is not replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The same dialog on every desktop, in the program's own font.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({tr("NMEA 记录 (*.nmea *.txt *.log)"), tr("所有文件 (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    StartRecording(dialog.selectedFiles().first());
}

void TfrmMain::StartRecording(const QString& file) {
    Recorder.Start(file);
    RecordingSince.start();
    ui->N8->setChecked(true);
    ShowRecording();
}
