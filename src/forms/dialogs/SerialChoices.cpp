#include "SerialChoices.h"
#include "LineChoices.h"
#include <algorithm>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <utility>

namespace {

constexpr std::pair<const char*, TByteSize> DataBitsItems[] = {
    {"5", TByteSize::_5}, {"6", TByteSize::_6}, {"7", TByteSize::_7}, {"8", TByteSize::_8}};
// Mark and Space are not offered, but a port set to them shows and keeps them.
constexpr std::pair<const char*, TParity> ParityItems[] = {{"None", TParity::None},
                                                           {"1", TParity::Odd},
                                                           {"2", TParity::Even},
                                                           {"Mark", TParity::Mark},
                                                           {"Space", TParity::Space}};
constexpr std::pair<const char*, TStopBits> StopBitsItems[] = {
    {"1", TStopBits::_1}, {"1.5", TStopBits::_1_5}, {"2", TStopBits::_2}};

const char* const NoFlow = "None";
const char* const XonXoffFlow = "XON/XOFF";
const char* const CtsRtsFlow = "CTS/RTS";

template <class T, std::size_t N> QString TextOf(const std::pair<const char*, T> (&items)[N], T value) {
    const auto item =
        std::find_if(std::begin(items), std::end(items), [&](const auto& i) { return i.second == value; });
    return QString::fromLatin1(item->first);
}

// The value of the item, or the line's refusal of a text that names none.
template <class T, std::size_t N>
T ValueOf(const std::pair<const char*, T> (&items)[N], const QString& text, ECommsError (*refused)(const QString&)) {
    const auto item =
        std::find_if(std::begin(items), std::end(items), [&](const auto& i) { return text == QLatin1String(i.first); });
    if (item == std::end(items)) throw refused(text);
    return item->second;
}

} // namespace

TSerialChoices ChoicesOf(const TCommSettings& settings) {
    const char* flow = settings.Outx_CtsFlow                                   ? CtsRtsFlow
                       : settings.Outx_XonXoffFlow || settings.Inx_XonXoffFlow ? XonXoffFlow
                                                                               : NoFlow;
    return {settings.CommName,
            QString::number(settings.BaudRate),
            TextOf(DataBitsItems, settings.ByteSize),
            TextOf(ParityItems, settings.Parity),
            TextOf(StopBitsItems, settings.StopBits),
            QString::fromLatin1(flow)};
}

TCommSettings WithChoices(TCommSettings base, const TSerialChoices& choices) {
    const std::optional<std::uint32_t> rate = LineRateNamed(choices.BaudRate);
    if (!rate) throw RefusedRate(choices.BaudRate);
    base.CommName = choices.CommName;
    base.BaudRate = *rate;
    base.ByteSize = ValueOf(DataBitsItems, choices.DataBits, RefusedDataBits);
    base.Parity = ValueOf(ParityItems, choices.Parity, RefusedParity);
    base.StopBits = ValueOf(StopBitsItems, choices.StopBits, RefusedStopBits);
    const bool xonXoff = choices.FlowControl == QLatin1String(XonXoffFlow);
    const bool ctsRts = choices.FlowControl == QLatin1String(CtsRtsFlow);
    if (!xonXoff && !ctsRts && choices.FlowControl != QLatin1String(NoFlow))
        throw RefusedFlowControl(choices.FlowControl);
    base.Outx_XonXoffFlow = xonXoff;
    base.Inx_XonXoffFlow = xonXoff;
    base.Outx_CtsFlow = ctsRts;
    base.RtsControl = ctsRts ? TRtsControl::RtsHandshake : TRtsControl::RtsEnable;
    return base;
}

QStringList PresentPorts() {
    QStringList paths;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        paths << port.systemLocation();
    return paths;
}

namespace {

// A source names its scheme before a colon; a device name has none before its first '/'.
bool IsSourceName(const QString& commName) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(commName).hasMatch();
}

} // namespace

void TUsedPorts::Keep(const QString& commName) {
    const QString listed = ListedPortName(commName);
    if (!names_.contains(listed)) names_ << listed;
}

QString ListedPortName(const QString& commName) {
    if (IsSourceName(commName)) return commName;
    const QString underDev = QStringLiteral("/dev/") + commName;
    return TComm::DevicePath(commName) == underDev ? underDev : commName;
}

QString ShortPortName(const QString& commName) {
    const QString devPrefix = QStringLiteral("/dev/");
    if (!commName.startsWith(devPrefix)) return commName;
    const QString shortName = commName.mid(devPrefix.size());
    return !shortName.isEmpty() && ListedPortName(shortName) == commName ? shortName : commName;
}
