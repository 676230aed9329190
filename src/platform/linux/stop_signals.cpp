/*
 * Turns the stop signals into a flag that the caller checks with Requested after a wait. The
 * constructor installs the handler and blocks the signals, Wait lets them in, and the destructor
 * restores both. The flag belongs to the whole process and stays set.
 */
#include "platform/linux/stop_signals.h"

#include <poll.h>

#include <algorithm>
#include <csignal>
#include <iterator>

namespace kiv::linux_desktop {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t requested = 0;

void Note(int) { requested = 1; }

}  // namespace

StopSignals::StopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaddset(&stops, kSignals[i]);
    sigaction(kSignals[i], &action, &previous_[i]);
  }
  pthread_sigmask(SIG_BLOCK, &stops, &held_before_);
  // A parent may have held them back too; the waits let them in all the same.
  held_while_waiting_ = held_before_;
  for (const int signal : kSignals) sigdelset(&held_while_waiting_, signal);
}

StopSignals::~StopSignals() {
  // The mask goes back while Note is still installed, so a pending signal this unblocks sets the
  // flag instead of taking its former action.
  pthread_sigmask(SIG_SETMASK, &held_before_, nullptr);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &previous_[i], nullptr);
  }
}

void StopSignals::Wait(int fd, std::chrono::nanoseconds timeout) {
  const auto left = std::max(timeout, std::chrono::nanoseconds::zero());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  // For example, 1.5 s becomes 1 second and 500000000 nanoseconds.
  const timespec limit{static_cast<time_t>(seconds.count()),
                       static_cast<long>((left - seconds).count())};
  pollfd input{fd, POLLIN, 0};
  // ppoll swaps the mask and starts waiting in one atomic step.
  ppoll(&input, 1, &limit, &held_while_waiting_);
}

bool StopSignals::Requested() const { return requested != 0; }

}  // namespace kiv::linux_desktop
