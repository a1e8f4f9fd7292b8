#include "engine/platform/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

std::optional<double> parseDouble(std::string_view text) {
    if (text.empty() || text.size() > 400) return std::nullopt;
    // Digits, a point, an exponent and signs only: strtod would also take spaces, a leading
    // '+', hexadecimal and words (inf, nan) that from_chars does not.
    if (text.front() == '+') return std::nullopt;
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' ||
                        c == '+';
        if (!ok) return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string groupedDigits(int64_t n) {
    // Through an unsigned magnitude: the most negative number has no positive twin.
    const uint64_t magnitude = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    const std::string digits = std::to_string(magnitude);
    std::string out = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace eng
