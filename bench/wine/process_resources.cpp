/*
 * Opens a process by its ID and takes readings of its object counts and memory. Open chooses the
 * counting method once and stores the choice in the object, so successive samples of one process
 * are counted the same way and can be compared. The fallback is first tried out on the calling
 * process, then used on the target. The object owns the process handle from Open until its
 * destructor.
 */
#include "process_resources.h"

#include <psapi.h>

#include <array>
#include <utility>

#include "gdi_handle_table.h"

namespace kiv::bench {
namespace {

// Trusts the handle-table count only once it has seen objects of its own come and go in it.
bool HandleTableCountsOwnObjects() {
  const std::optional<long> before = CountGdiHandles(GetCurrentProcess());
  std::array<HPEN, 8> pens{};
  for (std::size_t i = 0; i < pens.size(); ++i) {
    pens[i] = CreatePen(PS_SOLID, 1, RGB(i, 0, 0));
  }
  const std::optional<long> during = CountGdiHandles(GetCurrentProcess());
  for (HPEN pen : pens) DeleteObject(pen);
  const std::optional<long> after = CountGdiHandles(GetCurrentProcess());
  // All eight pens are alive at the middle count, so 20 handles before must give exactly 28 during
  // and 20 after. A failed read, a failed CreatePen or unrelated handles coming or going in
  // between makes the result false.
  return before && during && after && *during == *before + static_cast<long>(pens.size()) &&
         *after == *before;
}

struct WindowCount {
  DWORD process_id;
  long windows;
};

BOOL CALLBACK CountChild(HWND, LPARAM context) {
  ++reinterpret_cast<WindowCount*>(context)->windows;
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM context) {
  auto* count = reinterpret_cast<WindowCount*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == count->process_id) {
    ++count->windows;
    // EnumChildWindows also walks the children of children, so CountChild need not recurse.
    EnumChildWindows(window, &CountChild, context);
  }
  return TRUE;
}

long CountWindows(DWORD process_id) {
  WindowCount count{process_id, 0};
  // EnumWindows returns only after the last callback, so passing the address of a local is sound.
  EnumWindows(&CountTopLevel, reinterpret_cast<LPARAM>(&count));
  return count.windows;
}

}  // namespace

std::optional<ProcessResources> ProcessResources::Open(DWORD process_id, std::string& problem) {
  // Reading the handle table needs PROCESS_VM_READ; SYNCHRONIZE lets callers wait on Handle() for
  // the process to end.
  HANDLE process =
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, process_id);
  if (process == nullptr) {
    problem = "cannot open the process (error " + std::to_string(GetLastError()) + ")";
    return std::nullopt;
  }
  // A process with a window owns GDI objects, so no count at all means no GetGuiResources.
  const bool gui_resources = GetGuiResources(process, GR_GDIOBJECTS) != 0;
  if (!gui_resources && !HandleTableCountsOwnObjects()) {
    // No ProcessResources owns the handle yet, so it must be closed here.
    CloseHandle(process);
    problem = "GetGuiResources counts nothing and the GDI handle table cannot be read";
    return std::nullopt;
  }
  return ProcessResources(process, process_id, gui_resources);
}

// Nulling the source's handle keeps its destructor from closing the one now held here, as when
// Open's return value moves into the optional.
ProcessResources::ProcessResources(ProcessResources&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)),
      process_id_(other.process_id_),
      gui_resources_(other.gui_resources_) {}

ProcessResources::~ProcessResources() {
  if (process_ != nullptr) CloseHandle(process_);
}

std::optional<ResourceSample> ProcessResources::Sample() const {
  DWORD exit_code = 0;
  // The open handle keeps the exit code readable after the process has ended.
  if (!GetExitCodeProcess(process_, &exit_code) || exit_code != STILL_ACTIVE) return std::nullopt;
  ResourceSample sample;
  if (gui_resources_) {
    sample.gdi_objects = static_cast<long>(GetGuiResources(process_, GR_GDIOBJECTS));
    sample.user_objects = static_cast<long>(GetGuiResources(process_, GR_USEROBJECTS));
  } else {
    const std::optional<long> gdi = CountGdiHandles(process_);
    if (!gdi) return std::nullopt;
    sample.gdi_objects = *gdi;
    sample.user_objects = CountWindows(process_id_);
  }
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (!GetProcessMemoryInfo(process_, &memory, sizeof memory)) return std::nullopt;
  sample.private_bytes = memory.PagefileUsage;
  sample.working_set = memory.WorkingSetSize;
  return sample;
}

std::string ProcessResources::Method() const {
  return gui_resources_ ? "GetGuiResources"
                        : "GDI: the process's GDI handle table; USER: its windows (GetGuiResources "
                          "is not implemented here)";
}

}  // namespace kiv::bench
