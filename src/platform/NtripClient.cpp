#include "NtripClient.h"

#include <QCoreApplication>
#include <stdexcept>

namespace {

// Longest sourcetable read; the largest casters list a few thousand mountpoints in well under a megabyte.
constexpr std::size_t LongestSourcetable = 8 * 1024 * 1024;
constexpr std::string_view TableEnd = "ENDSOURCETABLE";

} // namespace

void TNtripClient::TLater::operator()(TNtripExchange* exchange) const {
    exchange->Abandon();
    exchange->deleteLater();
}

TNtripClient::TNtripClient(QObject* parent)
    : QObject(parent), framer_([this](const TRtcm3Frame& frame) {
          // A slot that stops the client has the rest of the read dropped.
          if (streaming_)
              emit FrameArrived(
                  QByteArray(reinterpret_cast<const char*>(frame.Bytes.data()), qsizetype(frame.Bytes.size())));
      }) {
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &TNtripClient::Connect);
    connect(&ggaTimer_, &QTimer::timeout, this, &TNtripClient::SendGga);
}

// Exchanges are ended here and now; the client is not to be destroyed inside a slot of its own signals.
TNtripClient::~TNtripClient() {
    delete stream_.release();
    delete table_.release();
}

void TNtripClient::SetUrl(const QString& name) {
    const TNtripUrl url = ParseNtripUrl(name);
    Stop();
    // The sourcetable is the caster's: choosing a mountpoint from it keeps it.
    if (url.Host != url_.Host || url.Port != url_.Port || url.User != url_.User || url.Password != url_.Password) {
        table_.reset();
        tableText_.clear();
        sourcetable_ = {};
    }
    url_ = url;
}

void TNtripClient::Start() {
    RequireMountpoint(url_);
    Stop();
    running_ = true;
    everStreamed_ = false;
    Connect();
}

void TNtripClient::Stop() {
    running_ = false;
    streaming_ = false;
    lost_ = false;
    stream_.reset();
    retryTimer_.stop();
    ggaTimer_.stop();
    framer_.Reset();
}

void TNtripClient::Connect() {
    ggaSentOnThisConnection_ = WantsGga() && !latestGga_.isEmpty();
    stream_.reset(new TNtripExchange(url_, version_, times_, ggaSentOnThisConnection_ ? latestGga_ : QByteArray(),
                                     {
                                         .Answered = [this](const TNtripAnswer& answer) { StreamAnswered(answer); },
                                         .Body = [this](std::span<const std::uint8_t> bytes) { framer_.Feed(bytes); },
                                         .Ended =
                                             [this](TNtripFault fault, const QString& message) {
                                                 Lose(fault == TNtripFault::None ? TNtripFault::Closed : fault,
                                                      message);
                                             },
                                     }));
}

void TNtripClient::StreamAnswered(const TNtripAnswer& answer) {
    const QString url = url_.Shown(), status = QString::fromStdString(answer.StatusLine());
    switch (answer.Kind()) {
    case TNtripAnswerKind::Stream:
        break;
    case TNtripAnswerKind::Sourcetable:
        return Lose(TNtripFault::NoMountpoint,
                    QCoreApplication::translate(
                        "NtripClient", "%1: the caster has no mountpoint %2 (it answered with its sourcetable)")
                        .arg(url, url_.Mountpoint));
    case TNtripAnswerKind::NotFound:
        return Lose(TNtripFault::NoMountpoint,
                    QCoreApplication::translate("NtripClient", "%1: the caster has no mountpoint %2 (%3)")
                        .arg(url, url_.Mountpoint, status));
    case TNtripAnswerKind::Unauthorized:
        return Lose(
            TNtripFault::Unauthorized,
            (url_.User.isEmpty() && url_.Password.isEmpty()
                 ? QCoreApplication::translate("NtripClient", "%1: the caster wants a user name and password (%2)")
                 : QCoreApplication::translate("NtripClient", "%1: the caster refused the user name or password (%2)"))
                .arg(url, status));
    default:
        return Lose(TNtripFault::Declined,
                    QCoreApplication::translate("NtripClient", "%1: the caster answered \"%2\"").arg(url, status));
    }
    streaming_ = true;
    everStreamed_ = true;
    lost_ = false;
    if (ggaSentOnThisConnection_) ++ggaSent_;
    ggaTimer_.start(times_.GgaMs);
    emit StreamStarted();
}

// A first try that fails, and a refused password, stop the client: the user has something to put right. A stream
// that has come once is tried again until it is back.
void TNtripClient::Lose(TNtripFault fault, const QString& message) {
    stream_.reset();
    framer_.Reset();
    ggaTimer_.stop();
    streaming_ = false;
    if (!running_) return;
    if (!everStreamed_ || fault == TNtripFault::Unauthorized) {
        running_ = false;
        lost_ = false;
        emit Failed(fault, message);
        return;
    }
    retryTimer_.start(times_.RetryMs);
    if (lost_ && fault == lostFault_ && message == lostMessage_) return;
    lost_ = true;
    lostFault_ = fault;
    lostMessage_ = message;
    emit StreamLost(fault, message);
}

void TNtripClient::SetLatestGga(const QByteArray& sentence) {
    const QByteArray gga = sentence.trimmed();
    if (!gga.startsWith('$') || gga.mid(3, 4) != "GGA,")
        throw std::invalid_argument("not a GGA sentence: " + gga.left(16).toStdString());
    latestGga_ = gga + "\r\n";
    if (streaming_ && !ggaSentOnThisConnection_) SendGga();
}

bool TNtripClient::WantsGga() const {
    const TSourcetableStream* stream = sourcetable_.Find(url_.Mountpoint.toStdString());
    return stream ? stream->WantsGga : true;
}

void TNtripClient::SendGga() {
    if (!stream_ || !streaming_ || latestGga_.isEmpty() || !WantsGga()) return;
    stream_->Send(latestGga_);
    ggaSentOnThisConnection_ = true;
    ++ggaSent_;
}

void TNtripClient::FetchSourcetable() {
    TNtripUrl caster = url_;
    caster.Mountpoint.clear();
    tableText_.clear();
    table_.reset(new TNtripExchange(
        caster, version_, times_, QByteArray(),
        {
            .Answered = [this](const TNtripAnswer& answer) { TableAnswered(answer); },
            .Body = [this](std::span<const std::uint8_t> bytes) { TableBody(bytes); },
            .Ended = [this](TNtripFault fault, const QString& message) { TableEnded(fault, message); },
        }));
}

void TNtripClient::TableAnswered(const TNtripAnswer& answer) {
    const QString url = url_.Shown(), status = QString::fromStdString(answer.StatusLine());
    switch (answer.Kind()) {
    case TNtripAnswerKind::Sourcetable:
        return;
    case TNtripAnswerKind::Stream:
        return TableEnded(
            TNtripFault::NotNtrip,
            QCoreApplication::translate("NtripClient", "%1: the caster answered with a stream, not its sourcetable")
                .arg(url));
    case TNtripAnswerKind::Unauthorized:
        return TableEnded(
            TNtripFault::Unauthorized,
            QCoreApplication::translate("NtripClient", "%1: the caster refused the user name or password (%2)")
                .arg(url, status));
    default:
        return TableEnded(
            TNtripFault::Declined,
            QCoreApplication::translate("NtripClient", "%1: the caster answered \"%2\"").arg(url, status));
    }
}

void TNtripClient::TableBody(std::span<const std::uint8_t> bytes) {
    const std::size_t searchFrom = tableText_.size() - std::min(tableText_.size(), TableEnd.size());
    tableText_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (tableText_.size() > LongestSourcetable)
        return TableEnded(TNtripFault::NotNtrip,
                          QCoreApplication::translate("NtripClient", "%1: the sourcetable is longer than %2 MiB")
                              .arg(url_.Shown())
                              .arg(LongestSourcetable >> 20));
    if (tableText_.find(TableEnd, searchFrom) != std::string::npos) TableEnded(TNtripFault::None, QString());
}

// The table is read once the caster has ended it, in words or by closing the connection.
void TNtripClient::TableEnded(TNtripFault fault, const QString& message) {
    table_.reset();
    if (fault != TNtripFault::None) {
        tableText_.clear();
        emit SourcetableFailed(fault, message);
        return;
    }
    sourcetable_ = ReadSourcetable(tableText_);
    tableText_.clear();
    emit SourcetableArrived(sourcetable_);
}
