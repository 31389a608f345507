#include "CorrectionsLink.h"

#include <span>

namespace {

// A GGA whose quality field (the sixth) says the receiver has a fix: without one it tells the caster no position.
bool GgaWithFix(std::string_view sentence) {
    if (sentence.size() < 7 || sentence[0] != '$' || sentence.substr(3, 4) != "GGA,") return false;
    std::size_t field = 0;
    for (std::size_t at = 0; at < sentence.size(); ++at)
        if (sentence[at] == ',' && ++field == 6)
            return at + 1 < sentence.size() && sentence[at + 1] >= '1' && sentence[at + 1] <= '8';
    return false;
}

} // namespace

TCorrectionsLink::TCorrectionsLink(TComm& comm, TClock clock, QObject* parent)
    : QObject(parent), comm_(comm), clock_(std::move(clock)) {
    connect(&client_, &TNtripClient::FrameArrived, this, &TCorrectionsLink::Forward);
    connect(&client_, &TNtripClient::Failed, this, [this](TNtripFault, const QString& message) { Fail(message); });
}

void TCorrectionsLink::Start(const QString& name) {
    client_.SetUrl(name);
    tally_.Reset();
    client_.Start();
    emit Started();
}

void TCorrectionsLink::Stop() {
    client_.Stop();
}

void TCorrectionsLink::HeardSentence(std::string_view sentence) {
    if (GgaWithFix(sentence)) client_.SetLatestGga(QByteArray(sentence.data(), qsizetype(sentence.size())));
}

TCorrectionsFigures TCorrectionsLink::Figures(std::int64_t nowMs) const {
    TCorrectionsFigures figures = tally_.Figures(nowMs);
    figures.CorruptFrames = client_.Framing().CorruptFrames();
    return figures;
}

void TCorrectionsLink::Forward(const QByteArray& frame) {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(frame.constData()), std::size_t(frame.size()));
    try {
        comm_.Send(frame);
    } catch (const ECommsError& error) {
        // A lost source is tried again by the serial component, and corrections resume once it is back.
        if (error.Fault() == TSourceFault::Closed || comm_.SourceLost())
            tally_.Unsent();
        else
            Fail(QString::fromUtf8(error.what()));
        return;
    }
    const std::int64_t now = clock_();
    tally_.Sent(Rtcm3MessageType(bytes), bytes.size(), now);
    emit FrameSent(now);
}

void TCorrectionsLink::Fail(const QString& message) {
    client_.Stop();
    emit Failed(message);
}
