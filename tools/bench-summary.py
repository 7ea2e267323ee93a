#!/usr/bin/env python3
"""Summarises interleaved benchmark rounds: per benchmark the median real
time over the rounds and its spread (lowest..highest), and per goal of
bench/goals.txt the engine-to-reference time ratio, taken round by round
(the two sides of one round ran next to each other) and reported as its
median and spread. A goal is met only when the median ratio meets it. A
benchmark whose result check failed in any round is reported as failed, and
its goals as not met. A goal whose limit is "-" is a comparison without a
goal: its ratio is reported alone.

Usage: bench-summary.py <goals file> <family> <round json files...>"""
import json
import statistics
import sys
from collections import defaultdict

SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
# Fields of a run that are not user counters.
STANDARD = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
            "error_occurred", "error_message", "aggregate_name", "aggregate_unit"}


def load(paths):
    times = defaultdict(dict)  # name -> round -> ns
    failed = set()
    labels = {}
    counters = defaultdict(lambda: defaultdict(list))  # name -> counter -> values
    for path in paths:
        rnd = path.rsplit(".", 2)[-2]
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate":
                continue
            name = b["name"]
            if b.get("error_occurred"):
                failed.add(name)
                continue
            times[name][rnd] = b["real_time"] * SCALE[b.get("time_unit", "ns")]
            if b.get("label"):
                labels[name] = b["label"]
            for key, value in b.items():
                if key not in STANDARD and isinstance(value, (int, float)):
                    counters[name][key].append(value)
    return times, failed, labels, counters


def fmt(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def main():
    goals_path, family, paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    times, failed, labels, counters = load(paths)
    print(f"{family}: {len(paths)} result files, medians over rounds (lowest..highest)")
    for name in sorted(set(times) | failed):
        if name in failed:
            print(f"  {name:48s} FAILED its result check")
            continue
        v = list(times[name].values())
        label = f"  {labels[name]}" if name in labels else ""
        for key, values in sorted(counters[name].items()):
            label += f"  {key}={statistics.median(values):.4g}"
        print(f"  {name:48s} {fmt(statistics.median(v)):>10s}  ({fmt(min(v))}..{fmt(max(v))}, {len(v)} rounds){label}")
    with open(goals_path) as f:
        goals = [line.split(None, 4) for line in f if line.strip() and not line.startswith("#")]
    for g in goals:
        if g[0] != family:
            continue
        engine, reference = g[1], g[2]
        limit = None if g[3] == "-" else float(g[3])
        what = g[4].strip() if len(g) > 4 else ""
        head = f"ratio {engine} / {reference}" if limit is None else f"goal {engine} / {reference} <= {limit:g}"
        if engine in failed or reference in failed or engine not in times or reference not in times:
            verdict = "" if limit is None else " NOT MET"
            print(f"  {head}:{verdict} (a side failed or did not run) {what}")
            continue
        rounds = sorted(set(times[engine]) & set(times[reference]))
        ratios = [times[engine][r] / times[reference][r] for r in rounds]
        m = statistics.median(ratios)
        verdict = "no goal" if limit is None else "met" if m <= limit else "NOT MET"
        print(f"  {head}: {m:.2f} ({min(ratios):.2f}..{max(ratios):.2f}, "
              f"{len(ratios)} rounds) {verdict}  {what}")


if __name__ == "__main__":
    main()
