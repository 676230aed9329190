#include "settings/number_text.h"

#include <algorithm>
#include <limits>
#include <string>

namespace kiv {
namespace {

constexpr std::int32_t kSaturated = 100000;
constexpr int kSaturatedDigits = 6;  // any whole part with more digits is beyond kSaturated

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The significant digits of a number and the place of its decimal point: the value is
// 0.digits x 10^point.
struct Decimal {
  bool negative = false;
  std::string digits;
  long long point = 0;
};

std::optional<Decimal> ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto at = [&](std::size_t k) { return k < n ? text[k] : '\0'; };

  while (IsBlank(at(i))) ++i;
  Decimal d;
  if (at(i) == '+' || at(i) == '-') d.negative = text[i++] == '-';

  std::size_t mantissa_digits = 0;
  bool leading = true;
  for (; IsDigit(at(i)); ++i, ++mantissa_digits) {
    if (leading && at(i) == '0') continue;
    leading = false;
    d.digits += at(i);
    ++d.point;
  }
  if (at(i) == '.') {
    for (++i; IsDigit(at(i)); ++i, ++mantissa_digits) {
      if (leading && at(i) == '0') {
        --d.point;
        continue;
      }
      leading = false;
      d.digits += at(i);
    }
  }
  if (mantissa_digits == 0) return std::nullopt;

  if (at(i) == 'e' || at(i) == 'E') {
    ++i;
    bool exponent_negative = false;
    if (at(i) == '+' || at(i) == '-') exponent_negative = text[i++] == '-';
    if (!IsDigit(at(i))) return std::nullopt;
    long long exponent = 0;
    for (; IsDigit(at(i)); ++i) {
      // Far beyond any 16-bit value either way; stop growing so nothing overflows.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (at(i) - '0');
    }
    d.point += exponent_negative ? -exponent : exponent;
  }

  while (IsBlank(at(i))) ++i;
  if (i != n) return std::nullopt;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

}  // namespace

std::optional<std::int32_t> RoundNumberText(std::string_view text) {
  const std::optional<Decimal> d = ParseDecimal(text);
  if (!d) return std::nullopt;
  if (d->digits.empty()) return 0;
  const int sign = d->negative ? -1 : 1;
  if (d->point >= kSaturatedDigits) return sign * kSaturated;

  std::int32_t whole = 0;
  for (long long k = 0; k < d->point; ++k) {
    const std::size_t at = static_cast<std::size_t>(k);
    whole = whole * 10 + (at < d->digits.size() ? d->digits[at] - '0' : 0);
  }

  // The fraction decides the rounding: above a half rounds up, a half exactly goes to even.
  if (d->point >= 0) {
    const std::size_t first = static_cast<std::size_t>(d->point);
    if (first < d->digits.size()) {
      const char lead = d->digits[first];
      const bool more = first + 1 < d->digits.size();  // trailing zeros were dropped
      if (lead > '5' || (lead == '5' && (more || whole % 2 == 1))) ++whole;
    }
  }
  // A value below 0.1 (point < 0) rounds to 0.
  return sign * std::min(whole, kSaturated);
}

std::optional<std::int16_t> NumberTextToInt16(std::string_view text) {
  const std::optional<std::int32_t> value = RoundNumberText(text);
  if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
      *value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(*value);
}

}  // namespace kiv
