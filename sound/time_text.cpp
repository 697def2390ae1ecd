#include "sound/time_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace sound {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!isDigit(c)) return false;
  return true;
}

double wholeNumber(std::string_view digits) {
  double value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<double> parseTime(std::string_view text) {
  // The fraction of a second, after the last field.
  double fraction = 0;
  if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
    const std::string_view digits = text.substr(point + 1);
    if (!allDigits(digits) || digits.size() > 6) return std::nullopt;
    double scale = 1;
    for (const char c : digits) fraction += (c - '0') * (scale /= 10);
    text = text.substr(0, point);
  }
  std::vector<std::string_view> fields;
  for (std::size_t from = 0;;) {
    const std::size_t colon = text.find(':', from);
    fields.push_back(text.substr(from, colon - from));
    if (colon == std::string_view::npos) break;
    from = colon + 1;
  }
  if (fields.size() > 3) return std::nullopt;
  double seconds = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    const bool first = i == 0;
    // The first field takes any number of digits (seconds alone, minutes or
    // hours); the others are two digits below 60.
    if (!allDigits(field) || (first && field.size() > 9)) return std::nullopt;
    if (!first && (field.size() != 2 || wholeNumber(field) >= 60)) return std::nullopt;
    seconds = seconds * 60 + wholeNumber(field);
  }
  return seconds + fraction;
}

std::string lengthText(double seconds) {
  // Rounded to the thousandth first, so that 59.9996 s is "1:00.000".
  const long long thousandths = std::llround(std::max(seconds, 0.0) * 1000);
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", thousandths / 60'000,
                thousandths / 1000 % 60, thousandths % 1000);
  return text;
}

}  // namespace sound
