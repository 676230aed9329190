#include "platform/x11/x11_errors.h"

#include <cstdlib>

namespace kiv::x11 {
namespace {

std::optional<XErrorEvent> first_error;

int KeepError(Display*, XErrorEvent* error) {
  if (!first_error) first_error = *error;
  return 0;
}

int SayNothing(Display*) { return 0; }

void ExitQuietly(Display*, void*) { std::_Exit(0); }

}  // namespace

void KeepXErrors() { XSetErrorHandler(KeepError); }

std::optional<XErrorEvent> TakeXError(Display* display) {
  XSync(display, False);
  auto error = first_error;
  first_error.reset();
  return error;
}

void EndQuietlyWhenDisconnected(Display* display) {
  // The handler replaces the message Xlib would print; the exit handler replaces its exit(1).
  XSetIOErrorHandler(SayNothing);
  XSetIOErrorExitHandler(display, ExitQuietly, nullptr);
}

}  // namespace kiv::x11
