// The satellites in view now: per talker and signal the latest complete GSV group, marked used from the GSA
// sentences of the latest fix.
#include "ReceiverModel.h"

#include <algorithm>
#include <bit>

namespace receivermodel {

namespace {

// Every numbered satellite has a place among the used bits.
static_assert([] {
    for (const auto& numbering : SatelliteNumbers)
        for (const TSatelliteNumber& number : numbering)
            if (number.System != TGnss::Unknown && (static_cast<int>(number.System) >= 8 || number.Svid >= 256))
                return false;
    return true;
}());

std::size_t UsedKey(TGnss system, std::uint16_t svid) {
    return static_cast<std::size_t>(system) * 256 + svid;
}

std::int16_t Within(int value, int low, int high) {
    return value >= low && value <= high ? static_cast<std::int16_t>(value) : std::int16_t{-1};
}

// The NMEA 4.10 signal ID: one hexadecimal digit.
std::optional<std::uint8_t> SignalId(std::string_view field) {
    if (field.size() != 1) return std::nullopt;
    const char c = field[0];
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

} // namespace

TGsvRun& TModel::RunOf(std::string_view talker) {
    const auto isTalkers = [&](const TGsvRun& run) { return run.Talker[0] == talker[0] && run.Talker[1] == talker[1]; };
    if (isTalkers(Runs[LatestRun])) return Runs[LatestRun];
    std::size_t quietest = 0;
    for (std::size_t i = 0; i < Runs.size(); ++i) {
        const TGsvRun& run = Runs[i];
        if (isTalkers(run)) return Runs[LatestRun = i];
        if (run.TouchedMs < Runs[quietest].TouchedMs || (run.Talker[0] == '\0' && Runs[quietest].Talker[0] != '\0'))
            quietest = i;
    }
    TGsvRun& run = Runs[LatestRun = quietest];
    run.Talker[0] = talker[0];
    run.Talker[1] = talker[1];
    run.Numbering = TalkerNumbering(talker[0], talker[1]);
    run.NextMessage = 0;
    return run;
}

// A talker's groups nearly always complete on the signal of its last one: that group is tried first.
TGsvGroup& TModel::GroupOf(TGsvRun& run, std::uint8_t signal) {
    const auto isRuns = [&](const TGsvGroup& group) {
        return group.Talker[0] == run.Talker[0] && group.Talker[1] == run.Talker[1] && group.Signal == signal;
    };
    if (isRuns(Groups[run.LastGroup])) return Groups[run.LastGroup];
    TGsvGroup* oldest = &Groups[0];
    for (TGsvGroup& group : Groups) {
        if (isRuns(group)) return Groups[run.LastGroup = static_cast<std::uint8_t>(&group - Groups.data())];
        if (!group.InView && oldest->InView)
            oldest = &group;
        else if (group.InView == oldest->InView && group.CompletedMs < oldest->CompletedMs)
            oldest = &group;
    }
    oldest->Talker[0] = run.Talker[0];
    oldest->Talker[1] = run.Talker[1];
    oldest->Signal = signal;
    run.LastGroup = static_cast<std::uint8_t>(oldest - Groups.data());
    return *oldest;
}

// A complete group replaces, for each signal it reports, what its talker reported last on that signal.
void TModel::CompleteRun(TGsvRun& run) {
    const bool oneSignal = (run.Signals & (run.Signals - 1)) == 0; // as nearly every group: all its satellites
    for (unsigned signals = run.Signals; signals; signals &= signals - 1) {
        const auto signal = static_cast<std::uint8_t>(std::countr_zero(signals));
        TGsvGroup& group = GroupOf(run, signal);
        if (oneSignal) {
            std::copy_n(run.Satellites.begin(), run.Count, group.Satellites.begin());
            group.Count = run.Count;
        } else {
            group.Count = 0;
            for (std::size_t i = 0; i < run.Count; ++i)
                if (run.Satellites[i].Signal == signal) group.Satellites[group.Count++] = run.Satellites[i];
        }
        group.InView = true;
        group.CompletedMs = NowMs;
    }
    run.NextMessage = 0;
    SatellitesChanged = true;
}

bool TModel::DecodeGSV(std::string_view talker, TFieldReader& fields) {
    constexpr int Header = 3, PerSatellite = 4;
    const int count = fields.Count() - 1 - Header;
    if (count < 0 || count % PerSatellite > 1) return false;
    const int satellites = count / PerSatellite;
    const std::string_view signalField = count % PerSatellite ? fields.Text(fields.Count() - 1) : "0";
    const auto signal = SignalId(signalField.empty() ? "0" : signalField);
    // The header's numbers, then each satellite's: number, elevation, azimuth, SNR. An absent message number
    // fails the checks below as a broken one does.
    int numbers[sentencefields::MaxFields];
    for (int k = 0; k < Header + PerSatellite * satellites; ++k)
        numbers[k] = fields.Integer(1 + k);
    const int messages = numbers[0], message = numbers[1];
    if (fields.Broken || !signal || message < 1 || message > messages || messages > 255) return false;

    TGsvRun& run = RunOf(talker);
    run.TouchedMs = NowMs;
    if (message == 1) {
        run.Messages = static_cast<std::uint8_t>(messages);
        run.NextMessage = 1;
        run.Signals = 0;
        run.Count = 0;
    }
    if (message != run.NextMessage || messages != run.Messages) {
        run.NextMessage = 0; // a message missed: the group is incomplete, wait for the next one
        return true;
    }
    run.Signals |= static_cast<std::uint16_t>(1u << *signal);
    for (int k = 0; k < satellites && run.Count < MaxGroupSatellites; ++k) {
        const int* const satellite = numbers + Header + PerSatellite * k;
        const TSatelliteNumber number = NumberedSatellite(run.Numbering, satellite[0]);
        if (number.System == TGnss::Unknown) continue;
        run.Satellites[run.Count++] = {number.System,
                                       number.Svid,
                                       Within(satellite[1], -90, 90),
                                       Within(satellite[2], 0, 359),
                                       Within(satellite[3], 0, 99),
                                       *signal,
                                       false};
    }
    if (message < messages)
        ++run.NextMessage;
    else
        CompleteRun(run);
    return true;
}

bool TModel::DecodeGSA(std::string_view talker, TFieldReader& fields) {
    constexpr int Places = 12; // satellite places in the common layout
    const int count = fields.Count() - 1;
    if (count < 2 + Places + 3) return false;
    // With Places places the 4.11 system ID makes 18 fields; receivers with 24 places send 29 or 30.
    const bool hasSystemId = (count - 6) % Places == 0;
    const int places = count - 5 - hasSystemId;
    const int mode = fields.Integer(2);
    int numbers[sentencefields::MaxFields];
    for (int k = 0; k < places; ++k)
        numbers[k] = fields.Integer(3 + k);
    const double pdop = fields.Decimal(3 + places), hdop = fields.Decimal(4 + places),
                 vdop = fields.Decimal(5 + places);
    // Some BeiDou receivers send a fourth DOP where NMEA 4.11 puts the system ID.
    const std::string_view lastField = hasSystemId ? fields.Text(6 + places) : std::string_view();
    const auto systemId = nmeascan::PlainDigits(lastField);
    if (!systemId && !lastField.empty()) fields.Decimal(6 + places);
    if (fields.Broken) return false;

    GsaThisEpoch = true;
    if (!PreviousWasGsa) { // the first GSA of an epoch: its set replaces the last epoch's
        UsedBits.fill(0);
        UsedCount = 0;
        Fix.Mode = 1;
    }
    if (mode >= 1 && mode <= 3) Fix.Mode = std::max(Fix.Mode, mode);
    Fix.Pdop = Dop(pdop);
    Fix.Hdop = Dop(hdop);
    Fix.Vdop = Dop(vdop);
    const TNumbering numbering = systemId ? SystemIdNumbering(*systemId).value_or(TalkerNumbering(talker[0], talker[1]))
                                          : TalkerNumbering(talker[0], talker[1]);
    for (int k = 0; k < places; ++k) {
        const TSatelliteNumber number = NumberedSatellite(numbering, numbers[k]);
        if (number.System == TGnss::Unknown || UsedCount == MaxUsed) continue;
        const std::size_t key = UsedKey(number.System, number.Svid);
        UsedCount += !IsUsed(key);
        UsedBits[key / 64] |= std::uint64_t{1} << key % 64;
    }
    if (!QualitySent) Fix.SatellitesUsed = static_cast<int>(UsedCount);
    if (!QualitySent && Fix.Mode > 1) SawFix();
    SatellitesChanged = true;
    return true;
}

void TModel::DropSilentGroups() {
    for (TGsvGroup& group : Groups) {
        if (group.InView && NowMs - group.CompletedMs > GsvLifetimeMs) {
            group.InView = false;
            SatellitesChanged = true;
        }
    }
}

std::span<const TSatellite> TModel::SatellitesInView() {
    if (SatellitesChanged) GatherSatellites();
    return Satellites;
}

// The union of the groups in view, by system, number and signal; a satellite that two talkers report on the
// same signal appears once, as the one hearing it best reports it.
void TModel::GatherSatellites() {
    std::array<std::uint64_t, MaxGsvGroups * MaxGroupSatellites> order;
    std::size_t count = 0;
    for (std::size_t g = 0; g < Groups.size(); ++g) {
        if (!Groups[g].InView) continue;
        for (std::size_t i = 0; i < Groups[g].Count; ++i) {
            const TSatellite& s = Groups[g].Satellites[i];
            order[count++] = std::uint64_t{static_cast<std::uint8_t>(s.System)} << 48 | std::uint64_t{s.Svid} << 32 |
                             std::uint64_t{s.Signal} << 24 | std::uint64_t(127 - s.Snr) << 16 |
                             (g * MaxGroupSatellites + i);
        }
    }
    std::sort(order.begin(), order.begin() + count);
    Satellites.clear();
    std::uint64_t previous = ~std::uint64_t{0};
    for (std::size_t k = 0; k < count && Satellites.size() < MaxSatellites; ++k) {
        const std::uint64_t identity = order[k] >> 24;
        if (identity == previous) continue;
        previous = identity;
        const std::size_t place = order[k] & 0xffff;
        TSatellite satellite = Groups[place / MaxGroupSatellites].Satellites[place % MaxGroupSatellites];
        satellite.Used = IsUsed(UsedKey(satellite.System, satellite.Svid));
        Satellites.push_back(satellite);
    }
    SatellitesChanged = false;
}

} // namespace receivermodel
