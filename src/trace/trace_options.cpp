#include "trace/trace_options.h"

#include <charconv>

namespace kiv::trace {
namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find('x');
  return x != std::string_view::npos && ParseNumber(text.substr(0, x), width) &&
         ParseNumber(text.substr(x + 1), height) && width > 0 && height > 0 && width <= 32767 &&
         height <= 32767;
}

}  // namespace

std::optional<TraceOptions> ParseTraceOptions(const std::vector<std::string_view>& args,
                                              std::string& problem) {
  TraceOptions options;
  bool have_size = false;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string_view name = args[i];
    if (i + 1 >= args.size()) {
      problem = std::string(name) + " needs a value";
      return std::nullopt;
    }
    const std::string_view value = args[i + 1];
    bool ok = true;
    if (name == "--size") {
      ok = have_size = ParseSize(value, options.width, options.height);
    } else if (name == "--pen") {
      std::int16_t pen = 0;
      ok = ParseNumber(value, pen);
      options.pen = value;
    } else if (name == "--figures") {
      ok = ParseNumber(value, options.figures) && options.figures >= 0;
    } else if (name == "--draws") {
      options.draws_file = value;
    } else if (name == "--seed") {
      std::uint32_t seed = 0;
      ok = ParseNumber(value, seed);
      options.seed = seed;
    } else {
      problem = "unknown option " + std::string(name);
      return std::nullopt;
    }
    if (!ok) {
      problem = "bad value \"" + std::string(value) + "\" for " + std::string(name);
      return std::nullopt;
    }
  }
  if (!have_size || options.pen.empty() ||
      options.draws_file.has_value() == options.seed.has_value()) {
    problem = "--size, --pen and one of --draws or --seed are needed";
    return std::nullopt;
  }
  return options;
}

std::optional<std::vector<float>> ParseDraws(std::string_view text, std::string& problem) {
  std::vector<float> draws;
  std::size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty()) continue;
    float value = 0;
    if (!ParseNumber(line, value) || !(value >= 0.0f && value < 1.0f)) {
      problem = "line " + std::to_string(line_number) + ": \"" + std::string(line) +
                "\" is not a number from 0 up to but not including 1";
      return std::nullopt;
    }
    draws.push_back(value);
  }
  return draws;
}

}  // namespace kiv::trace
