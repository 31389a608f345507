#include "DetailsReference.h"

#include "DetailsCharts.h"
#include "ErrorBox.h"
#include "Figures.h"
#include "main/ReceiverPanel.h"
#include "Remembered.h"
#include <cmath>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <stdexcept>

namespace {

QString SignedMetres(double value) {
    return (value > 0 ? QStringLiteral("+") : QString()) + Metres(value);
}

// A number as the user types it: the locale's decimal separator, or a point.
std::optional<double> Typed(const QString& text) {
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok) value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

const char* const LatitudeKey = "reference/latitude";
const char* const LongitudeKey = "reference/longitude";
const char* const HeightKey = "reference/height";

} // namespace

QString ReferenceFiguresText(const std::optional<TReferencePoint>& reference, const TReferenceAccuracy& accuracy) {
    if (!reference)
        return QCoreApplication::translate("TDetailsReference",
                                           "未设参考点：输入纬度、经度（和海拔）后按“设为参考点”，或取本轮平均位置");
    if (accuracy.Samples == 0) return QCoreApplication::translate("TDetailsReference", "相对参考点：尚无定位");
    QStringList lines{
        QCoreApplication::translate("TDetailsReference", "相对参考点（样本 %1）").arg(accuracy.Samples),
        QStringLiteral("CEP50 %1   CEP95 %2   2DRMS %3")
            .arg(Metres(accuracy.Cep50), Metres(accuracy.Cep95), Metres(accuracy.Drms2)),
        QCoreApplication::translate("TDetailsReference", "平均位置偏离 %1（东 %2，北 %3）")
            .arg(Metres(accuracy.MeanDistance), SignedMetres(accuracy.MeanOffset.East),
                 SignedMetres(accuracy.MeanOffset.North)),
    };
    if (accuracy.MeanVerticalError)
        lines << QCoreApplication::translate("TDetailsReference", "垂直误差：平均 %1，RMS %2（样本 %3）")
                     .arg(SignedMetres(*accuracy.MeanVerticalError), Metres(*accuracy.VerticalRms))
                     .arg(accuracy.HeightSamples);
    else
        lines << (reference->Height ? QCoreApplication::translate("TDetailsReference", "垂直误差：定位没有海拔")
                                    : QCoreApplication::translate("TDetailsReference", "垂直误差：参考点未给海拔"));
    lines << QCoreApplication::translate("TDetailsReference",
                                         "散点以参考点为圆心，北向上：绿圈 CEP50，橙圈 CEP95，红叉平均位置，外圈 %1")
                 .arg(Metres(ReceiverPanel::ScatterScale({.Samples = accuracy.Samples, .Cep95 = accuracy.Cep95})));
    return lines.join(u'\n');
}

TReferenceScatter::TReferenceScatter(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 160);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void TReferenceScatter::Show(const TReferenceAccuracy& accuracy, std::vector<TOffset> spots, bool stale) {
    Accuracy = accuracy;
    Spots = std::move(spots);
    Stale = stale;
    update();
}

void TReferenceScatter::paintEvent(QPaintEvent*) {
    GuardPaint([this] {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setBrush(Qt::white);
        const int side = std::min(width(), height()) - 2;
        const QRect area((width() - side) / 2, (height() - side) / 2, side, side);
        const ReceiverPanel::TInk ink{Stale};
        const TAccuracy circles{.Samples = Accuracy.Samples, .Cep50 = Accuracy.Cep50, .Cep95 = Accuracy.Cep95};
        ReceiverPanel::DrawScatter(painter, Guides, area, circles, Spots, ink);
        if (Accuracy.Samples == 0) return;
        const double pixelsPerMetre = (side / 2.0 - 1) / ReceiverPanel::ScatterScale(circles);
        const QPointF mean =
            QRectF(area).center() + QPointF(Accuracy.MeanOffset.East, -Accuracy.MeanOffset.North) * pixelsPerMetre;
        painter.setClipRect(area);
        painter.setPen(QPen(ink(ReceiverPanel::NeedleColor), 2));
        painter.drawLine(mean + QPointF(-5, -5), mean + QPointF(5, 5));
        painter.drawLine(mean + QPointF(-5, 5), mean + QPointF(5, -5));
    });
}

TDetailsReference::TDetailsReference(QWidget* parent)
    : QWidget(parent), Latitude(new QLineEdit(this)), Longitude(new QLineEdit(this)), Height(new QLineEdit(this)),
      FiguresLine(new QLabel(this)), Scatter(new TReferenceScatter(this)),
      Chart(new TDetailsCharts(this, {{QCoreApplication::translate("TDetailsReference", "与参考点的水平误差 m"),
                                       1,
                                       {{QColor(190, 0, 90), [this](const TReceiverHistory&, const THistorySample& s) {
                                             return PointPlane && s.HasPosition
                                                        ? PointPlane->Distance(s.Latitude, s.Longitude)
                                                        : NAN;
                                         }}}}})) {
    Latitude->setObjectName(QStringLiteral("edtReferenceLatitude"));
    Longitude->setObjectName(QStringLiteral("edtReferenceLongitude"));
    Height->setObjectName(QStringLiteral("edtReferenceHeight"));
    FiguresLine->setObjectName(QStringLiteral("lblReferenceFigures"));
    FiguresLine->setTextFormat(Qt::PlainText);
    FiguresLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Latitude->setPlaceholderText(QCoreApplication::translate("TDetailsReference", "度，南为负"));
    Longitude->setPlaceholderText(QCoreApplication::translate("TDetailsReference", "度，西为负"));
    Height->setPlaceholderText(QCoreApplication::translate("TDetailsReference", "米，可不填"));
    auto* set = new QPushButton(QCoreApplication::translate("TDetailsReference", "设为参考点"), this);
    auto* mean = new QPushButton(QCoreApplication::translate("TDetailsReference", "取本轮平均位置"), this);
    auto* clear = new QPushButton(QCoreApplication::translate("TDetailsReference", "清除"), this);
    set->setObjectName(QStringLiteral("btnSetReference"));
    mean->setObjectName(QStringLiteral("btnReferenceFromMean"));
    clear->setObjectName(QStringLiteral("btnClearReference"));

    auto* point = new QGridLayout;
    point->addWidget(new QLabel(QCoreApplication::translate("TDetailsReference", "参考点纬度"), this), 0, 0);
    point->addWidget(Latitude, 0, 1);
    point->addWidget(new QLabel(QCoreApplication::translate("TDetailsReference", "经度"), this), 1, 0);
    point->addWidget(Longitude, 1, 1);
    point->addWidget(new QLabel(QCoreApplication::translate("TDetailsReference", "海拔（平均海平面以上）"), this), 2,
                     0);
    point->addWidget(Height, 2, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {set, mean, clear})
        buttons->addWidget(button);
    point->addLayout(buttons, 3, 0, 1, 2);
    point->addWidget(FiguresLine, 4, 0, 1, 2);
    point->setRowStretch(4, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Scatter, 2);
    layout->addLayout(point, 3);
    layout->addWidget(Chart, 4);

    connect(set, &QPushButton::clicked, this,
            [this] { Guard([this] { SetReference(Latitude->text(), Longitude->text(), Height->text()); }); });
    connect(mean, &QPushButton::clicked, this, [this] { Guard([this] { UseRunMean(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { Guard([this] { ClearReference(); }); });

    const QSettings settings = Remembered();
    if (settings.contains(LatitudeKey) && settings.contains(LongitudeKey)) {
        TReferencePoint remembered{settings.value(LatitudeKey).toDouble(), settings.value(LongitudeKey).toDouble(),
                                   std::nullopt};
        if (settings.contains(HeightKey)) remembered.Height = settings.value(HeightKey).toDouble();
        Point = remembered;
        PointPlane.emplace(Point->Latitude, Point->Longitude);
    }
    ShowPoint();
    Refresh();
}

void TDetailsReference::SetReference(const QString& latitude, const QString& longitude, const QString& height) {
    const std::optional<double> lat = Typed(latitude), lon = Typed(longitude);
    if (!lat || std::fabs(*lat) > 90)
        throw std::runtime_error(
            QCoreApplication::translate("TDetailsReference", "纬度须是 -90 到 90 之间的度数").toStdString());
    if (!lon || std::fabs(*lon) > 180)
        throw std::runtime_error(
            QCoreApplication::translate("TDetailsReference", "经度须是 -180 到 180 之间的度数").toStdString());
    const std::optional<double> metres = Typed(height);
    if (!height.trimmed().isEmpty() && !metres)
        throw std::runtime_error(
            QCoreApplication::translate("TDetailsReference", "海拔须是米数，或不填").toStdString());
    Keep(TReferencePoint{*lat, *lon, metres});
}

void TDetailsReference::UseRunMean() {
    const std::optional<TReferencePoint> mean = Track.Mean();
    if (!mean)
        throw std::runtime_error(
            QCoreApplication::translate("TDetailsReference", "本轮尚无定位，没有平均位置").toStdString());
    Keep(mean);
}

void TDetailsReference::ClearReference() {
    Keep(std::nullopt);
}

void TDetailsReference::Keep(const std::optional<TReferencePoint>& point) {
    Point = point;
    QSettings settings = Remembered();
    settings.remove(QStringLiteral("reference"));
    if (Point) {
        PointPlane.emplace(Point->Latitude, Point->Longitude);
        settings.setValue(LatitudeKey, Point->Latitude);
        settings.setValue(LongitudeKey, Point->Longitude);
        if (Point->Height) settings.setValue(HeightKey, *Point->Height);
    } else {
        PointPlane.reset();
    }
    ShowPoint();
    Chart->Forget();
    Refresh();
}

void TDetailsReference::ShowPoint() {
    Latitude->setText(Point ? Decimal(Point->Latitude, 8) : QString());
    Longitude->setText(Point ? Decimal(Point->Longitude, 8) : QString());
    Height->setText(Point && Point->Height ? Decimal(*Point->Height, 3) : QString());
}

QString TDetailsReference::Figures() const {
    return FiguresLine->text();
}

void TDetailsReference::Show(const TReceiverHistory& history, bool stale) {
    History = &history;
    Stale = stale;
    Refresh();
}

void TDetailsReference::Refresh() {
    const TReferenceAccuracy accuracy = Point ? Track.About(*Point) : TReferenceAccuracy{};
    FiguresLine->setText(ReferenceFiguresText(Point, accuracy));
    Scatter->Show(accuracy, Point ? Track.SpotsAbout(*Point) : std::vector<TOffset>(), Stale);
    if (History) Chart->Show(*History, Stale);
}
