// Watches the resources of a running program for a set time and fails when they grow:
//   kiv_soak_probe TITLE SECONDS INTERVAL SETTLE
// Finds the process that owns the window titled TITLE, samples its GDI and USER objects, private
// bytes and working set every INTERVAL seconds for SECONDS seconds, and prints each sample. The
// samples of the first SETTLE seconds are start-up and only shown. After them, each figure, as the
// median of the last kEnds samples against the median of the first kEnds settled ones, may not
// rise more than its slack. Single samples do not decide: the saver replaces its pen on every
// colour and Wine makes short-lived regions to draw wide lines, so a sample can catch a few more
// GDI objects than the one before, and one taken while a system library grows a cache can show
// memory that stays flat afterwards.
// Exits with 0 when nothing grew, 1 when something did, 2 on bad use, 3 when the program could not
// be found or watched to the end.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "process_resources.h"

namespace {

using kiv::bench::ProcessResources;
using kiv::bench::ResourceSample;

constexpr long kObjectSlack = 2;
constexpr std::size_t kEnds = 3;
constexpr std::uint64_t kKiB = 1024;
// A leak of 64 bytes per figure, at the 35 to 40 figures a second the saver draws under Wine,
// adds more than 1 MiB in the nine judged minutes of a ten-minute run.
constexpr std::uint64_t kPrivateSlack = 1024 * kKiB;
// The working set also holds pages of shared libraries, which come and go with the system's
// memory pressure: the same limit would fail on other programs' behalf.
constexpr std::uint64_t kWorkingSetSlack = 4096 * kKiB;

struct TimedSample {
  double seconds;
  ResourceSample sample;
};

int Usage() {
  std::fputs("usage: kiv_soak_probe TITLE SECONDS INTERVAL SETTLE\n", stderr);
  return 2;
}

bool ParseSeconds(const wchar_t* text, double& value) {
  wchar_t* end = nullptr;
  value = std::wcstod(text, &end);
  return end != text && *end == L'\0' && value >= 0;
}

double SecondsSince(ULONGLONG start) { return static_cast<double>(GetTickCount64() - start) / 1e3; }

template <typename Value>
Value Median(std::vector<Value> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Print(const TimedSample& timed) {
  std::printf("t=%.0f gdi=%ld user=%ld private_kib=%llu working_set_kib=%llu\n", timed.seconds,
              timed.sample.gdi_objects, timed.sample.user_objects,
              static_cast<unsigned long long>(timed.sample.private_bytes / kKiB),
              static_cast<unsigned long long>(timed.sample.working_set / kKiB));
  std::fflush(stdout);
}

// Whether the median of the last kEnds settled samples of FIELD is at most SLACK above the median
// of the first kEnds; prints the finding, with the lowest and highest sample between.
template <typename Value>
bool Check(const char* name, const std::vector<TimedSample>& settled, Value ResourceSample::*field,
           Value slack, Value unit, const char* unit_name) {
  std::vector<Value> head;
  std::vector<Value> tail;
  for (std::size_t i = 0; i < kEnds; ++i) {
    head.push_back(settled[i].sample.*field);
    tail.push_back(settled[settled.size() - kEnds + i].sample.*field);
  }
  const auto [lowest, highest] = std::minmax_element(
      settled.begin(), settled.end(), [field](const TimedSample& a, const TimedSample& b) {
        return a.sample.*field < b.sample.*field;
      });
  const Value start = Median(head);
  const Value end = Median(tail);
  const bool ok = end <= start + slack;
  std::printf("%s: %lld -> %lld%s (limit +%lld, samples %lld to %lld): %s\n", name,
              static_cast<long long>(start / unit), static_cast<long long>(end / unit), unit_name,
              static_cast<long long>(slack / unit),
              static_cast<long long>(lowest->sample.*field / unit),
              static_cast<long long>(highest->sample.*field / unit), ok ? "ok" : "GREW");
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  double seconds = 0;
  double interval = 0;
  double settle = 0;
  if (argc != 5 || !ParseSeconds(argv[2], seconds) || !ParseSeconds(argv[3], interval) ||
      !ParseSeconds(argv[4], settle) || interval <= 0) {
    return Usage();
  }
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) {
    std::fputs("kiv_soak_probe: no window with that title\n", stderr);
    return 3;
  }
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  std::string problem;
  std::optional<ProcessResources> process = ProcessResources::Open(process_id, problem);
  if (!process) {
    std::fprintf(stderr, "kiv_soak_probe: %s\n", problem.c_str());
    return 3;
  }
  std::printf("counting objects by: %s\n", process->Method().c_str());

  const ULONGLONG start = GetTickCount64();
  std::vector<TimedSample> settled;
  for (int tick = 0;; ++tick) {
    const std::optional<ResourceSample> sample = process->Sample();
    if (!sample) {
      std::fputs("kiv_soak_probe: the program ended or could not be read\n", stderr);
      return 3;
    }
    const TimedSample timed{SecondsSince(start), *sample};
    Print(timed);
    if (timed.seconds >= settle) settled.push_back(timed);
    const double next = (tick + 1) * interval;
    if (next > seconds) break;
    // Sleeps until the next sample is due, or until the program ends.
    const double wait = next - SecondsSince(start);
    if (wait > 0) WaitForSingleObject(process->Handle(), static_cast<DWORD>(wait * 1e3));
  }
  if (settled.size() < 2 * kEnds) {
    std::fprintf(stderr, "kiv_soak_probe: %zu samples after settling, %zu needed\n", settled.size(),
                 2 * kEnds);
    return 2;
  }
  bool ok = Check("GDI objects", settled, &ResourceSample::gdi_objects, kObjectSlack, 1L, "");
  ok = Check("USER objects", settled, &ResourceSample::user_objects, kObjectSlack, 1L, "") && ok;
  ok = Check("private bytes", settled, &ResourceSample::private_bytes, kPrivateSlack, kKiB,
             " KiB") &&
       ok;
  ok =
      Check("working set", settled, &ResourceSample::working_set, kWorkingSetSlack, kKiB, " KiB") &&
      ok;
  std::printf("%s\n", ok ? "no growth" : "GROWTH");
  return ok ? 0 : 1;
}
