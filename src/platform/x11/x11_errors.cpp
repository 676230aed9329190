#include "platform/x11/x11_errors.h"

#include <cstdio>
#include <cstdlib>

#include "settings/quoted.h"

namespace kiv::x11 {
namespace {

std::optional<XErrorEvent> first_error;

int KeepError(Display*, XErrorEvent* error) {
  if (!first_error) first_error = *error;
  return 0;
}

int SayNothing(Display*) { return 0; }

// Ends the program at once: exit's clean-up could reach for the lost connection again.
int SayLostAndEnd(Display* display) {
  std::fprintf(stderr, "kivsaver: lost the connection to the X display %s.\n",
               Quoted(DisplayString(display)).c_str());
  std::_Exit(1);
}

void ExitQuietly(Display*, void*) { std::_Exit(0); }

}  // namespace

void KeepXErrors() { XSetErrorHandler(KeepError); }

std::optional<XErrorEvent> TakeXError(Display* display) {
  XSync(display, False);
  auto error = first_error;
  first_error.reset();
  return error;
}

void EndWithOneLineWhenDisconnected() { XSetIOErrorHandler(SayLostAndEnd); }

void EndQuietlyWhenDisconnected(Display* display) {
  // The handler replaces the message Xlib would print; the exit handler replaces its exit(1).
  XSetIOErrorHandler(SayNothing);
  XSetIOErrorExitHandler(display, ExitQuietly, nullptr);
}

}  // namespace kiv::x11
