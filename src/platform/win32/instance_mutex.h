#pragma once

#include <windows.h>

#include <string>

namespace kiv::win32 {

// A named mutex in the user's session: whoever creates it first is the one instance that runs.
class InstanceMutex {
 public:
  enum class Result { kTaken, kHeldByAnother, kUnavailable };

  InstanceMutex() = default;
  InstanceMutex(const InstanceMutex&) = delete;
  InstanceMutex& operator=(const InstanceMutex&) = delete;
  ~InstanceMutex();

  // On kUnavailable, `problem` says why.
  Result Take(const wchar_t* name, std::string& problem);

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace kiv::win32
