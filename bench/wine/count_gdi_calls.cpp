// Loaded into the running, unchanged kivsaver.scr by kiv_bench_inject, counts the segments it
// draws and the figures it clears, and writes the counts when the program ends: to the file named
// by KIV_BENCH_COUNT_FILE (a Windows path), or nowhere.
//
// Wine has no LD_PRELOAD for Windows calls, so the counter takes the program's own import table:
// on load it points the program's entries for LineTo (one per segment), FillRect (the clear at the
// start of a figure) and GdiFlush (called once a figure is drawn) at the wrappers below. Calls
// made inside the system libraries do not go through that table and are not counted.
//
// The rate is taken from the first clear seen to the last one, so that it holds whole figures
// only, with everything the saver does between them, and leaves out the figure that was under
// way when the counter arrived and the one that the exit cut short. Of that time, idle is the
// part spent between the end of one figure (GdiFlush returned) and the clear of the next: the
// wait for the next timer tick. longest is the longest time from a clear to its GdiFlush.

#include <windows.h>

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

using LineToFunction = BOOL(WINAPI*)(HDC, int, int);
using FillRectFunction = int(WINAPI*)(HDC, const RECT*, HBRUSH);
using GdiFlushFunction = BOOL(WINAPI*)();

LineToFunction next_line_to = nullptr;
FillRectFunction next_fill_rect = nullptr;
GdiFlushFunction next_gdi_flush = nullptr;

// Written on the saver's one user-interface thread only, read when the program ends.
struct Counts {
  std::uint64_t segments = 0;  // since the first clear
  std::uint64_t clears = 0;
  std::uint64_t segments_at_last_clear = 0;
  std::int64_t first_clear = 0;
  std::int64_t last_clear = 0;
  std::int64_t last_flush = 0;  // 0 once a clear has come after it
  std::int64_t idle = 0;
  std::int64_t longest = 0;
};

Counts counts;
std::int64_t ticks_per_second = 1;

std::int64_t Now() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

BOOL WINAPI CountedLineTo(HDC dc, int x, int y) {
  if (counts.clears > 0) ++counts.segments;
  return next_line_to(dc, x, y);
}

int WINAPI CountedFillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  const std::int64_t now = Now();
  if (counts.clears == 0) counts.first_clear = now;
  if (counts.last_flush != 0) counts.idle += now - counts.last_flush;
  counts.last_flush = 0;
  counts.last_clear = now;
  counts.segments_at_last_clear = counts.segments;
  ++counts.clears;
  return next_fill_rect(dc, rect, brush);
}

BOOL WINAPI CountedGdiFlush() {
  const BOOL flushed = next_gdi_flush();
  if (counts.clears > 0) {
    counts.last_flush = Now();
    const std::int64_t figure = counts.last_flush - counts.last_clear;
    if (figure > counts.longest) counts.longest = figure;
  }
  return flushed;
}

// The main program's import entry for DLL!NAME, or null when it does not import it by name.
ULONG_PTR* ImportSlot(const char* dll, const char* name) {
  auto* base = reinterpret_cast<std::uint8_t*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  const auto* descriptor =
      reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
  for (; descriptor->Name != 0; ++descriptor) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + descriptor->Name), dll) != 0) continue;
    const auto* names =
        reinterpret_cast<const IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), name) == 0) {
        return &slots->u1.Function;
      }
    }
  }
  return nullptr;
}

// One aligned pointer store: the saver's thread, drawing meanwhile, calls through the old entry
// or the new one.
void Redirect(ULONG_PTR* slot, void* replacement) {
  DWORD protection = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  *slot = reinterpret_cast<ULONG_PTR>(replacement);
  VirtualProtect(slot, sizeof *slot, protection, &protection);
}

// All three entries or none: a counter that saw clears but not segments would report a rate of
// nothing. The wrapped functions are known before any entry changes.
bool RedirectAll() {
  ULONG_PTR* line_to = ImportSlot("gdi32.dll", "LineTo");
  ULONG_PTR* fill_rect = ImportSlot("user32.dll", "FillRect");
  ULONG_PTR* gdi_flush = ImportSlot("gdi32.dll", "GdiFlush");
  if (line_to == nullptr || fill_rect == nullptr || gdi_flush == nullptr) return false;
  next_line_to = reinterpret_cast<LineToFunction>(*line_to);
  next_fill_rect = reinterpret_cast<FillRectFunction>(*fill_rect);
  next_gdi_flush = reinterpret_cast<GdiFlushFunction>(*gdi_flush);
  Redirect(gdi_flush, reinterpret_cast<void*>(&CountedGdiFlush));
  Redirect(line_to, reinterpret_cast<void*>(&CountedLineTo));
  Redirect(fill_rect, reinterpret_cast<void*>(&CountedFillRect));
  return true;
}

// Appends "NAME=VALUE " to the text at END; returns the new end.
char* Append(char* end, char* limit, const char* name, std::int64_t value) {
  const std::size_t length = std::strlen(name);
  if (limit - end < static_cast<std::ptrdiff_t>(length) + 22) return end;
  std::memcpy(end, name, length);
  end += length;
  *end++ = '=';
  end = std::to_chars(end, limit, value).ptr;
  *end++ = ' ';
  return end;
}

std::int64_t Nanoseconds(std::int64_t ticks) {
  return static_cast<std::int64_t>(static_cast<double>(ticks) * 1e9 /
                                   static_cast<double>(ticks_per_second));
}

// Runs while the process ends, so it uses nothing but kernel32.
void WriteCounts() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"KIV_BENCH_COUNT_FILE", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  char text[256];
  char* end = text;
  char* const limit = text + sizeof text;
  const auto figures = static_cast<std::int64_t>(counts.clears > 0 ? counts.clears - 1 : 0);
  end = Append(end, limit, "clears", static_cast<std::int64_t>(counts.clears));
  end = Append(end, limit, "timed_segments",
               static_cast<std::int64_t>(counts.segments_at_last_clear));
  end = Append(end, limit, "timed_figures", figures);
  end = Append(end, limit, "timed_ns", Nanoseconds(counts.last_clear - counts.first_clear));
  end = Append(end, limit, "idle_ns", Nanoseconds(counts.idle));
  end = Append(end, limit, "longest_figure_ns", Nanoseconds(counts.longest));
  end[-1] = '\n';
  HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text, static_cast<DWORD>(end - text), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    ticks_per_second = frequency.QuadPart;
    return RedirectAll() ? TRUE : FALSE;
  }
  if (reason == DLL_PROCESS_DETACH) WriteCounts();
  return TRUE;
}
