#!/usr/bin/env python3
"""Turns the JSON output of the benchmark programs into the performance table.

    report.py RESULTS.json...           markdown report on standard output
    report.py --check RESULTS.json...   exit 1 if a benchmark reported an error

Figures are nanoseconds. A scaling series is judged on its cost per unit
without the fixed cost of one command (dispatch, argument lookup, one store),
which would otherwise make every small size look expensive: a series that
starts at n = 0 gives (time(n) - time(0)) / n, the cost per data byte at each
size; any other series gives its marginal cost, the extra time per extra unit
from one size to the next. Copying that grows with the input shows up either
way as a cost per unit that grows with the size. A series whose per-unit
costs spread more than FLATNESS_LIMIT is flagged.

scripts/bench runs every size of every series in a process of its own, so no
figure depends on what ran before it in the same process (the heap that an
earlier, larger size left behind, say), and repeats it there: the fastest
repetition stands. The CRC command series also carry a paired figure, the
command over n bytes against the same command over none timed in turn in
that one process; where it is present the series is judged on it, since
(time(n) - time(0)) / n at a small n is mostly the difference between two
processes' fixed costs.
"""

import json
import os
import re
import sys

# 921,600 baud, 10 bits a character (start, 8 data, stop): one byte on the wire.
BYTE_TIME_NS = 10 * 1e9 / 921600
# SENDANDRECV: an 8-byte request and a 9-byte reply.
SENDANDRECV_LINE_NS = 17 * BYTE_TIME_NS
OVERHEAD_LIMIT_NS = 1800.0
FLATNESS_LIMIT = 1.5
ZLIB_RATIO_LIMIT = 3.0
PTY_RATIO_LIMIT = 0.9
# A whole CRC command against a table hex decoder plus slicing-by-8.
PLAIN_CRC_RATIO_LIMIT = 1.5
SENDANDRECV_ALLOCATION_LIMIT = 4
SENDANDRECV_PLAIN_RATIO_LIMIT = 1.5
SETPARAM_ITEM_LIMIT_NS = 150.0

# The CRC command families, compared with Baseline_HexCrc32Sliced.
CRC_COMMANDS = [
    ("Scale_CrcCmd_Crc32", "catalogue CRC-32 command"),
    ("Scale_CrcCmd_Crc16Modbus", "catalogue CRC-16/MODBUS command"),
    ("Scale_CrcCmd_Crc16Free", "CRC16 command with free parameters"),
    ("Scale_CrcCmd_Crc16FreeOwnTables", "CRC16 command with free parameters of no catalogue row"),
    ("Scale_CrcCmd_Crc8FreeOwnTables", "CRC8 command with free parameters of no catalogue row"),
    ("Scale_CrcCmd_Crc32FreeOwnTables", "CRC32 command with free parameters of no catalogue row"),
    ("Scale_CrcCmd_CheckCrc", "CHECKCRC preset 5 over plain text"),
    ("Scale_CrcCmd_CheckCrc1", "CHECKCRC1 preset 5 over hex text"),
]

# The cost per data byte beyond the fixed cost, measured in one process: the
# command over n bytes and over none in turn (bench/CrcCommandBench.cpp).
PAIRED = "paired_ns_per_byte"

UNIT_SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

SERIES = [
    ("Scale_CommandChain", "per_command", "chain of n SETPARAM commands"),
    ("Scale_ReceiveByTime", "per_byte", "READ of an n-byte reply, read end mode 2"),
    ("Scale_PollByTime", "per_byte", "poll of an n-byte reply, read end mode 2"),
    ("Scale_SetParamItems", "per_item", "SETPARAM with n items"),
    ("Scale_Crc32Command", "per_byte", "CRC-32 command over n bytes of hex text"),
    ("Scale_CrcCatalogueEngine", "per_byte", "catalogue CRC-32 engine over n bytes"),
    ("Scale_CrcCatalogueEngineNormal", "per_byte", "catalogue CRC-32/MPEG-2 engine (normal update) over n bytes"),
    ("Scale_CrcFreshEngine", "per_byte", "engine built from parameters, then n bytes"),
    ("Scale_HexDecode", "per_byte", "hex text to bytes (SvrHStr2HByte)"),
    ("Scale_HexEncode", "per_byte", "bytes to hex text (SvrHByte2HStr)"),
] + [(name, "per_byte", f"{what} over n data bytes") for name, what in CRC_COMMANDS]

# (benchmark family, baseline family, what the ratio says)
PAIRS = [
    ("Scale_CrcCatalogueEngine", "Baseline_Crc32Zlib", "catalogue CRC-32 / zlib crc32"),
    ("Scale_CrcCatalogueEngine", "Baseline_Crc32Bitwise", "catalogue CRC-32 / bit-by-bit loop"),
    ("Scale_CrcCatalogueEngineNormal", "Baseline_Crc32Zlib", "catalogue CRC-32/MPEG-2 / zlib crc32"),
    ("Scale_CrcFreshEngine", "Baseline_Crc32Zlib", "engine built per command / zlib crc32"),
    ("Scale_Crc32Command", "Baseline_Crc32Zlib", "whole CRC-32 command / zlib crc32"),
    ("Scale_HexDecode", "Baseline_HexDecodeTable", "SvrHStr2HByte / lookup-table decoder"),
] + [(name, "Baseline_HexCrc32Sliced", f"{what} / table hex decoder + slicing-by-8") for name, what in CRC_COMMANDS]


def load(paths):
    """The runs by name. Of repeated runs (scripts/bench repeats every size
    in its process) the fastest stands for the name, as load on a shared
    machine only ever adds time; a paired figure is the median of its runs."""
    runs, context, paired = {}, {}, {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        context = context or data.get("context", {})
        for b in data.get("benchmarks", []):
            name = b["name"]
            if PAIRED in b and not b.get("error_occurred"):
                paired.setdefault(name, []).append(b[PAIRED])
            kept = runs.get(name)
            if kept is None or b.get("error_occurred") or (not kept.get("error_occurred") and time_ns(b) < time_ns(kept)):
                runs[name] = dict(b)
    for name, values in paired.items():
        values.sort()
        runs[name][PAIRED] = values[len(values) // 2]
    return runs, context


def time_ns(run):
    scale = UNIT_SCALE[run.get("time_unit", "ns")]
    # Pty benchmarks are timed in real time: the waiting is not our CPU's.
    key = "real_time" if "/real_time" in run["name"] else "cpu_time"
    return run[key] * scale


def fmt(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} µs"
    if ns >= 10:
        return f"{ns:.0f} ns"
    return f"{ns:.2f} ns"


def verdict(ok):
    return "**met**" if ok else "**missed**"


def family(runs, name):
    """[(size, run)] of one family, by size."""
    out = []
    for full, run in runs.items():
        m = re.fullmatch(re.escape(name) + r"/(\d+)", full)
        if m and not run.get("error_occurred"):
            out.append((int(m.group(1)), run))
    return sorted(out)


def reproduce(name, program="comm_bench"):
    base = name.split("/")[0]
    return f"`build/bench/bench/{program} --benchmark_filter='^{base}(/|$)'`"


def check(paths):
    runs, _ = load(paths)
    failed = [(n, r.get("error_message", "")) for n, r in runs.items() if r.get("error_occurred")]
    for name, message in failed:
        print(f"benchmark {name} failed: {message}", file=sys.stderr)
    if not runs:
        print("no benchmark ran", file=sys.stderr)
        return 1
    print(f"{len(runs) - len(failed)} of {len(runs)} benchmarks ran without error")
    return 1 if failed else 0


def machine(context):
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    caches = ", ".join(f"L{c['level']} {c['type'].lower()} {c['size'] // 1024} KiB"
                       for c in context.get("caches", []))
    return (f"- Machine: {os.cpu_count()} processors (`nproc`), CPU model \"{model}\" "
            f"(/proc/cpuinfo), {context.get('mhz_per_cpu', '?')} MHz; {caches}.\n"
            f"- Run: {context.get('date', '?')}, load average "
            f"{', '.join(f'{x:.2f}' for x in context.get('load_avg', []))}.")


def report(paths):
    runs, context = load(paths)
    lines = []
    add = lines.append
    targets = []

    def get(name):
        run = runs.get(name)
        return None if run is None or run.get("error_occurred") else run

    # SENDANDRECV overhead.
    sr = get("Command_SendAndRecv")
    if sr:
        ns = time_ns(sr)
        targets.append(("SENDANDRECV driver overhead (8-byte request, 9-byte reply, in-memory port)",
                        f"{fmt(ns)} = {100 * ns / SENDANDRECV_LINE_NS:.2f} % of the {fmt(SENDANDRECV_LINE_NS)} line time",
                        f"≤ {fmt(OVERHEAD_LIMIT_NS)}", ns <= OVERHEAD_LIMIT_NS))

    # Flatness of every series.
    series_rows = []
    for name, unit, what in SERIES:
        points = family(runs, name)
        if len(points) < 2:
            continue
        costs = []
        if points[0][0] == 0 and all(PAIRED in r for _, r in points[1:]):
            costs = [r[PAIRED] for _, r in points[1:]]
            kind = "cost per unit over the same command without data, in the same process,"
        elif points[0][0] == 0:
            fixed = time_ns(points[0][1])
            costs = [(time_ns(r) - fixed) / n for n, r in points[1:]]
            kind = "cost per unit over the fixed cost"
        else:
            for (n0, r0), (n1, r1) in zip(points, points[1:]):
                costs.append((time_ns(r1) - time_ns(r0)) / (n1 - n0))
            kind = "marginal cost"
        positive = [m for m in costs if m > 0]
        spread = max(positive) / min(positive) if positive and len(positive) == len(costs) else float("inf")
        series_rows.append((name, unit, what, points, costs, spread))
        targets.append((f"flat cost {unit.replace('_', ' ')}: {what}",
                        f"{kind} {fmt(min(costs))} to {fmt(max(costs))} (spread {spread:.2f}x)",
                        f"spread ≤ {FLATNESS_LIMIT}x", spread <= FLATNESS_LIMIT))

    # Whole CRC commands against the plain work, at 4 KiB and 1 MiB.
    for name, what in CRC_COMMANDS:
        for n in (4096, 1 << 20):
            ours, plain = get(f"{name}/{n}"), get(f"Baseline_HexCrc32Sliced/{n}")
            if ours and plain:
                ratio = time_ns(ours) / time_ns(plain)
                targets.append((f"{what} at {n // 1024} KiB against a table hex decoder + slicing-by-8",
                                f"{fmt(time_ns(ours))} against {fmt(time_ns(plain))}: {ratio:.2f}x",
                                f"≤ {PLAIN_CRC_RATIO_LIMIT}x", ratio <= PLAIN_CRC_RATIO_LIMIT))

    # SENDANDRECV: heap blocks, and the plain C++ doing the same work.
    plain_sr = get("Baseline_SendAndRecvPlain")
    if sr and "allocs_per_call" in sr:
        blocks = sr["allocs_per_call"]
        targets.append(("SENDANDRECV heap blocks per call, steady state (malloc, calloc, realloc counted; "
                        "driver and host)", f"{blocks:.2f}" + (f" (plain C++: {plain_sr['allocs_per_call']:.2f})"
                                                               if plain_sr and "allocs_per_call" in plain_sr else ""),
                        f"≤ {SENDANDRECV_ALLOCATION_LIMIT}", blocks <= SENDANDRECV_ALLOCATION_LIMIT))
    if sr and plain_sr:
        ratio = time_ns(sr) / time_ns(plain_sr)
        targets.append(("SENDANDRECV against plain C++ doing the same work on the same host and port",
                        f"{fmt(time_ns(sr))} against {fmt(time_ns(plain_sr))}: {ratio:.2f}x",
                        f"≤ {SENDANDRECV_PLAIN_RATIO_LIMIT}x", ratio <= SENDANDRECV_PLAIN_RATIO_LIMIT))

    # SETPARAM per item: the dearest per-item figure of the series.
    items = family(runs, "Scale_SetParamItems")
    if items:
        worst = max(time_ns(r) / n for n, r in items)
        targets.append(("SETPARAM cost per item (time / items, the dearest size of Scale_SetParamItems)",
                        fmt(worst), f"≤ {fmt(SETPARAM_ITEM_LIMIT_NS)}", worst <= SETPARAM_ITEM_LIMIT_NS))

    # Catalogue CRC against zlib at 4 KiB, for both update forms.
    zlib = get("Baseline_Crc32Zlib/4096")
    for family_name, what in (("Scale_CrcCatalogueEngine", "CRC-32 (reflected)"),
                              ("Scale_CrcCatalogueEngineNormal", "CRC-32/MPEG-2 (normal)")):
        engine = get(f"{family_name}/4096")
        if engine and zlib:
            ratio = time_ns(engine) / time_ns(zlib)
            targets.append((f"catalogue {what} throughput at 4 KiB against zlib crc32 (table set-up included)",
                            f"{fmt(time_ns(engine))} against {fmt(time_ns(zlib))}: {ratio:.2f}x",
                            f"≤ {ZLIB_RATIO_LIMIT:.0f}x", ratio <= ZLIB_RATIO_LIMIT))

    # Pty round trips.
    def median(base):
        for full, run in runs.items():
            if full.startswith(base + "/") and full.endswith("_median") and not run.get("error_occurred"):
                return run
        return None

    bare, ours, alternating = median("Pty_BareLoop"), median("Pty_SendAndRecv"), median("Pty_Alternating")
    if alternating:
        # Judged on the alternating run: one round trip of each in turn, so
        # that drifting machine load meets both alike (its spread is below
        # 1 %, that of two separate loops 5 % and more). The two loops run
        # apart are shown beside it.
        ratio = alternating["ratio"]
        apart = f"; run apart: {time_ns(bare) / time_ns(ours):.2f}" if bare and ours else ""
        targets.append(("pty round trips through our port: rate against the bare write/poll/read loop "
                        "(one of each in turn, median of 15 runs)",
                        f"{alternating['ours_us']:.2f} µs against {alternating['bare_us']:.2f} µs a round trip: "
                        f"{ratio:.3f}{apart}", f"≥ {PTY_RATIO_LIMIT}", ratio >= PTY_RATIO_LIMIT))

    add("## Targets\n")
    add("| Target | Figure | Limit | |")
    add("|---|---|---|---|")
    for what, figure, limit, ok in targets:
        add(f"| {what} | {figure} | {limit} | {verdict(ok)} |")

    add("\n## Per-command costs through DevIOCtrl\n")
    add("Zero-latency in-memory port; CPU time of one `DevIOCtrl` call (or one poll), host callbacks "
        "included. Baseline: for a CRC over n bytes, zlib's crc32 over the same n bytes; for every other "
        f"command, the {fmt(SENDANDRECV_LINE_NS)} that an 8-byte request and a 9-byte reply take on the "
        "line at 921,600 baud.\n")
    add("| Benchmark | Time | Per byte | Heap blocks | Baseline | Ratio | Reproduce |")
    add("|---|---|---|---|---|---|---|")
    for name, run in runs.items():
        if not name.startswith("Command_"):
            continue
        if run.get("error_occurred"):
            add(f"| {name} | error: {run.get('error_message', '')} | | | | | {reproduce(name)} |")
            continue
        ns = time_ns(run)
        per = fmt(run["per_byte"] * 1e9) if "per_byte" in run else ""
        size = name.split("/")[1] if "/" in name else None
        zlib_run = get(f"Baseline_Crc32Zlib/{size}") if size and name.startswith("Command_Crc") else None
        if zlib_run:
            base, base_ns = f"zlib crc32, {size} B", time_ns(zlib_run)
        else:
            base, base_ns = "line time", SENDANDRECV_LINE_NS
        blocks = f"{run['allocs_per_call']:.2f}" if "allocs_per_call" in run else ""
        add(f"| {name} | {fmt(ns)} | {per} | {blocks} | {base} {fmt(base_ns)} | {ns / base_ns:.4g} | {reproduce(name)} |")

    add("\n## Scaling series\n")
    add("Each size ran in a process of its own, the fastest of its repetitions shown. Per unit = time / n. For a series that starts at n = 0, "
        "over fixed = (time(n) - time(0)) / n, the cost per data byte without the command's fixed cost, "
        "and where the benchmark gives it the same cost measured in one process (the command over n bytes "
        "and over none in turn, the median of their differences over n), on which the series is then judged; "
        "for the others, marginal = extra time per extra unit from the size before. A series is flat when these "
        f"lie within {FLATNESS_LIMIT}x of each other; a wider one is flagged **missed**.\n")
    for name, unit, what, points, costs, spread in series_rows:
        from_zero = points[0][0] == 0
        paired = from_zero and all(PAIRED in r for _, r in points[1:])
        add(f"**{name}** — {what}; {reproduce(name)}; spread {spread:.2f}x, {verdict(spread <= FLATNESS_LIMIT)}\n")
        if paired:
            # Both figures are shown: the one judged (paired in one process)
            # and the one from two processes' times.
            add(f"| n | Time | {unit.replace('_', ' ')} | over no data, same process | over fixed | heap blocks |")
            add("|---|---|---|---|---|---|")
        else:
            add(f"| n | Time | {unit.replace('_', ' ')} | {'over fixed' if from_zero else 'marginal'} | heap blocks |")
            add("|---|---|---|---|---|")
        fixed = time_ns(points[0][1])
        for k, (n, run) in enumerate(points):
            cost = fmt(costs[k - 1]) if k > 0 else "—"
            per = fmt(time_ns(run) / n) if n > 0 else "—"
            blocks = f"{run['allocs_per_call']:.2f}" if "allocs_per_call" in run else ""
            if paired:
                apart = fmt((time_ns(run) - fixed) / n) if n > 0 else "—"
                add(f"| {n} | {fmt(time_ns(run))} | {per} | {cost} | {apart} | {blocks} |")
            else:
                add(f"| {n} | {fmt(time_ns(run))} | {per} | {cost} | {blocks} |")
        add("")

    add("## Against the baselines\n")
    add("Same bytes, same run. Ratio = our time / baseline time (lower is better).\n")
    add("| Comparison | n | Ours | Baseline | Ratio | Reproduce |")
    add("|---|---|---|---|---|---|")
    for ours_name, base_name, what in PAIRS:
        base = dict(family(runs, base_name))
        for n, run in family(runs, ours_name):
            if n in base and n > 0:
                add(f"| {what} | {n} | {fmt(time_ns(run))} | {fmt(time_ns(base[n]))} | "
                    f"{time_ns(run) / time_ns(base[n]):.2f} | {reproduce(ours_name)}, {reproduce(base_name)} |")
    if bare and ours:
        add(f"| pty round trip, separate runs (medians of 15, interleaved): SENDANDRECV through our port / bare "
            f"loop | 8 | {fmt(time_ns(ours))} | {fmt(time_ns(bare))} | {time_ns(ours) / time_ns(bare):.2f} | "
            f"{reproduce('Pty_SendAndRecv', 'comm_pty_bench')}, {reproduce('Pty_BareLoop', 'comm_pty_bench')} |")
    if alternating:
        add(f"| pty round trip, one of each in turn (median of 15): SENDANDRECV through our port / bare loop | 8 | "
            f"{alternating['ours_us']:.2f} µs | {alternating['bare_us']:.2f} µs | "
            f"{alternating['ours_us'] / alternating['bare_us']:.2f} | {reproduce('Pty_Alternating', 'comm_pty_bench')} |")

    add("\n## Machine\n")
    add(machine(context))
    add(f"- Google Benchmark library as packaged: built as \"{context.get('library_build_type', '?')}\" "
        "(the warning it prints concerns the library's own code, not ours; our code is built Release).")
    print("\n".join(lines))
    return 0


def main(argv):
    if argv and argv[0] == "--check":
        return check(argv[1:])
    return report(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
