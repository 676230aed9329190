#include "platform/linux/deferred_signals.h"

#include <csignal>

namespace kiv::linux_desktop {
namespace {

volatile std::sig_atomic_t noted[NSIG];

void Note(int signal) { noted[signal] = 1; }

}  // namespace

DeferredSignals::DeferredSignals() {
  sigset_t deferred;
  sigemptyset(&deferred);
  for (const int signal : kSignals) sigaddset(&deferred, signal);
  // This thread keeps them pending until the end...
  pthread_sigmask(SIG_BLOCK, &deferred, &held_before_);

  // ...but a signal sent to the whole program goes to any thread that lets it in, such as one
  // that GTK started: there it is only noted, to be raised again at the end.
  struct sigaction note {};
  note.sa_handler = Note;
  sigfillset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    replaced_[i] = previous_[i].sa_handler == SIG_DFL;
    if (!replaced_[i]) continue;
    noted[kSignals[i]] = 0;
    sigaction(kSignals[i], &note, nullptr);
  }
}

DeferredSignals::~DeferredSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (!replaced_[i]) continue;
    sigaction(kSignals[i], &previous_[i], nullptr);
    // Pending in this thread, which still holds it back, until the mask is restored below.
    if (noted[kSignals[i]] != 0) raise(kSignals[i]);
  }
  pthread_sigmask(SIG_SETMASK, &held_before_, nullptr);
}

}  // namespace kiv::linux_desktop
