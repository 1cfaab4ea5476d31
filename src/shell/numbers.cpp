// Rounding and truncation helpers.
#include "shell/numbers.h"

#include <cmath>

int32_t RoundEven(double v) {
  if (!(v == v)) return 0;  // NaN
  // nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5 gives
  // 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(r);
}

int64_t TruncSat(double v) {
  if (std::isnan(v)) return 0;
  // Both bounds are compared as doubles: INT64_MAX has no exact double, and the literal equals
  // 2^63, so anything at or past it saturates.
  if (v >= 9223372036854775807.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(v);
}
