// Extra statistics shared by the benchmarks.
#pragma once

#include <algorithm>
#include <vector>

// The fastest repetition: on a shared machine it shows the speed without the neighbours.
inline double Fastest(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}
