#include "platform/linux/deferred_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace kiv::linux_desktop {
namespace {

// The thread that holds the signals back.
std::atomic<pid_t> holder{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read in a signal handler");

// Runs in a thread that lets the signal in, such as one that GTK started. Passed on to the
// holder, the signal waits there as that thread's own and takes effect once the holder lets it
// in; handed on after the holder let it in, it takes effect at once. Either way it is never lost,
// however late this runs.
void PassOn(int signal) {
  const int saved = errno;
  tgkill(getpid(), holder.load(std::memory_order_relaxed), signal);
  errno = saved;
}

}  // namespace

DeferredSignals::DeferredSignals() {
  sigset_t deferred;
  sigemptyset(&deferred);
  for (const int signal : kSignals) sigaddset(&deferred, signal);
  // This thread keeps them pending until the end...
  pthread_sigmask(SIG_BLOCK, &deferred, &held_before_);
  holder.store(gettid(), std::memory_order_relaxed);

  // ...but a signal sent to the whole program goes to any thread that lets it in: from there it
  // is passed on to this one.
  struct sigaction pass_on {};
  pass_on.sa_handler = PassOn;
  sigfillset(&pass_on.sa_mask);
  pass_on.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    replaced_[i] = previous_[i].sa_handler == SIG_DFL;
    if (replaced_[i]) sigaction(kSignals[i], &pass_on, nullptr);
  }
}

DeferredSignals::~DeferredSignals() {
  // The callers read errno after the work that this outlives.
  const int saved = errno;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (replaced_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  // What waits in this thread now takes effect as it would have.
  pthread_sigmask(SIG_SETMASK, &held_before_, nullptr);
  errno = saved;
}

}  // namespace kiv::linux_desktop
