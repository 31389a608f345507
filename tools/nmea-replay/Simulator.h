// A simulated GPS receiver: a fixed position seen with realistic noise, and 9 to 12 GP satellites
// moving slowly across the sky, some of them untracked.
#pragma once

#include "Corrections.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

struct SimulatedSite {
    double latitude = 22.54310;   // degrees, negative south
    double longitude = 113.93940; // degrees, negative west
    double altitude = 45.0;       // metres above mean sea level
};

// How far the simulated receiver falls short of a good one; the defaults make a good one.
struct SimulatedFaults {
    double noise = 2.5;        // metres, standard deviation of the position error per horizontal axis
    double snrOffset = 0;      // dB-Hz added to every tracked satellite's signal
    long burstsWithoutFix = 0; // the first bursts report no fix, as a receiver still searching does
    double dropFixShare = 0;   // of every DropBlock bursts, the last this share report no fix, their satellites seen
};

class Simulator {
public:
    Simulator(const SimulatedSite& site, unsigned seed, const SimulatedFaults& faults = {});

    // What corrections make of the fix, for a receiver that has one or is still searching.
    using RtkStateFor = std::function<RtkState(bool hasFix)>;

    // One epoch's output for the fix at utcMs (milliseconds since 1970): GGA, GSA, RMC and three GSV sentences; with
    // corrections, the fix's quality, noise and GGA's age of corrections are theirs.
    std::string NextBurst(std::int64_t utcMs, const RtkStateFor& corrections = {});
    // A restart command: the receiver loses its fix and its satellites, and has them again after the given number
    // of bursts.
    void Restart(long burstsWithoutFix);

private:
    struct Satellite {
        int prn;
        double azimuthAt0;  // degrees
        double azimuthRate; // degrees per second
        double elevationPhase;
        double signalOffset;  // dB-Hz, the satellite's own strength
        int untrackedFor = 0; // seconds left without a signal
        double elevation = 0;
        double azimuth = 0;
        int snr = 0; // 0: untracked
    };

    void MoveSatellites();
    void MovePosition();
    std::vector<int> UsedPrns() const;
    // The site moved by the current error, as "ddmm.mmmm,N,dddmm.mmmm,E".
    std::string FixedPosition() const;
    // Metres of noise per horizontal axis at the fix's quality.
    double Noise() const;
    bool Searching() const { return bursts_ <= faults_.burstsWithoutFix || Reacquiring() || Dropping(); }
    bool Reacquiring() const { return bursts_ <= reacquiredAfter_; }
    // A fix lost for a while, as under a bridge: so many bursts of each block, the block's last.
    static constexpr long DropBlock = 20;
    bool Dropping() const;
    std::string Gga(const std::string& time, int used) const;
    std::string Gsa(const std::vector<int>& used) const;
    std::string Rmc(const std::string& time, const std::string& date) const;
    std::string Gsv() const;

    SimulatedSite site_;
    SimulatedFaults faults_;
    long bursts_ = 0;
    long reacquiredAfter_ = 0; // the last burst of a restart's search
    std::mt19937 random_;
    std::vector<Satellite> satellites_;
    long seconds_ = 0;
    // Position error north, east and up, in units of the noise: a slowly wandering offset as a receiver shows.
    double north_ = 0, east_ = 0, up_ = 0;
    RtkState rtk_;
    double speedKnots_ = 0, course_ = 0;
};
