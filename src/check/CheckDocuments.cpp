#include "CheckDocuments.h"

#include "check/CheckReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamWriter>

namespace {

const QString Tool = QStringLiteral("gpstest-check");

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QJsonValue Number(std::optional<double> value) {
    return value && std::isfinite(*value) ? QJsonValue(*value) : QJsonValue();
}

QJsonArray Texts(const std::vector<std::string>& texts) {
    QJsonArray list;
    for (const std::string& text : texts)
        list.append(Text(text));
    return list;
}

QJsonObject Thresholds(const TLimits& limits) {
    QJsonObject thresholds;
    for (const TLimitRow& row : LimitRows())
        if (limits[row.Measure]) thresholds.insert(Text(row.Key), *limits[row.Measure]);
    if (!limits.Talkers.empty()) thresholds.insert(QStringLiteral("talkers"), Texts(limits.Talkers));
    return thresholds;
}

QJsonObject Verdict(const TVerdict& verdict) {
    QJsonObject object{{QStringLiteral("name"), Text(verdict.Key)},
                       {QStringLiteral("passed"), verdict.Passed},
                       {QStringLiteral("value"), Number(verdict.Value)},
                       {QStringLiteral("limit"), Number(verdict.Limit)},
                       {QStringLiteral("message"), Text(verdict.Message)}};
    if (!verdict.Unit.empty()) object.insert(QStringLiteral("unit"), Text(verdict.Unit));
    if (!verdict.Skipped.empty()) object.insert(QStringLiteral("skipped"), Text(verdict.Skipped));
    return object;
}

QString RunOutcome(std::span<const TCheckResult> results, const TRunRecord& run) {
    if (!run.Interruption.isEmpty()) return Text(OutcomeName(TOutcome::Incomplete));
    const bool passed = std::all_of(results.begin(), results.end(), [](auto& result) { return result.Passed(); });
    return Text(OutcomeName(passed ? TOutcome::Pass : TOutcome::Fail));
}

// XML 1.0 takes no control characters but tab and line ends: any other becomes U+FFFD, as bytes that are no
// UTF-8 already have.
QString XmlText(std::string_view text) {
    QString xml = Text(text);
    for (QChar& c : xml)
        if ((c.unicode() < 0x20 && c != '\t' && c != '\n' && c != '\r') || c.unicode() >= 0xFFFE)
            c = QChar::ReplacementCharacter;
    return xml;
}

QString Seconds(double seconds) {
    return QString::number(seconds, 'f', 3);
}

QJsonValue Count(std::uint64_t value) {
    return QJsonValue(static_cast<qint64>(value));
}

// What the corrections link sent, null for a receiver sent none.
QJsonValue Corrections(const TCheckFigures& figures) {
    if (!figures.Corrections) return QJsonValue();
    const TCorrectionsFigures& sent = *figures.Corrections;
    QJsonObject messages;
    for (const auto& [type, count] : sent.MessageCounts)
        messages.insert(QString::number(type), Count(count));
    return QJsonObject{{QStringLiteral("caster"), Text(figures.Caster)},
                       {QStringLiteral("bytes"), Count(sent.Bytes)},
                       {QStringLiteral("bytes_per_second"), sent.BytesPerSecond},
                       {QStringLiteral("frames"), Count(sent.Frames)},
                       {QStringLiteral("corrupt_frames"), Count(sent.CorruptFrames)},
                       {QStringLiteral("unsent_frames"), Count(sent.UnsentFrames)},
                       {QStringLiteral("messages"), messages},
                       {QStringLiteral("first_correction_s"), Number(figures.FirstCorrectionSeconds)},
                       {QStringLiteral("latest_age_s"), Number(sent.AgeSeconds)}};
}

QJsonValue TextOrNull(const std::string& text) {
    return text.empty() ? QJsonValue() : QJsonValue(Text(text));
}

// What the receiver said of itself; null for what it did not say.
QJsonObject Identity(const TReceiverIdentity& identity) {
    return {{QStringLiteral("family"), identity.Family ? QJsonValue(Text(identity.Family->Name)) : QJsonValue()},
            {QStringLiteral("model"), TextOrNull(identity.Model)},
            {QStringLiteral("firmware"), TextOrNull(identity.Firmware)}};
}

// The restart cycles: each cycle's time to first fix and the statistics of those answered.
QJsonValue Restarts(const std::optional<TCycleFigures>& restarts) {
    if (!restarts) return {};
    QJsonArray cycles;
    for (const TRestartCycle& cycle : restarts->Cycles)
        cycles.append(QJsonObject{{QStringLiteral("sent_s"), cycle.SentSeconds},
                                  {QStringLiteral("ttff_s"), Number(cycle.TtffSeconds)},
                                  {QStringLiteral("satellites_at_fix"), cycle.SatellitesAtFix},
                                  {QStringLiteral("failure"), TextOrNull(cycle.Failure)}});
    const TTtffSummary& summary = restarts->Summary;
    const auto statistic = [&](double value) { return summary.Count ? QJsonValue(value) : QJsonValue(); };
    return QJsonObject{
        {QStringLiteral("kind"), Text(RestartKindName(restarts->Kind))},
        {QStringLiteral("family"), restarts->Family ? QJsonValue(Text(restarts->Family->Name)) : QJsonValue()},
        {QStringLiteral("planned"), static_cast<qint64>(restarts->Planned)},
        {QStringLiteral("answered"), static_cast<qint64>(summary.Count)},
        {QStringLiteral("ttff_min_s"), statistic(summary.Min)},
        {QStringLiteral("ttff_median_s"), statistic(summary.Median)},
        {QStringLiteral("ttff_p90_s"), statistic(summary.Percentile90)},
        {QStringLiteral("ttff_max_s"), statistic(summary.Max)},
        {QStringLiteral("failure"), TextOrNull(restarts->Failure)},
        {QStringLiteral("cycles"), cycles}};
}

} // namespace

QJsonObject JsonFigures(const TCheckFigures& figures) {
    const TSentenceCounts& counts = figures.Sentences;
    // Of the fix epochs by their quality, percent: 1 single, 2 DGPS, 5 RTK float, 4 RTK fixed.
    const auto share = [&](int quality) {
        return figures.Epochs.Epochs ? QJsonValue(figures.Epochs.Share(quality) * 100) : QJsonValue();
    };
    const QJsonObject rejected{{QStringLiteral("bad_checksum"), Count(counts.Rejected[0])},
                               {QStringLiteral("too_long"), Count(counts.Rejected[1])},
                               {QStringLiteral("bad_character"), Count(counts.Rejected[2])},
                               {QStringLiteral("bad_layout"), Count(counts.Rejected[3])}};
    return {{QStringLiteral("listened_s"), figures.ListenedSeconds},
            {QStringLiteral("ttff_s"), Number(figures.TtffSeconds)},
            {QStringLiteral("availability_percent"), Number(MeasuredValue(figures, TMeasure::Availability))},
            {QStringLiteral("epochs"), Count(figures.Epochs.Epochs)},
            {QStringLiteral("epochs_with_fix"), Count(figures.Epochs.WithFix)},
            {QStringLiteral("single_percent"), share(1)},
            {QStringLiteral("dgps_percent"), share(2)},
            {QStringLiteral("rtk_float_percent"), share(5)},
            {QStringLiteral("rtk_fixed_percent"), share(4)},
            {QStringLiteral("fixes"), Count(figures.Fixes)},
            {QStringLiteral("satellites_used"), Number(figures.SatellitesUsed)},
            {QStringLiteral("snr4_dbhz"), Number(figures.Snr4)},
            {QStringLiteral("hdop"), Number(figures.Hdop)},
            {QStringLiteral("cep50_m"), Number(figures.Cep50)},
            {QStringLiteral("cep95_m"), Number(figures.Cep95)},
            {QStringLiteral("mean_error_m"), Number(figures.MeanError)},
            {QStringLiteral("mean_altitude_error_m"), Number(figures.MeanAltitudeError)},
            {QStringLiteral("vertical_rms_m"), Number(figures.VerticalRms)},
            {QStringLiteral("bytes"), Count(figures.Bytes)},
            {QStringLiteral("bytes_per_second"), Number(MeasuredValue(figures, TMeasure::ByteRate))},
            {QStringLiteral("sentences_accepted"), Count(counts.Accepted)},
            {QStringLiteral("sentences_unchecked"), Count(counts.Unchecked)},
            {QStringLiteral("sentences_rejected"), rejected},
            {QStringLiteral("rejected_percent"), Number(MeasuredValue(figures, TMeasure::Rejected))},
            {QStringLiteral("talkers"), Texts(figures.Talkers)},
            {QStringLiteral("correction_age_s"), Number(figures.CorrectionAgeSeconds)},
            {QStringLiteral("time_to_rtk_fixed_s"), Number(figures.TimeToRtkFixedSeconds)},
            {QStringLiteral("corrections"), Corrections(figures)},
            {QStringLiteral("restarts"), Restarts(figures.Restarts)}};
}

QByteArray JsonReport(std::span<const TCheckResult> results, const TCheckOptions& options, const TRunRecord& run) {
    QJsonArray receivers;
    for (const TCheckResult& result : results) {
        QJsonArray verdicts;
        for (const TVerdict& verdict : result.Verdicts)
            verdicts.append(Verdict(verdict));
        receivers.append(QJsonObject{
            {QStringLiteral("port"), Text(result.Port)},
            {QStringLiteral("result"), Text(OutcomeName(result.Outcome()))},
            {QStringLiteral("passed"), result.Passed()},
            {QStringLiteral("failure"), result.Figures.Failure.empty() ? QJsonValue() : Text(result.Figures.Failure)},
            {QStringLiteral("receiver"), Identity(result.Figures.Identity)},
            {QStringLiteral("thresholds"), Thresholds(options.LimitsOf(result.Port))},
            {QStringLiteral("figures"), JsonFigures(result.Figures)},
            {QStringLiteral("verdicts"), verdicts}});
    }
    QJsonValue reference;
    if (options.Reference)
        reference = QJsonObject{{QStringLiteral("latitude"), options.Reference->Latitude},
                                {QStringLiteral("longitude"), options.Reference->Longitude},
                                {QStringLiteral("altitude_m"), Number(options.Reference->Height)}};
    const QString outcome = RunOutcome(results, run);
    const QJsonObject report{
        {QStringLiteral("tool"), Tool},
        {QStringLiteral("version"), QStringLiteral(GPSTEST_VERSION)},
        {QStringLiteral("host"), run.Host},
        {QStringLiteral("started_utc"), run.Started.toString(Qt::ISODateWithMs)},
        {QStringLiteral("ended_utc"), run.Ended.toString(Qt::ISODateWithMs)},
        {QStringLiteral("run_s"), run.RunSeconds},
        {QStringLiteral("interrupted"), !run.Interruption.isEmpty()},
        {QStringLiteral("interrupted_by"), run.Interruption.isEmpty() ? QJsonValue() : run.Interruption},
        {QStringLiteral("result"), outcome},
        {QStringLiteral("passed"), outcome == Text(OutcomeName(TOutcome::Pass))},
        {QStringLiteral("duration_s"), Number(options.DurationSeconds)},
        {QStringLiteral("reference"), reference},
        {QStringLiteral("thresholds"), Thresholds(options.Limits)},
        {QStringLiteral("receivers"), receivers}};
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

QByteArray JunitReport(std::span<const TCheckResult> results, const TRunRecord& run) {
    std::size_t tests = 0, failures = 0, skipped = 0;
    for (const TCheckResult& result : results)
        for (const TVerdict& verdict : result.Verdicts) {
            ++tests;
            failures += !verdict.Passed && verdict.Skipped.empty();
            skipped += !verdict.Skipped.empty();
        }
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("testsuites"));
    writer.writeAttribute(QStringLiteral("name"), Tool);
    writer.writeAttribute(QStringLiteral("tests"), QString::number(tests));
    writer.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    writer.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("skipped"), QString::number(skipped));
    writer.writeAttribute(QStringLiteral("time"), Seconds(run.RunSeconds));
    // JUnit's timestamps carry no zone: UTC, as the properties say.
    const QString timestamp = run.Started.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    writer.writeAttribute(QStringLiteral("timestamp"), timestamp);
    for (const TCheckResult& result : results) {
        const auto count = [&](auto test) {
            return std::count_if(result.Verdicts.begin(), result.Verdicts.end(), test);
        };
        const QString port = XmlText(result.Port);
        writer.writeStartElement(QStringLiteral("testsuite"));
        writer.writeAttribute(QStringLiteral("name"), port);
        writer.writeAttribute(QStringLiteral("tests"), QString::number(result.Verdicts.size()));
        writer.writeAttribute(QStringLiteral("failures"),
                              QString::number(count([](const TVerdict& v) { return !v.Passed && v.Skipped.empty(); })));
        writer.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
        writer.writeAttribute(QStringLiteral("skipped"),
                              QString::number(count([](const TVerdict& v) { return !v.Skipped.empty(); })));
        writer.writeAttribute(QStringLiteral("time"), Seconds(result.Figures.ListenedSeconds));
        writer.writeAttribute(QStringLiteral("timestamp"), timestamp);
        writer.writeAttribute(QStringLiteral("hostname"), run.Host);
        writer.writeStartElement(QStringLiteral("properties"));
        const auto property = [&](const QString& name, const QString& value) {
            writer.writeEmptyElement(QStringLiteral("property"));
            writer.writeAttribute(QStringLiteral("name"), name);
            writer.writeAttribute(QStringLiteral("value"), value);
        };
        property(QStringLiteral("tool"), Tool + ' ' + QStringLiteral(GPSTEST_VERSION));
        property(QStringLiteral("started_utc"), run.Started.toString(Qt::ISODateWithMs));
        property(QStringLiteral("ended_utc"), run.Ended.toString(Qt::ISODateWithMs));
        property(QStringLiteral("run_s"), Seconds(run.RunSeconds));
        property(QStringLiteral("interrupted"),
                 run.Interruption.isEmpty() ? QStringLiteral("false") : run.Interruption);
        property(QStringLiteral("result"), Text(OutcomeName(result.Outcome())));
        const TReceiverIdentity& identity = result.Figures.Identity;
        if (identity.Family) property(QStringLiteral("receiver_family"), Text(identity.Family->Name));
        if (!identity.Model.empty()) property(QStringLiteral("receiver_model"), XmlText(identity.Model));
        if (!identity.Firmware.empty()) property(QStringLiteral("receiver_firmware"), XmlText(identity.Firmware));
        if (const std::string corrections = CorrectionsLine(result.Figures); !corrections.empty())
            property(QStringLiteral("corrections"), XmlText(corrections));
        writer.writeEndElement();
        for (const TVerdict& verdict : result.Verdicts) {
            writer.writeStartElement(QStringLiteral("testcase"));
            writer.writeAttribute(QStringLiteral("classname"), Tool + '.' + port);
            writer.writeAttribute(QStringLiteral("name"), Text(verdict.Key));
            // The listening is the link's; a limit is judged on it in no time of its own.
            writer.writeAttribute(QStringLiteral("time"),
                                  Seconds(verdict.Key == "link" ? result.Figures.ListenedSeconds : 0));
            const QString message = XmlText(verdict.Message);
            if (!verdict.Skipped.empty()) {
                writer.writeEmptyElement(QStringLiteral("skipped"));
                writer.writeAttribute(QStringLiteral("message"), XmlText(verdict.Skipped));
            } else if (!verdict.Passed) {
                writer.writeStartElement(QStringLiteral("failure"));
                writer.writeAttribute(QStringLiteral("message"), message);
                writer.writeCharacters(message);
                writer.writeEndElement();
            } else {
                writer.writeTextElement(QStringLiteral("system-out"), message);
            }
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndDocument();
    return xml;
}

QByteArray JsonLine(const std::string& port, const QString& state, const TCheckFigures& figures, const QDateTime& at) {
    const QJsonObject line{{QStringLiteral("time_utc"), at.toString(Qt::ISODateWithMs)},
                           {QStringLiteral("port"), Text(port)},
                           {QStringLiteral("state"), state},
                           {QStringLiteral("failure"), figures.Failure.empty() ? QJsonValue() : Text(figures.Failure)},
                           {QStringLiteral("figures"), JsonFigures(figures)}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}
