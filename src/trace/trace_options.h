#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::trace {

struct TraceOptions {
  int width = 0;
  int height = 0;
  std::string pen;  // as the settings would hold it
  long figures = 1;
  std::optional<std::string> draws_file;
  std::optional<std::uint32_t> seed;
};

inline constexpr std::string_view kUsage =
    "usage: kivsaver-trace --size WxH --pen N [--figures K] (--draws FILE | --seed S)";

// The options, or a message saying what is wrong with them.
std::optional<TraceOptions> ParseTraceOptions(const std::vector<std::string_view>& args,
                                              std::string& problem);

// Uniform draws, one decimal number a line, each rounded to a float; a message on a bad line.
std::optional<std::vector<float>> ParseDraws(std::string_view text, std::string& problem);

}  // namespace kiv::trace
