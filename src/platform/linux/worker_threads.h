#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "raster/parallel.h"

namespace kiv::linux_desktop {

// Threads that draw parts of a picture beside the program's own thread: one fewer than the
// processors the program may use, at most three, made at the first piece of work. They take no
// signal, so that the program's thread alone sees those it holds back while it draws.
class WorkerThreads final : public raster::Parallel {
 public:
  WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  ~WorkerThreads() override;

  int Parts() const override { return parts_; }
  void Run(void (*work)(void* context, int part), void* context) override;

 private:
  void Start();
  void Serve(int part);

  int parts_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_given_;
  std::condition_variable work_done_;
  std::uint64_t round_ = 0;  // counts the pieces of work handed out
  int busy_ = 0;             // threads still at the current one
  bool ending_ = false;
  void (*work_)(void*, int) = nullptr;
  void* context_ = nullptr;
};

}  // namespace kiv::linux_desktop
