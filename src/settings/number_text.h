#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kiv {

// The text of a number: optional blanks, an optional sign, digits with an optional decimal point
// and fraction (or a fraction alone), an optional exponent, optional blanks. The decimal point is
// '.' whatever the locale.

// The whole number nearest to the text's exact decimal value, halves to even, or nothing when the
// text is not a number. Values beyond +-100000 come back as +-100000, so a caller can still tell
// too large from too small.
std::optional<std::int32_t> RoundNumberText(std::string_view text);

// The text as a signed 16-bit integer, or nothing when it is not a number in that range after
// rounding.
std::optional<std::int16_t> NumberTextToInt16(std::string_view text);

}  // namespace kiv
