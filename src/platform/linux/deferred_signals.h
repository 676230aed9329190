#pragma once

#include <signal.h>

#include <array>

namespace kiv::linux_desktop {

// While it lives, a signal that would end the program (SIGTERM, SIGINT, SIGHUP and the like)
// waits, and takes effect as it would have once it goes: what is done meanwhile, such as putting
// a saved file in place, is never cut in half. Signals the program ignores or handles itself are
// left to that.
class DeferredSignals {
 public:
  DeferredSignals();
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;
  ~DeferredSignals();

  static constexpr std::array kSignals{SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1,
                                       SIGUSR2, SIGALRM,   SIGPIPE, SIGPOLL, SIGPROF,
                                       SIGPWR,  SIGVTALRM, SIGXCPU};

 private:
  sigset_t held_before_;
  std::array<struct sigaction, kSignals.size()> previous_{};
  std::array<bool, kSignals.size()> replaced_{};
};

}  // namespace kiv::linux_desktop
