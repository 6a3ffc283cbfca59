#!/usr/bin/env python3
"""The closing table of ./scripts/bench: every figure of every benchmark program's run, each with
its goal from bench/goals.txt and whether it was met.

Usage: bench-table.py GOALS RESULTS
RESULTS holds, for each program that ran, <program>.status (its exit status), <program>.load (the
machine's 1-minute load average when it started and when it ended, a line each) and, when it wrote
one, <program>.json (Google Benchmark's JSON output). The table shows each program's load beside
its figures and ends with the machine's number of cores: a figure missed under a load near or above
that number may be met on a quiet machine.
"""

import json
import operator
import os
import re
import sys
from pathlib import Path

COMPARISONS = {"<": operator.lt, "<=": operator.le, ">": operator.gt, ">=": operator.ge}
SECONDS_PER_UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
# Parts of a reported name that say how the benchmark was run, not what it measures.
RUN_OPTIONS = re.compile(r"/(iterations|repeats|threads|min_time|min_warmup_time):[^/]+|/(real_time|manual_time|process_time)")
# Keys of a benchmark's JSON entry that are not its counters.
ENTRY_KEYS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
    "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message",
}


class Goal:
    def __init__(self, line):
        fields = line.split()
        if len(fields) not in (5, 6) or fields[3] not in COMPARISONS:
            raise ValueError(f"not a goal: {line!r}")
        self.program, self.benchmark, self.figure, self.comparison = fields[:4]
        self.value = float(fields[4])
        self.unit = fields[5] if len(fields) == 6 else None
        if (self.figure == "time") != (self.unit in SECONDS_PER_UNIT):
            raise ValueError(f"a time goal, and only a time goal, takes a unit (ns, us, ms, s): {line!r}")

    def text(self):
        return f"{self.comparison} {self.value:g}" + (f" {self.unit}" if self.unit else "")

    def met(self, value, unit=None):
        goal = self.value
        if self.unit:
            goal = goal * SECONDS_PER_UNIT[self.unit] / SECONDS_PER_UNIT[unit]
        return COMPARISONS[self.comparison](value, goal)


def read_goals(path):
    goals = {}
    for line in Path(path).read_text().splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            goal = Goal(line)
            goals.setdefault((goal.program, goal.benchmark, goal.figure), goal)
    return goals


def reported_runs(entries):
    """One entry per benchmark: its median when it repeats, else its one run."""
    runs = {}
    for entry in entries:
        name = RUN_OPTIONS.sub("", entry.get("run_name", entry["name"]))
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                runs[name] = entry
        elif name not in runs or runs[name].get("run_type") != "aggregate":
            runs[name] = entry
    return runs


def number(value):
    return f"{value:.3g}" if abs(value) < 1000 else f"{value:,.0f}"


def load_text(path):
    """The load at a program's start and end, as "start-end"; "" when it was not recorded."""
    try:
        loads = [float(value) for value in path.read_text().split()]
    except (OSError, ValueError):
        return ""
    return "-".join(f"{value:.1f}" for value in loads)


def main(goals_path, results_path):
    goals = read_goals(goals_path)
    results = Path(results_path)
    rows = []  # (benchmark, figure, value, goal, met, load)
    failed_programs = []
    loads = []
    for status_file in sorted(results.glob("*.status")):
        program = status_file.stem
        status = status_file.read_text().strip()
        load = load_text(results / f"{program}.load")
        if load:
            loads += [float(value) for value in load.split("-")]
        program_rows = []
        try:
            entries = json.loads((results / f"{program}.json").read_text())["benchmarks"]
        except (OSError, ValueError, KeyError):
            entries = []
        runs = reported_runs(entries)
        if status != "0":
            failed_programs.append(program)
            program_rows.append((program, "exit status", status, "0", "no"))
        for name, run in runs.items():
            benchmark = f"{program}/{name}"
            if run.get("error_occurred"):
                has_goal = any(key[:2] == (program, name) for key in goals)
                program_rows.append((benchmark, "error", run.get("error_message", ""), "", "no" if has_goal else ""))
                continue
            unit = run.get("time_unit", "ns")
            figures = [("time", run["real_time"], unit)]
            figures += [(key, value, None) for key, value in run.items()
                        if key not in ENTRY_KEYS and isinstance(value, (int, float)) and not isinstance(value, bool)]
            for figure, value, figure_unit in figures:
                goal = goals.get((program, name, figure))
                shown = number(value) + (f" {figure_unit}" if figure_unit else "")
                met = ("yes" if goal.met(value, figure_unit) else "no") if goal else ""
                program_rows.append((benchmark, figure, shown, goal.text() if goal else "", met))
        # Goals of this program that no run reported: a filter left them out, or the program
        # ended before them.
        for (goal_program, name, figure), goal in goals.items():
            if goal_program == program and name not in runs:
                program_rows.append((f"{program}/{name}", figure, "not run", goal.text(), "no" if status != "0" else ""))
        rows += [row + (load,) for row in program_rows]

    header = ("benchmark", "figure", "value", "goal", "met", "load")
    widths = [max(len(row[column]) for row in rows + [header]) for column in range(len(header))]
    line = lambda row: "| " + " | ".join(cell.ljust(width) for cell, width in zip(row, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (width + 2) for width in widths) + "|")
    for row in rows:
        print(line(row))
    met = sum(row[4] == "yes" for row in rows)
    missed = sum(row[4] == "no" for row in rows if row[1] != "exit status")
    print(f"\n{met} goals met, {missed} missed; "
          + (f"programs that failed: {', '.join(failed_programs)}" if failed_programs else "every program ran to its end"))
    if loads:
        print(f"load: the 1-minute load average at each program's start and end, {min(loads):.1f} to {max(loads):.1f} "
              f"over the run, on {os.cpu_count()} cores")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
