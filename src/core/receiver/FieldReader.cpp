// The field reader's decimals of more than sixteen characters, kept out of line as few receivers send them.
#include "FieldReader.h"

namespace sentencefields {

bool LongDecimal(const char* at, unsigned length, double& value) {
    const std::string_view field(at, length);
    bool point = false;
    for (const char c : field) {
        if (c == '.' && !point)
            point = true;
        else if (c < '0' || c > '9')
            return false;
    }
    const auto parsed = ParseNmeaDecimal(field);
    if (parsed) value = *parsed;
    return parsed.has_value();
}

} // namespace sentencefields
