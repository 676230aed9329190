#!/usr/bin/env bash
# Measures the software renderer against the X server's own software drawing, in the same run on
# a 1920x1080x24 Xvfb: segments per second of the same recorded figures at pens 1, 10 and 100 in
# both modes, drawn by PixelCanvas into memory and by the X11 adapter of a host's window (each
# replay ended by XSync); the renderer alone on 1920x1080 and 3840x2160 buffers, on one thread
# and with the worker threads; and the full-screen clear against memset of the same buffer.
# Medians of 5 repetitions, in real time and in processor time (the renderer's, all its threads;
# the server's and its client's). KIV_BENCH_BUILD=DIR builds in DIR instead of the bench
# preset's own folder. About 4 minutes after the build.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "raster.sh: $*" >&2
  exit 1
}

BUILD=${KIV_BENCH_BUILD:-$ROOT/build/bench}
cd "$ROOT"
if ! { cmake --preset bench -B "$BUILD" && cmake --build "$BUILD" -j2 --target kiv_bench_raster; } \
  >"$WORK/build.log" 2>&1; then
  cat "$WORK/build.log"
  fail "build failed"
fi

source "$ROOT/bench/measure_lib.sh"
start_xvfb 1920x1080
# The server's own processor time is read from its /proc entry around each of its replays.
export KIV_BENCH_XVFB_PID=$XVFB_PID

"$BUILD/kiv_bench_raster" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$WORK/raster.json" --benchmark_out_format=json

python3 - "$WORK/raster.json" <<'PY'
import json, sys

medians = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("aggregate_name") == "median":
        medians[run["run_name"]] = run

print()
print("real time: segments per second of the replays; processor time: ms per replay of the")
print("renderer's thread, and of the X server plus its client")
print(f"{'pen':>4} {'mode':>4} {'segments':>8} {'PixelCanvas':>12} {'Xvfb':>12} {'ratio':>6}"
      f" {'cpu ms':>8} {'Xvfb cpu ms':>12} {'ratio':>6}")
def canvas(pen, mode, width, threads):
    return medians[f"BM_PixelCanvas/pen:{pen}/mode:{mode}/width:{width}/threads:{threads}"
                   "/process_time/real_time"]

for mode in (1, 2):
    for pen in (1, 10, 100):
        ours = canvas(pen, mode, 1920, 0)
        server = medians[f"BM_XServer/pen:{pen}/mode:{mode}/real_time"]
        server_cpu = server["server_cpu_ms"] + server["cpu_time"]
        print(f"{pen:>4} {mode:>4} {ours['segments']:>8.0f} {ours['items_per_second']:>12,.0f} "
              f"{server['items_per_second']:>12,.0f} "
              f"{ours['items_per_second'] / server['items_per_second']:>6.1f} "
              f"{ours['cpu_time']:>8.1f} {server_cpu:>12.1f} {server_cpu / ours['cpu_time']:>6.1f}")
print()
print("the renderer alone, ms per replay: real time and processor time (all threads), on the")
print("calling thread alone and shared with the worker threads")
print(f"{'pen':>4} {'mode':>4} {'width':>6} {'real':>8} {'cpu':>8} {'threads real':>13} {'cpu':>8}")
for width in (1920, 3840):
    for mode in (1, 2):
        for pen in (1, 10, 100):
            alone = canvas(pen, mode, width, 0)
            shared = canvas(pen, mode, width, 1)
            print(f"{pen:>4} {mode:>4} {width:>6} {alone['real_time']:>8.1f} {alone['cpu_time']:>8.1f}"
                  f" {shared['real_time']:>13.1f} {shared['cpu_time']:>8.1f}")
for width in (1920, 3840):
    clear = medians[f"BM_Clear/width:{width}"]["real_time"]
    memset = medians[f"BM_Memset/width:{width}"]["real_time"]
    print(f"full-screen clear at width {width}: {clear:.0f} us, memset {memset:.0f} us:"
          f" {clear / memset:.2f} x memset")
PY
