#pragma once

#include <signal.h>

#include <chrono>

namespace kiv::linux_desktop {

// SIGTERM, SIGINT and SIGHUP, by which hosts and users end a hosted saver, taken only between
// figures: they are held back while a figure is drawn and let in while the program waits, so a
// wait never misses one that came just before it.
class StopSignals {
 public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // Waits until `fd` has input, one of the signals comes or `timeout` has passed; at once when
  // the timeout is not positive, letting in the signals that have come meanwhile.
  void Wait(int fd, std::chrono::nanoseconds timeout);
  // Whether one of the signals has come.
  bool Requested() const;

 private:
  sigset_t held_before_;
  sigset_t held_while_waiting_;
  struct sigaction previous_[3];
};

}  // namespace kiv::linux_desktop
