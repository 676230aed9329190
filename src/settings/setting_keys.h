#pragma once

#include <string_view>

namespace kiv {

// Where the settings live: application and section of the per-user store.
inline constexpr std::string_view kApplication = "KivR100";
inline constexpr std::string_view kSection = "Setting";

inline constexpr std::string_view kLineWidthKey = "LineWidth";
inline constexpr std::string_view kRStepKey = "RStep";
inline constexpr std::string_view kGStepKey = "GStep";
inline constexpr std::string_view kBStepKey = "BStep";
inline constexpr std::string_view kMoveOnKey = "MoveOn";
inline constexpr std::string_view kDrawModeKey = "DrawMode";
inline constexpr std::string_view kInitKey = "Init";

// Every read passes 1 as its default, so a missing key reads as this text.
inline constexpr std::string_view kMissingText = "1";
// "Init" holds this once the defaults have been written.
inline constexpr std::string_view kInitializedMark = "Initialized";

}  // namespace kiv
