// Loads a DLL into the running process that owns the window titled TITLE:
//   kiv_bench_inject TITLE DLL
// A thread of that process calls LoadLibraryW on the DLL's path; the DLL's DllMain does the rest.
// Exits with 0 once the DLL is loaded, 1 when the window, the process or the load fails.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "kiv_bench_inject: %s (error %lu)\n", what, GetLastError());
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: kiv_bench_inject TITLE DLL\n", stderr);
    return 2;
  }
  wchar_t path[MAX_PATH];
  if (GetFullPathNameW(argv[2], MAX_PATH, path, nullptr) == 0) return Fail("no such DLL path");
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) return Fail("no window with that title");
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                   PROCESS_VM_OPERATION | PROCESS_VM_WRITE | SYNCHRONIZE,
                               FALSE, process_id);
  if (process == nullptr) return Fail("cannot open the window's process");

  const std::size_t bytes = (std::wstring(path).size() + 1) * sizeof(wchar_t);
  void* remote_path = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
  if (remote_path == nullptr || !WriteProcessMemory(process, remote_path, path, bytes, nullptr)) {
    return Fail("cannot write the DLL's path into the process");
  }
  // kernel32 sits at the same address in every process of a session, so the address of its
  // LoadLibraryW here is the address there.
  auto* load_library = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, load_library, remote_path, 0, nullptr);
  if (thread == nullptr) return Fail("cannot start a thread in the process");
  if (WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0) return Fail("the load did not finish");
  DWORD module = 0;  // the low half of the loaded module's address; 0 when the load failed
  GetExitCodeThread(thread, &module);
  if (module == 0) return Fail("the process could not load the DLL");
  CloseHandle(thread);
  VirtualFreeEx(process, remote_path, 0, MEM_RELEASE);
  CloseHandle(process);
  return 0;
}
