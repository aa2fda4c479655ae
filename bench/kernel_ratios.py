#!/usr/bin/env python3
"""Turns bench_kernels' JSON output into the Markdown tables of the README.

    bench_kernels --benchmark_format=json --benchmark_out=kernels.json \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
    python3 bench/kernel_ratios.py kernels.json

Uses the median of the repetitions when present, the single run otherwise.
"""

import json
import sys
from collections import defaultdict

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(path):
    with open(path) as f:
        report = json.load(f)
    times = defaultdict(dict)
    has_medians = any(b.get("aggregate_name") == "median" for b in report["benchmarks"])
    for b in report["benchmarks"]:
        if has_medians and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            continue
        name = b["run_name"] if "run_name" in b else b["name"]
        family, arg = name.rsplit("/", 1)
        times[family][int(arg)] = b["real_time"] * UNIT[b["time_unit"]]
    return report.get("context", {}), times


def main():
    context, t = load(sys.argv[1])
    ours, juce, fftw = t["BM_FFT_Corvalume"], t["BM_FFT_JUCE"], t["BM_FFT_FFTW"]
    print("Forward plus inverse real FFT (time per pair; ratio = Corvalume / reference, below 1 is faster):\n")
    print("| N | Corvalume | JUCE FFT | FFTW | vs JUCE | vs FFTW |")
    print("|---:|---:|---:|---:|---:|---:|")
    for n in sorted(ours):
        print(f"| {n} | {ours[n] * 1e6:.2f} µs | {juce[n] * 1e6:.2f} µs | {fftw[n] * 1e6:.2f} µs "
              f"| {ours[n] / juce[n]:.2f} | {ours[n] / fftw[n]:.2f} |")

    ours, juce = t["BM_Convolution_Corvalume"], t["BM_Convolution_JUCE"]
    print("\nStereo convolution, 8192-sample response, partitions of 64 "
          "(time per second of 48 kHz audio = share of one core; ratio = Corvalume / JUCE):\n")
    print("| host block | Corvalume | JUCE Convolution | vs JUCE |")
    print("|---:|---:|---:|---:|")
    for b in sorted(ours):
        print(f"| {b} | {ours[b] * 1e3:.2f} ms ({ours[b] * 100:.2f} %) | {juce[b] * 1e3:.2f} ms ({juce[b] * 100:.2f} %) "
              f"| {ours[b] / juce[b]:.2f} |")

    cpus = context.get("num_cpus")
    mhz = context.get("mhz_per_cpu")
    if cpus and mhz:
        print(f"\nMachine: {cpus} x {mhz} MHz; Release build; median of the repetitions.")


if __name__ == "__main__":
    main()
