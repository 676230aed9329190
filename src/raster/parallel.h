#pragma once

namespace kiv::raster {

// Runs the parts of one piece of work at the same time, each on a thread of its own, the calling
// thread taking the first: the renderer splits a picture's rows between them. Threads are the
// platform's to make, since it knows what they must keep away from, such as signals.
class Parallel {
 public:
  virtual ~Parallel() = default;

  // How many parts run at once, the calling thread's included; at least 1.
  virtual int Parts() const = 0;
  // Calls work(context, part) for every part from 0 to Parts() - 1, at the same time, and
  // returns once every call has returned.
  virtual void Run(void (*work)(void* context, int part), void* context) = 0;
};

}  // namespace kiv::raster
