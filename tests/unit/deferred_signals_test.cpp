#include "platform/linux/deferred_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

namespace kiv::linux_desktop {
namespace {

// The work done while the signals wait says so on stderr; the death test sees whether the
// program lived to say it and what ended it then.
constexpr char kDone[] = "done while deferred\n";

class DeferredSignalsDeathTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

INSTANTIATE_TEST_SUITE_P(Signals, DeferredSignalsDeathTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& test) { return std::string(sigabbrev_np(test.param)); });

TEST_P(DeferredSignalsDeathTest, OneSentToThisThreadEndsTheProgramOnlyAfterwards) {
  const int signal = GetParam();
  EXPECT_EXIT(
      {
        {
          const DeferredSignals deferred;
          raise(signal);
          std::fputs(kDone, stderr);
        }
        std::fputs("still running afterwards\n", stderr);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(signal), std::string("^") + kDone + "$");
}

TEST_P(DeferredSignalsDeathTest, OneThatAnotherThreadTakesEndsTheProgramOnlyAfterwards) {
  const int signal = GetParam();
  EXPECT_EXIT(
      {
        // Another thread that lets the signal in, as the threads GTK start do, takes one sent to
        // the whole program. It lets it in only while it waits for it, so that it can say when
        // it has taken it.
        std::atomic<int> stage{0};
        std::thread([signal, &stage] {
          sigset_t one;
          sigemptyset(&one);
          sigaddset(&one, signal);
          sigset_t before;
          pthread_sigmask(SIG_BLOCK, &one, &before);
          stage = 1;
          sigsuspend(&before);
          stage = 2;
          for (;;) pause();
        }).detach();
        while (stage != 1) std::this_thread::yield();
        {
          const DeferredSignals deferred;
          kill(getpid(), signal);
          while (stage != 2) std::this_thread::yield();
          std::fputs(kDone, stderr);
        }
        std::fputs("still running afterwards\n", stderr);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(signal), std::string("^") + kDone + "$");
}

TEST(DeferredSignalsTest, ASignalTheProgramHandlesIsLeftToItsHandler) {
  static volatile std::sig_atomic_t handled;
  handled = 0;
  struct sigaction action {};
  action.sa_handler = [](int) { handled = 1; };
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  {
    const DeferredSignals deferred;
    raise(SIGUSR1);
    EXPECT_EQ(handled, 0);
  }
  EXPECT_EQ(handled, 1);
  struct sigaction after {};
  sigaction(SIGUSR1, &previous, &after);
  EXPECT_EQ(after.sa_handler, action.sa_handler);
}

}  // namespace
}  // namespace kiv::linux_desktop
