#include "CommReader.h"

#include <utility>

TCommReader::TCommReader(TCommIntake& intake, QEventLoop& loop)
    : intake_(intake), loop_(loop), chunker_([&intake](QByteArray chunk) { intake.PostChunk(std::move(chunk)); }) {
    retryTimer_.setInterval(RetryMs);
    connect(&retryTimer_, &QTimer::timeout, this, &TCommReader::Retry);
}

void TCommReader::Run(TCommIntake& intake, const QString& name, const TCommSettings& settings, bool readOnly) {
    QEventLoop loop;
    TCommReader reader(intake, loop);
    intake.ReaderStarted(&reader);
    intake.RunJob([&] { reader.Start(name, settings, readOnly); });
    loop.exec();
}

void TCommReader::Start(const QString& name, const TCommSettings& settings, bool readOnly) {
    name_ = name;
    settings_ = settings;
    readOnly_ = readOnly;
    Open();
}

void TCommReader::Open() {
    TSourceSink sink{
        .Arrived = [this](QByteArray bytes) { chunker_.Add(std::move(bytes)); },
        .Lost = [this](TSourceFault fault) { SourceLost(fault); },
        .HasRoom = [this] { return intake_.HasRoom(this); },
    };
    chunker_.Apply(settings_);
    source_ = OpenSource(name_, settings_, readOnly_, std::move(sink));
}

void TCommReader::Program(const TCommSettings& settings) {
    if (source_) {
        try {
            source_->Program(settings);
        } catch (const ECommsError&) {
            source_->Program(settings_);
            throw;
        }
    }
    settings_ = settings;
    chunker_.Apply(settings_);
}

void TCommReader::Send(const QByteArray& bytes) {
    if (!source_) throw ECommsError("the receiver's source is lost: nothing was sent", TSourceFault::Closed);
    source_->Send(bytes);
}

void TCommReader::Stop() noexcept {
    retryTimer_.stop();
    chunker_.Clear();
    source_.reset();
    loop_.quit();
}

void TCommReader::RoomAgain() {
    if (source_) source_->Resume();
}

// Called from inside the source's own signal: it is released once that has returned.
void TCommReader::SourceLost(TSourceFault fault) {
    QMetaObject::invokeMethod(
        this,
        [this, fault] {
            chunker_.Flush();
            source_.reset();
            intake_.PostState({.Lost = true, .Fault = fault});
            retryTimer_.start();
        },
        Qt::QueuedConnection);
}

void TCommReader::Retry() {
    try {
        Open();
    } catch (const ECommsError& error) {
        const TSourceState state = intake_.State();
        if (state.Fault != error.Fault()) intake_.PostState({.Lost = true, .Fault = error.Fault()});
        return;
    }
    retryTimer_.stop();
    intake_.PostState({.Lost = false, .Fault = TSourceFault::None});
}
