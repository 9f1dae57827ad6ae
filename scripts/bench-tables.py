#!/usr/bin/env python3
"""Turns a Google Benchmark JSON file of nq_bench (run with repetitions, so
that it holds median aggregates) into the Markdown tables of
docs/performance.md, each between <!-- table:NAME --> markers, so that
scripts/update-doc-tables.py can put them into the page.

    bench-tables.py RESULTS.json REFERENCES.tsv

Figures are medians over the repetitions. "ms/s" is CPU time of the
processing thread per second of audio at 48 kHz, in ms (1 ms/s is 0.1 % of
one core in real time); "x_512 at 32" and the fits of a cost per block and
per sample come from the medians at 32 and 512."""

import json
import re
import sys

BLOCKS = (512, 64, 32)


def load(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    medians = [b for b in data["benchmarks"] if b.get("aggregate_name") == "median"]
    # Without repetitions there are no aggregates: take the single runs.
    chosen = medians or [b for b in data["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    for b in chosen:
        m = re.match(r"^(.*)/block:(\d+)$", b.get("run_name", b["name"]))
        if not m:
            continue
        runs.setdefault(m.group(1), {})[int(m.group(2))] = b
    return data.get("context", {}), runs, bool(medians)


def references(path):
    table = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or "\t" not in line:
                continue
            case, text = line.rstrip("\n").split("\t", 1)
            table[case] = text
    return table


def ms_per_s(run):
    if "cpu_ms_per_s" in run:
        return run["cpu_ms_per_s"]
    if "rtf" in run:
        return 1000.0 * run["rtf"]
    return None


def fmt(value, digits=3):
    if value is None:
        return ""
    if value == 0:
        return "0"
    # Three significant digits, no exponent.
    magnitude = 0
    v = abs(value)
    while v >= 10 and magnitude < 6:
        v /= 10
        magnitude += 1
    while v < 1 and magnitude > -6:
        v *= 10
        magnitude -= 1
    decimals = max(0, digits - 1 - magnitude)
    return f"{value:.{decimals}f}"


def ratio(a, b):
    return a / b if a is not None and b else None


def fit(block_ns, sample_ns):
    """A cost fitted as ns a block plus ns a sample (a part may come out below zero)."""
    sign = "-" if sample_ns < 0 else "+"
    return f"{fmt(block_ns, 2)} {sign} {fmt(abs(sample_ns), 2)}"


def fitted_costs(ms512, ms32, rate=48000.0):
    """The cost split into ns a block and ns a sample, fitted to the medians
    at 32 and 512 (as the benchmark's own ns_per_block and ns_per_sample do
    for each repetition)."""
    if ms512 is None or ms32 is None:
        return None
    small, big = rate / 32, rate / 512
    per_block_ms = (ms32 - ms512) / (small - big)
    return 1e6 * per_block_ms, 1e6 * (ms512 - big * per_block_ms) / rate


def block(name, lines):
    return [f"<!-- table:{name} -->", *lines, f"<!-- /table:{name} -->", ""]


def engines_table(runs, refs):
    lines = ["| case | JUCE reference | ms/s at 512 | x JUCE 512 | x JUCE 64 | x JUCE 32 |",
             "|---|---|---:|---:|---:|---:|"]
    for case in sorted(c for c, r in runs.items() if any("vsJuce" in x for x in r.values())):
        r = runs[case]
        cells = [fmt(r[b].get("vsJuce"), 2) if b in r else "" for b in BLOCKS]
        lines.append(f"| `{case}` | {refs.get(case, '')} | {fmt(ms_per_s(r.get(512, {})))} | " + " | ".join(cells) + " |")
    return lines


INSTANCE_CASES = ["Reference/CopyWithGain", "MainEngine/Idle", "Processor/Idle", "Processor/IdleWithoutSidechain",
                  "Processor/IdleMonoInput", "MainEngine/DefaultState", "Processor/DefaultState",
                  "Processor/DefaultStateVst3Automation", "Processor/DefaultStateVst2Automation",
                  "MainEngine/SvfChorus", "MainEngine/Rack", "MainEngine/HeavyRack", "MainEngine/AllUnits"]


def instance_table(runs):
    lines = ["| case | ms/s at 512 | at 64 | at 32 | share of real time at 32 | x_ref at 512 | x_512 at 32 | fit: ns a block + ns a sample |",
             "|---|---:|---:|---:|---:|---:|---:|---|"]
    for case in INSTANCE_CASES:
        r = runs.get(case)
        if not r:
            continue
        costs = [ms_per_s(r[b]) if b in r else None for b in BLOCKS]
        share = f"{fmt(costs[2] / 10.0, 2)} %" if costs[2] is not None else ""
        split = fitted_costs(costs[0], costs[2])
        lines.append(f"| `{case}` | " + " | ".join(fmt(c) for c in costs) +
                     f" | {share} | {fmt(r.get(512, {}).get('x_ref'))} | {fmt(ratio(costs[2], costs[0]))} | "
                     f"{fit(*split) if split else ''} |")
    return lines


def processor_table(runs):
    """The processor's own work around its engine: the fit of the Processor
    case less the fit of the MainEngine case of the same state."""
    lines = ["| state | engine: ns a block + ns a sample | through `processBlock` | the processor's own work |",
             "|---|---|---|---|"]
    for state in ("Idle", "DefaultState"):
        engine_runs = runs.get(f"MainEngine/{state}", {})
        processor_runs = runs.get(f"Processor/{state}", {})
        engine = fitted_costs(*(ms_per_s(engine_runs[b]) if b in engine_runs else None for b in (512, 32)))
        processor = fitted_costs(*(ms_per_s(processor_runs[b]) if b in processor_runs else None for b in (512, 32)))
        if engine is None or processor is None:
            continue
        lines.append(f"| {state} | {fit(*engine)} | {fit(*processor)} | "
                     f"{fit(processor[0] - engine[0], processor[1] - engine[1])} |")
    return lines


def units_table(runs, refs):
    lines = ["| case | unit | ms/s at 512 | at 64 | at 32 | x_512 at 32 |", "|---|---|---:|---:|---:|---:|"]
    for case in sorted(c for c in runs if c.startswith("Unit/")):
        r = runs[case]
        name = refs.get(case, "filter section, " + case[len("Unit/Filter"):] + " model" if case.startswith("Unit/Filter") else "")
        costs = [ms_per_s(r[b]) if b in r else None for b in BLOCKS]
        lines.append(f"| `{case}` | {name} | " + " | ".join(fmt(c) for c in costs) + f" | {fmt(ratio(costs[2], costs[0]))} |")
    return lines


def other_table(runs):
    shown = set(INSTANCE_CASES)
    lines = ["| case | ms/s at 512 | at 64 | at 32 | other figures at 32 |", "|---|---:|---:|---:|---|"]
    for case in sorted(runs):
        r = runs[case]
        if case in shown or case.startswith("Unit/") or any("vsJuce" in x for x in r.values()):
            continue
        costs = [ms_per_s(r[b]) if b in r else None for b in BLOCKS]
        small = r.get(32, {})
        extra = ", ".join(f"{k} {fmt(v)}" for k, v in sorted(small.items())
                          if isinstance(v, (int, float)) and k not in ("rtf", "cpu_ms_per_s", "iterations",
                          "real_time", "cpu_time", "repetitions", "repetition_index", "threads", "family_index",
                          "per_family_instance_index", "items_per_second"))
        if all(c is None for c in costs) and not extra:
            continue
        lines.append(f"| `{case}` | " + " | ".join(fmt(c) for c in costs) + f" | {extra} |")
    return lines


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    context, runs, have_medians = load(sys.argv[1])
    refs = references(sys.argv[2])
    out = []
    out += block("engines", engines_table(runs, refs))
    out += block("instance", instance_table(runs))
    out += block("processor", processor_table(runs))
    out += block("units", units_table(runs, refs))
    out += block("other", other_table(runs))
    if not have_medians:
        print("(single runs: no repetitions, so no medians)", file=sys.stderr)
    print("\n".join(out))


if __name__ == "__main__":
    main()
