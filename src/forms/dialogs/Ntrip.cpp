#include "Ntrip.h"

#include "ErrorBox.h"
#include "Figures.h"
#include "FormPlacement.h"
#include "Remembered.h"
#include "ui_Ntrip.h"
#include <QHeaderView>
#include <QUrl>

namespace {

const QString HostKey = QStringLiteral("ntrip/host"), PortKey = QStringLiteral("ntrip/port"),
              MountpointKey = QStringLiteral("ntrip/mountpoint"), VersionKey = QStringLiteral("ntrip/version"),
              UserKey = QStringLiteral("ntrip/user"), PasswordKey = QStringLiteral("ntrip/password");

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TfrmNtrip::TfrmNtrip(TCorrectionsLink& link, const TReceiver& receiver, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmNtrip>()), Link(link), Receiver(receiver) {
    ui->setupUi(this);
    UseFormLook(*this);
    ui->tblMountpoints->setColumnCount(7);
    ui->tblMountpoints->setHorizontalHeaderLabels(
        {tr("挂载点"), tr("标识"), tr("格式"), tr("电文"), tr("卫星系统"), tr("距离"), tr("需要位置")});
    ui->tblMountpoints->horizontalHeader()->setStretchLastSection(true);
    ui->tblMountpoints->verticalHeader()->hide();
    Recall();
    connect(ui->btnSourcetable, &QPushButton::clicked, this, [this] { Guard([this] { btnSourcetableClick(); }); });
    connect(ui->btnStart, &QPushButton::clicked, this, [this] { Guard([this] { btnStartClick(); }); });
    connect(ui->btnStop, &QPushButton::clicked, this, [this] { Guard([this] { btnStopClick(); }); });
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->chkRemember, &QCheckBox::toggled, this, [this](bool on) { Guard([&] { chkRememberClick(on); }); });
    connect(ui->tblMountpoints, &QTableWidget::itemSelectionChanged, this,
            [this] { Guard([this] { MountpointPicked(); }); });
    connect(&TableClient, &TNtripClient::SourcetableArrived, this,
            [this](const TSourcetable& table) { Guard([&] { ShowSourcetable(table); }); });
    connect(&TableClient, &TNtripClient::SourcetableFailed, this,
            [this](TNtripFault, const QString& message) { Say(tr("无法获取源列表：%1").arg(message)); });
    const TNtripClient& client = Link.Client();
    connect(&client, &TNtripClient::StreamStarted, this,
            [this] { Say(tr("正在接收差分数据：%1").arg(Link.Client().Url().Shown())); });
    connect(&client, &TNtripClient::StreamLost, this,
            [this](TNtripFault, const QString& message) { Say(tr("差分数据中断，每秒重试：%1").arg(message)); });
    connect(&Link, &TCorrectionsLink::Failed, this,
            [this](const QString& message) { Say(tr("差分数据已停止：%1").arg(message)); });
}

TfrmNtrip::~TfrmNtrip() = default;

QString TfrmNtrip::Url() const {
    const QString user = ui->edtUser->text(), password = ui->edtPassword->text(), host = ui->edtHost->text().trimmed();
    QString credentials;
    if (!user.isEmpty() || !password.isEmpty())
        credentials = QString::fromLatin1(QUrl::toPercentEncoding(user)) +
                      (password.isEmpty() ? QString() : ':' + QString::fromLatin1(QUrl::toPercentEncoding(password))) +
                      '@';
    return QStringLiteral("ntrip://") + credentials + (host.contains(':') ? '[' + host + ']' : host) + ':' +
           QString::number(ui->spnPort->value()) + '/' + ui->edtMountpoint->text().trimmed();
}

QString TfrmNtrip::State() const {
    return ui->lblState->text();
}

void TfrmNtrip::btnSourcetableClick() {
    QString caster = Url();
    caster.truncate(caster.lastIndexOf('/') + 1);
    TableClient.SetVersion(ui->cbxVersion->currentIndex() == 1 ? TNtripVersion::V2 : TNtripVersion::V1);
    TableClient.SetUrl(caster);
    TableClient.FetchSourcetable();
    Say(tr("正在获取源列表……"));
}

void TfrmNtrip::ShowSourcetable(const TSourcetable& table) {
    const TFix& fix = Receiver.Fix();
    const std::vector<TStreamChoice> choices = fix.HasPosition ? StreamsByDistance(table, fix.Latitude, fix.Longitude)
                                                               : StreamsByDistance(table, std::nullopt, std::nullopt);
    QTableWidget& rows = *ui->tblMountpoints;
    rows.setRowCount(int(choices.size()));
    for (int row = 0; row < rows.rowCount(); ++row) {
        const TSourcetableStream& stream = *choices[std::size_t(row)].Stream;
        const std::optional<double> metres = choices[std::size_t(row)].Metres;
        const QStringList cells{Text(stream.Mountpoint),
                                Text(stream.Identifier),
                                Text(stream.Format),
                                Text(stream.FormatDetails),
                                Text(stream.NavSystem),
                                metres ? tr("%1 千米").arg(Decimal(*metres / 1000, 1)) : QString(),
                                stream.WantsGga ? tr("是") : QString()};
        for (int column = 0; column < cells.size(); ++column)
            rows.setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    rows.resizeColumnsToContents();
    Say(tr("源列表：%1 个挂载点").arg(choices.size()));
}

void TfrmNtrip::MountpointPicked() {
    const QList<QTableWidgetItem*> picked = ui->tblMountpoints->selectedItems();
    if (!picked.isEmpty()) ui->edtMountpoint->setText(ui->tblMountpoints->item(picked.first()->row(), 0)->text());
}

void TfrmNtrip::btnStartClick() {
    Link.Client().SetVersion(ui->cbxVersion->currentIndex() == 1 ? TNtripVersion::V2 : TNtripVersion::V1);
    Link.Start(Url());
    Remember();
    Say(tr("正在连接：%1").arg(Link.Client().Url().Shown()));
}

void TfrmNtrip::btnStopClick() {
    Link.Stop();
    Say(tr("已断开"));
}

// The caster is remembered; the user name and password only while the user asks for it.
void TfrmNtrip::Remember() const {
    QSettings settings = Remembered();
    settings.setValue(HostKey, ui->edtHost->text().trimmed());
    settings.setValue(PortKey, ui->spnPort->value());
    settings.setValue(MountpointKey, ui->edtMountpoint->text().trimmed());
    settings.setValue(VersionKey, ui->cbxVersion->currentIndex() + 1);
    if (ui->chkRemember->isChecked()) {
        settings.setValue(UserKey, ui->edtUser->text());
        settings.setValue(PasswordKey, ui->edtPassword->text());
    } else {
        settings.remove(UserKey);
        settings.remove(PasswordKey);
    }
}

void TfrmNtrip::chkRememberClick(bool checked) {
    if (checked) return Remember();
    QSettings settings = Remembered();
    settings.remove(UserKey);
    settings.remove(PasswordKey);
}

void TfrmNtrip::Recall() {
    const QSettings settings = Remembered();
    ui->edtHost->setText(settings.value(HostKey).toString());
    ui->spnPort->setValue(settings.value(PortKey, TNtripUrl::DefaultPort).toInt());
    ui->edtMountpoint->setText(settings.value(MountpointKey).toString());
    ui->cbxVersion->setCurrentIndex(settings.value(VersionKey, 1).toInt() == 2 ? 1 : 0);
    ui->edtUser->setText(settings.value(UserKey).toString());
    ui->edtPassword->setText(settings.value(PasswordKey).toString());
    const QSignalBlocker quiet(ui->chkRemember);
    ui->chkRemember->setChecked(settings.contains(UserKey));
}

void TfrmNtrip::Say(const QString& text) {
    ui->lblState->setText(text);
}
