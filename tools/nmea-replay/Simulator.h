// A simulated GPS receiver: a fixed position seen with realistic noise, and 9 to 12 GP satellites
// moving slowly across the sky, some of them untracked.
#pragma once

#include <ctime>
#include <random>
#include <string>
#include <vector>

struct SimulatedSite {
    double latitude = 22.54310;   // degrees, negative south
    double longitude = 113.93940; // degrees, negative west
    double altitude = 45.0;       // metres above mean sea level
};

class Simulator {
public:
    Simulator(const SimulatedSite& site, unsigned seed);

    // One second's output for the fix at utc: GGA, GSA, RMC and three GSV sentences.
    std::string NextBurst(std::time_t utc);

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
    std::string Gga(const std::string& time, int used) const;
    std::string Gsa(const std::vector<int>& used) const;
    std::string Rmc(const std::string& time, const std::string& date) const;
    std::string Gsv() const;

    SimulatedSite site_;
    std::mt19937 random_;
    std::vector<Satellite> satellites_;
    long seconds_ = 0;
    // Position error, metres north, east and up: a slowly wandering offset as a receiver shows.
    double north_ = 0, east_ = 0, up_ = 0;
    double speedKnots_ = 0, course_ = 0;
};
