// The field reader's decimals of more than sixteen characters, kept out of line as few receivers send them.
#include "FieldReader.h"

#include "status/NumberFormat.h"

namespace sentencefields {

std::optional<double> LongDecimal(std::string_view field) {
    bool point = false;
    for (const char c : field) {
        if (c == '.' && !point)
            point = true;
        else if (c < '0' || c > '9')
            return std::nullopt;
    }
    return ParseNmeaDecimal(field);
}

} // namespace sentencefields
