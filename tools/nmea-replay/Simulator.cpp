#include "Simulator.h"

#include "Nmea.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double MetresPerDegree = 111320.0;
// Each second the error keeps this much of itself: a correlation time of some 20 s.
constexpr double ErrorMemory = 0.95;
constexpr double VerticalPerHorizontal = 1.6; // the vertical error is this much larger
constexpr double DopplerSigma = 0.04;         // metres per second, per axis
constexpr double SkyPeriod = 6 * 3600.0;      // seconds for one rise and fall
// Metres per horizontal axis with corrections: a DGPS fix, RTK float (decimetres) and RTK fixed (a centimetre).
constexpr double DgpsNoise = 0.5, FloatNoise = 0.15, FixedNoise = 0.01;

std::string Format(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

} // namespace

Simulator::Simulator(const SimulatedSite& site, unsigned seed, const SimulatedFaults& faults)
    : site_(site), faults_(faults), random_(seed) {
    std::vector<int> prns(32);
    for (int prn = 1; prn <= 32; ++prn)
        prns[prn - 1] = prn;
    std::shuffle(prns.begin(), prns.end(), random_);
    const int count = std::uniform_int_distribution<int>(9, 12)(random_);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int index = 0; index < count; ++index) {
        Satellite satellite{};
        satellite.prn = prns[index];
        satellite.azimuthAt0 = 360.0 * index / count + 20.0 * unit(random_);
        satellite.azimuthRate = (unit(random_) - 0.5) * 0.01;
        satellite.elevationPhase = 2 * std::numbers::pi * unit(random_);
        satellite.signalOffset = 6.0 * (unit(random_) - 0.5);
        // Some satellites start untracked, as after the receiver has just been switched on.
        satellite.untrackedFor = index < 2 ? 30 + 30 * index : 0;
        satellites_.push_back(satellite);
    }
    std::sort(satellites_.begin(), satellites_.end(), [](auto& a, auto& b) { return a.prn < b.prn; });
    MoveSatellites();
}

void Simulator::MoveSatellites() {
    std::normal_distribution<double> flicker(0.0, 1.5);
    std::uniform_int_distribution<int> blockage(0, 299);
    for (Satellite& satellite : satellites_) {
        const double phase = satellite.elevationPhase + 2 * std::numbers::pi * seconds_ / SkyPeriod;
        satellite.elevation = 45.0 + 38.0 * std::sin(phase);
        satellite.azimuth = std::fmod(satellite.azimuthAt0 + satellite.azimuthRate * seconds_ + 720.0, 360.0);
        if (satellite.untrackedFor > 0)
            --satellite.untrackedFor;
        else if (blockage(random_) == 0)
            satellite.untrackedFor = 20 + blockage(random_) / 10; // behind a building or a tree for a while
        const bool tracked = satellite.untrackedFor == 0 && satellite.elevation >= 10.0;
        const double signal = 30.0 + 0.2 * satellite.elevation + satellite.signalOffset + flicker(random_);
        const int snr = std::clamp(static_cast<int>(std::lround(signal)), 20, 50);
        satellite.snr = tracked ? std::clamp(snr + static_cast<int>(std::lround(faults_.snrOffset)), 1, 99) : 0;
    }
}

void Simulator::MovePosition() {
    const double keep = ErrorMemory, fresh = std::sqrt(1.0 - ErrorMemory * ErrorMemory);
    std::normal_distribution<double> horizontal(0.0, fresh);
    std::normal_distribution<double> vertical(0.0, VerticalPerHorizontal * fresh);
    north_ = keep * north_ + horizontal(random_);
    east_ = keep * east_ + horizontal(random_);
    up_ = keep * up_ + vertical(random_);
    // A standing receiver measures its speed from the Doppler shift: a few centimetres a second.
    std::normal_distribution<double> doppler(0.0, DopplerSigma);
    const double northSpeed = doppler(random_), eastSpeed = doppler(random_);
    speedKnots_ = std::hypot(northSpeed, eastSpeed) * 3600.0 / 1852.0;
    course_ = std::fmod(std::atan2(eastSpeed, northSpeed) * 180.0 / std::numbers::pi + 360.0, 360.0);
}

std::vector<int> Simulator::UsedPrns() const {
    std::vector<int> used;
    if (Searching()) return used;
    for (const Satellite& satellite : satellites_)
        if (satellite.snr > 0) used.push_back(satellite.prn);
    return used;
}

bool Simulator::Dropping() const {
    const long dropped = std::lround(faults_.dropFixShare * DropBlock);
    return (bursts_ - 1) % DropBlock >= DropBlock - dropped;
}

void Simulator::Restart(long burstsWithoutFix) {
    reacquiredAfter_ = bursts_ + burstsWithoutFix;
}

std::string Simulator::NextBurst(std::int64_t utcMs, const RtkStateFor& corrections) {
    ++seconds_;
    ++bursts_;
    MoveSatellites();
    MovePosition();
    rtk_ = corrections ? corrections(!Searching()) : RtkState();
    std::tm fix{};
    const std::time_t utc = utcMs / 1000;
    ::gmtime_r(&utc, &fix);
    const std::string time =
        Format("%02d%02d%02d.%03d", fix.tm_hour, fix.tm_min, fix.tm_sec, static_cast<int>(utcMs % 1000));
    const std::string date = Format("%02d%02d%02d", fix.tm_mday, fix.tm_mon + 1, fix.tm_year % 100);
    const std::vector<int> used = UsedPrns();
    return Gga(time, static_cast<int>(used.size())) + Gsa(used) + Rmc(time, date) + Gsv();
}

namespace {
double Hdop(std::size_t used) {
    return used == 0 ? 99.9 : 0.6 + 6.0 / static_cast<double>(used);
}
bool Rtk(const RtkState& rtk) {
    return rtk.quality == 4 || rtk.quality == 5;
}
} // namespace

double Simulator::Noise() const {
    switch (rtk_.quality) {
    case 2:
        return std::min(faults_.noise, DgpsNoise);
    case 5:
        return FloatNoise;
    case 4:
        return FixedNoise;
    default:
        return faults_.noise;
    }
}

std::string Simulator::FixedPosition() const {
    if (Searching()) return ",,,";
    const double latitude = site_.latitude + north_ * Noise() / MetresPerDegree;
    const double longitude =
        site_.longitude + east_ * Noise() / (MetresPerDegree * std::cos(site_.latitude * std::numbers::pi / 180.0));
    // RTK receivers write minutes to seven decimals (a centimetre is 0.000005').
    const int decimals = Rtk(rtk_) ? 7 : 4;
    return nmea::Latitude(latitude, decimals) + "," + nmea::Longitude(longitude, decimals);
}

std::string Simulator::Gga(const std::string& time, int used) const {
    const int quality = used < 4 ? 0 : rtk_.quality;
    const std::string altitude =
        Searching() ? "," : Format(Rtk(rtk_) ? "%.3f,M" : "%.1f,M", site_.altitude + up_ * Noise());
    const std::string corrections = quality > 1 && rtk_.age ? Format("%.1f,%04d", *rtk_.age, rtk_.station) : ",";
    return nmea::Sentence(Format("GPGGA,%s,%s,%d,%02d,%.1f,%s,-3.2,M,%s", time.c_str(), FixedPosition().c_str(),
                                 quality, used, Hdop(used), altitude.c_str(), corrections.c_str()));
}

std::string Simulator::Gsa(const std::vector<int>& used) const {
    std::string body = Format("GPGSA,A,%d", used.size() >= 4 ? 3 : 1);
    for (std::size_t slot = 0; slot < 12; ++slot)
        body += slot < used.size() ? Format(",%02d", used[slot]) : ",";
    const double hdop = Hdop(used.size());
    return nmea::Sentence(body + Format(",%.1f,%.1f,%.1f", hdop * 1.6, hdop, hdop * 1.25));
}

std::string Simulator::Rmc(const std::string& time, const std::string& date) const {
    const bool valid = UsedPrns().size() >= 4;
    // NMEA 2.2 layout, without the later mode field, as many receivers still send it.
    return nmea::Sentence(Format("GPRMC,%s,%c,%s,%.2f,%.1f,%s,,", time.c_str(), valid ? 'A' : 'V',
                                 FixedPosition().c_str(), speedKnots_, course_, date.c_str()));
}

std::string Simulator::Gsv() const {
    // A receiver restarted has no satellite in view until it has found them again.
    if (Reacquiring()) return nmea::Sentence("GPGSV,1,1,00");
    const int count = static_cast<int>(satellites_.size());
    const int sentences = (count + 3) / 4;
    std::string all;
    for (int sentence = 0; sentence < sentences; ++sentence) {
        std::string body = Format("GPGSV,%d,%d,%02d", sentences, sentence + 1, count);
        // The last message keeps four satellite groups, the missing ones sent empty, as fixed-layout receivers do.
        for (int index = sentence * 4; index < sentence * 4 + 4; ++index) {
            if (index >= count) {
                body += ",,,,";
                continue;
            }
            const Satellite& satellite = satellites_[index];
            body += Format(",%02d,%02d,%03d,", satellite.prn, static_cast<int>(std::lround(satellite.elevation)),
                           static_cast<int>(std::lround(satellite.azimuth)) % 360);
            if (satellite.snr > 0) body += Format("%02d", satellite.snr);
        }
        all += nmea::Sentence(body);
    }
    return all;
}
