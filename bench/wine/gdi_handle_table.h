#pragma once

#include <windows.h>

#include <optional>

namespace kiv::bench {

// The live GDI objects of a process, counted in the GDI handle table that its PEB points at.
// Under Wine each process has a table of its own, with a non-zero type byte in every entry in use,
// so the count is that process's objects; on Windows the table is shared by the session and the
// count would be every process's. Empty when the table cannot be read.
std::optional<long> CountGdiHandles(HANDLE process);

}  // namespace kiv::bench
