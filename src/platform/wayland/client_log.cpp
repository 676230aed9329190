/*
 * Replaces libwayland's log handler with one that keeps only the latest complaint, tidied, for
 * later reading.
 */
#include "platform/wayland/client_log.h"

#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>

#include "settings/quoted.h"

namespace kiv::wayland {
namespace {

std::string last_complaint;

void Keep(const char* format, va_list arguments) {
  char text[512];
  // Cuts a longer message to 511 characters and the terminator.
  std::vsnprintf(text, sizeof text, format, arguments);
  std::string complaint(text);
  if (complaint.starts_with("error: ")) complaint.erase(0, 7);
  // Strips any mix of trailing newlines and full stops: "gone.\n" becomes "gone".
  while (!complaint.empty() && (complaint.back() == '\n' || complaint.back() == '.')) {
    complaint.pop_back();
  }
  last_complaint = OneLine(complaint);
}

}  // namespace

void TakeClientLog() { wl_log_set_handler_client(&Keep); }

std::string LastClientComplaint() { return last_complaint; }

}  // namespace kiv::wayland
