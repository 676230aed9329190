#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kiv::bench {

struct ResourceSample {
  long gdi_objects = 0;
  long user_objects = 0;
  std::uint64_t private_bytes = 0;  // the commit charge: PagefileUsage, which Windows keeps equal
                                    // to PrivateUsage; Wine fills only the former
  std::uint64_t working_set = 0;
};

// Samples the GDI and USER objects and the memory of another process. GetGuiResources counts the
// objects where it works. Wine's returns 0 and ERROR_CALL_NOT_IMPLEMENTED; there the GDI objects
// are counted in the process's GDI handle table, and the USER objects are stood in for by the
// process's windows, top-level and child, the only USER objects a saver makes.
class ProcessResources {
 public:
  // Empty, with the reason in problem, when the process cannot be opened or its objects counted.
  static std::optional<ProcessResources> Open(DWORD process_id, std::string& problem);

  ProcessResources(ProcessResources&& other) noexcept;
  ProcessResources& operator=(ProcessResources&&) = delete;
  ~ProcessResources();

  // Empty once the process has ended or cannot be read.
  std::optional<ResourceSample> Sample() const;
  // How the objects are counted, for the report.
  std::string Method() const;
  HANDLE Handle() const { return process_; }

 private:
  ProcessResources(HANDLE process, DWORD process_id, bool gui_resources)
      : process_(process), process_id_(process_id), gui_resources_(gui_resources) {}

  HANDLE process_;
  DWORD process_id_;
  bool gui_resources_;
};

}  // namespace kiv::bench
