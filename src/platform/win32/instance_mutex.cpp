#include "platform/win32/instance_mutex.h"

#include "platform/win32/system_error.h"

namespace kiv::win32 {

InstanceMutex::~InstanceMutex() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

InstanceMutex::Result InstanceMutex::Take(const wchar_t* name, std::string& problem) {
  handle_ = CreateMutexW(nullptr, FALSE, name);
  const DWORD error = GetLastError();
  if (handle_ == nullptr) {
    // Another user's object of that name in this session cannot be opened: it is not ours.
    if (error == ERROR_ACCESS_DENIED) return Result::kHeldByAnother;
    problem = SystemErrorText(error);
    return Result::kUnavailable;
  }
  return error == ERROR_ALREADY_EXISTS ? Result::kHeldByAnother : Result::kTaken;
}

}  // namespace kiv::win32
