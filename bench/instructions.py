#!/usr/bin/env python3
"""Instructions per data byte of the CRC commands, counted with callgrind.

    instructions.py [--binary PATH] [--sizes 0,64,4096,1048576] [FAMILY...]

Every size of every family runs in a valgrind process of its own. Only the
code under one function is counted: CDevCtrl::DevIOCtrl for a command (the
driver and the host callbacks it makes), the plain function for the
baseline. The count of a command is the average over the calls of the call
site that made the most of them (the benchmark's timing loop), so the first
call, which builds the catalogue's tables, is left out. Per data byte is
(count(n) - count(0)) / n: the command's fixed cost is not spread over the
bytes. Beside it, the marginal count between neighbouring sizes and the
step that the first data brings, which that figure spreads over the bytes
of the smallest size. Unlike wall time on a shared machine, these counts do not move from
run to run, so a spread in them is the code's, not the load's.
"""

import os
import re
import subprocess
import sys
import tempfile

COMMAND = "CDevCtrl::DevIOCtrl*"
FAMILIES = [
    ("Scale_CrcCmd_Crc32", COMMAND),
    ("Scale_CrcCmd_Crc16Modbus", COMMAND),
    ("Scale_CrcCmd_Crc16Free", COMMAND),
    ("Scale_CrcCmd_Crc16FreeOwnTables", COMMAND),
    ("Scale_CrcCmd_Crc8FreeOwnTables", COMMAND),
    ("Scale_CrcCmd_Crc32FreeOwnTables", COMMAND),
    ("Scale_CrcCmd_CheckCrc", COMMAND),
    ("Scale_CrcCmd_CheckCrc1", COMMAND),
    ("Baseline_HexCrc32Sliced", "*Plain::crc*"),
]
SIZES = [0, 64, 4096, 1 << 20]
FLATNESS_LIMIT = 1.5


def per_call(path, function):
    """Average inclusive instructions a call of `function` at its busiest call site."""
    pattern = re.compile(re.escape(function).replace(r"\*", ".*"))
    names = {}
    sites = []  # (calls, inclusive instructions)
    with open(path) as f:
        lines = f.read().splitlines()
    k = 0
    while k < len(lines):
        line = lines[k]
        m = re.match(r"c?fn=\((\d+)\)(?: (.*))?$", line)
        if m:
            if m.group(2):
                names[m.group(1)] = m.group(2)
            if line.startswith("cfn=") and pattern.fullmatch(names.get(m.group(1), "")):
                calls = re.match(r"calls=(\d+)", lines[k + 1])
                cost = lines[k + 2].split()
                if calls and len(cost) >= 2:
                    sites.append((int(calls.group(1)), int(cost[1])))
                k += 3
                continue
        k += 1
    if not sites:
        return None
    calls, cost = max(sites)
    return cost / calls


def count(binary, name, function):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                        f"--toggle-collect={function}", binary, f"--benchmark_filter=^{name}$",
                        "--benchmark_min_time=0.05"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return per_call(out, function)


def main(argv):
    binary = "build/bench/bench/comm_bench"
    sizes = SIZES
    wanted = []
    k = 0
    while k < len(argv):
        if argv[k] == "--binary":
            binary, k = argv[k + 1], k + 2
        elif argv[k] == "--sizes":
            sizes, k = [int(s) for s in argv[k + 1].split(",")], k + 2
        else:
            wanted.append(argv[k])
            k += 1
    families = [f for f in FAMILIES if not wanted or f[0] in wanted]
    print("| Benchmark | " + " | ".join(f"{n} B" for n in sizes) + " | spread | marginal, from size to size | "
          "cost that comes with the first data |")
    print("|---|" + "---|" * (len(sizes) + 3))
    for name, function in families:
        counts = {n: count(binary, f"{name}/{n}", function) for n in sizes}
        if counts.get(0) is None:
            print(f"| {name} | no count at 0 B |")
            continue
        cells, per_byte = [f"{counts[0]:,.0f} a command"], []
        for n in sizes[1:]:
            value = (counts[n] - counts[0]) / n
            per_byte.append(value)
            cells.append(f"{value:.2f}")
        spread = max(per_byte) / min(per_byte)
        flag = "" if spread <= FLATNESS_LIMIT else " (**not flat**)"
        # The extra instructions per extra byte between neighbouring sizes,
        # and what the smallest size costs beyond its bytes at that rate: a
        # step that any data brings (a long argument copied, say), which
        # (count(n) - count(0)) / n spreads over the bytes of a small size.
        marginal = [(counts[b] - counts[a]) / (b - a) for a, b in zip(sizes[1:], sizes[2:])]
        step = counts[sizes[1]] - counts[0] - sizes[1] * marginal[0] if marginal else 0.0
        print(f"| {name} | " + " | ".join(cells) + f" | {spread:.2f}x{flag} | " +
              " / ".join(f"{m:.2f}" for m in marginal) + f" | {step:,.0f} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
