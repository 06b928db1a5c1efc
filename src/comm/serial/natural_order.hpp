// Port names in the order a person expects: runs of digits compare as numbers, so COM2 comes
// before COM10 and /dev/ttyUSB9 before /dev/ttyUSB10.
#pragma once

#include <cstddef>
#include <string_view>

namespace veltrona::comm::serial {

inline bool natural_less(std::string_view a, std::string_view b) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_digit(a[i]) && is_digit(b[j])) {
      std::size_t end_a = i;
      std::size_t end_b = j;
      while (end_a < a.size() && is_digit(a[end_a]))
        ++end_a;
      while (end_b < b.size() && is_digit(b[end_b]))
        ++end_b;
      // Leading zeros do not change the value; compare the significant digits.
      std::size_t start_a = i;
      std::size_t start_b = j;
      while (start_a + 1 < end_a && a[start_a] == '0')
        ++start_a;
      while (start_b + 1 < end_b && b[start_b] == '0')
        ++start_b;
      const auto digits_a = a.substr(start_a, end_a - start_a);
      const auto digits_b = b.substr(start_b, end_b - start_b);
      if (digits_a.size() != digits_b.size()) return digits_a.size() < digits_b.size();
      if (digits_a != digits_b) return digits_a < digits_b;
      if (end_a - i != end_b - j) return end_a - i < end_b - j;
      i = end_a;
      j = end_b;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

}  // namespace veltrona::comm::serial
