#include "platform/linux/worker_threads.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>

namespace kiv::linux_desktop {
namespace {

// More threads than this find too little to share in one picture.
constexpr int kMostParts = 4;

// The processors this process may run on, which a container or taskset may hold below the
// machine's.
int UsableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
  return std::max(CPU_COUNT(&allowed), 1);
}

}  // namespace

WorkerThreads::WorkerThreads() : parts_(std::min(UsableProcessors(), kMostParts)) {}

WorkerThreads::~WorkerThreads() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  work_given_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerThreads::Start() {
  // A new thread starts with its maker's signal mask: everything held while they are made.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  for (int part = 1; part < parts_; ++part)
    threads_.emplace_back(&WorkerThreads::Serve, this, part);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void WorkerThreads::Run(void (*work)(void* context, int part), void* context) {
  if (parts_ > 1 && threads_.empty()) Start();
  {
    const std::lock_guard lock(mutex_);
    work_ = work;
    context_ = context;
    busy_ = parts_ - 1;
    ++round_;
  }
  work_given_.notify_all();
  work(context, 0);
  std::unique_lock lock(mutex_);
  work_done_.wait(lock, [this] { return busy_ == 0; });
}

void WorkerThreads::Serve(int part) {
  std::uint64_t done = 0;
  for (;;) {
    void (*work)(void*, int) = nullptr;
    void* context = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_given_.wait(lock, [&] { return ending_ || round_ != done; });
      if (ending_) return;
      done = round_;
      work = work_;
      context = context_;
    }
    work(context, part);
    bool last = false;
    {
      const std::lock_guard lock(mutex_);
      last = --busy_ == 0;
    }
    if (last) work_done_.notify_one();
  }
}

}  // namespace kiv::linux_desktop
