#pragma once

#include <cstdint>
#include <istream>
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

// Uniform draws, one decimal number a line, each rounded to a float, read a line at a time as the
// figures take them: a file of any size, or one without end, costs only the lines drawn.
class DrawsReader {
 public:
  explicit DrawsReader(std::istream& in) : in_(in) {}

  enum class Result { kDraw, kEnd, kBad };
  // The next draw; kEnd when the file has no more; kBad with a message on a line that is no draw
  // or on a file that cannot be read.
  Result Next(float& draw, std::string& problem);

 private:
  std::istream& in_;
  long line_number_ = 0;
};

}  // namespace kiv::trace
