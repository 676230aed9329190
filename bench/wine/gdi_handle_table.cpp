#include "gdi_handle_table.h"

#include <winternl.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kiv::bench {
namespace {

// One entry of the table: the object's address, its owner, a reuse count, the type (0 for a free
// entry), flags and a user-mode pointer; 64-bit fields on 64-bit Windows.
struct HandleEntry {
  std::uint64_t object;
  std::uint32_t owner;
  std::uint16_t unique;
  std::uint8_t type;
  std::uint8_t flags;
  std::uint64_t user_pointer;
};
static_assert(sizeof(HandleEntry) == 24);

constexpr std::size_t kEntries = 0x10000;
// Where the PEB keeps the table's address. The helper programs are 64-bit only.
constexpr std::size_t kGdiSharedHandleTableOffset = 0xF8;
static_assert(sizeof(void*) == 8, "the handle table is read the 64-bit way");

using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);

std::optional<std::uintptr_t> TableAddress(HANDLE process) {
  // ntdll's export, looked up rather than linked, as Windows asks of NtQueryInformationProcess.
  const auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  if (query == nullptr) return std::nullopt;
  PROCESS_BASIC_INFORMATION basic{};
  if (query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) {
    return std::nullopt;
  }
  std::uintptr_t table = 0;
  const auto* field = static_cast<const std::byte*>(static_cast<void*>(basic.PebBaseAddress)) +
                      kGdiSharedHandleTableOffset;
  if (!ReadProcessMemory(process, field, &table, sizeof table, nullptr) || table == 0) {
    return std::nullopt;
  }
  return table;
}

}  // namespace

std::optional<long> CountGdiHandles(HANDLE process) {
  const std::optional<std::uintptr_t> table = TableAddress(process);
  if (!table) return std::nullopt;
  // Read in slices, so that no single read asks the other process for a megabyte and a half.
  static std::array<HandleEntry, 4096> slice;
  long live = 0;
  for (std::size_t first = 0; first < kEntries; first += slice.size()) {
    const auto address = *table + first * sizeof(HandleEntry);
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(address), slice.data(),
                           sizeof slice, nullptr)) {
      return std::nullopt;
    }
    for (const HandleEntry& entry : slice) {
      if (entry.type != 0) ++live;
    }
  }
  return live;
}

}  // namespace kiv::bench
