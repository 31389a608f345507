// The limits a receiver under test must keep: one row per figure, set alike from the command line
// (--max-ttff 45) and from a thresholds file (max-ttff = 45).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A wrong command line or thresholds file: the message says what and where.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The judged figures with a numeric limit, in the order reports list them.
enum class TMeasure : std::uint8_t {
    Ttff,
    TtffMedian,
    Availability,
    RtkFixed,
    TimeToRtkFixed,
    SatellitesUsed,
    Snr4,
    Hdop,
    Cep50,
    Cep95,
    MeanError,
    VerticalError,
    Rejected,
    ByteRate
};
inline constexpr std::size_t MeasureCount = 14;

enum class TBound : std::uint8_t { AtMost, AtLeast };

struct TLimitRow {
    TMeasure Measure;
    std::string_view Key; // the option without its dashes, and the file's key
    TBound Bound;
    std::string_view Label; // short column title
    std::string_view Unit;  // after the value, may be empty
    int Decimals;           // as the value is shown
    std::optional<double> Default;
    std::optional<double> Most;   // the highest limit that can be met (100 for a percentage); none: no bound
    std::string_view ValueName;   // in the option's help: "S", "P" …
    std::string_view Description; // the option's help, without its default
};

const std::array<TLimitRow, MeasureCount>& LimitRows();
const TLimitRow& LimitRow(TMeasure measure);
// The row whose key is key ("max-ttff"), none for any other text.
const TLimitRow* FindLimitRow(std::string_view key);
// What the row's limit must be, as a message begins: "min-sats needs a number from 0 to 99 or off".
std::string LimitNeeds(const TLimitRow& row);

struct TLimits {
    std::array<std::optional<double>, MeasureCount> Values; // none: not judged
    std::vector<std::string> Talkers;                       // each must be seen ("GP", "GL" …)

    TLimits(); // the defaults
    std::optional<double> operator[](TMeasure measure) const { return Values[static_cast<std::size_t>(measure)]; }
    // As a command line writes it: key is a row's key or "talkers", value a number or a list of talkers
    // ("GP,GL"), "off" drops the limit. Raises EUsageError naming key for a bad value and returns false for a
    // key that is none of these.
    bool Set(std::string_view key, std::string_view value);
    // The row's limit, none to drop it; written is the value as the user wrote it, for the message of the
    // EUsageError raised when it is below 0 or above the row's Most.
    void SetLimit(const TLimitRow& row, std::optional<double> value, std::string_view written);
    // Two letters each, in either case; raises EUsageError for any other.
    void SetTalkers(const std::vector<std::string>& talkers);
};

// The parts of text between commas ("a,,b" gives "a", "", "b").
std::vector<std::string_view> CommaParts(std::string_view text);

// The texts joined with separator, "none" when there are none.
std::string JoinedOrNone(const std::vector<std::string>& texts, const char* separator);

// A number written plainly ("45", "2.5", "-3e-1"), or none.
std::optional<double> ParseDecimal(std::string_view text);
