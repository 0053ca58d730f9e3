#!/usr/bin/env python3
"""Runs several GoogleTest cases of one program in one process, as one CTest
entry, so that the process's start (GL, fonts, the first decoding of every
picture) is paid once for all of them.

    GTestTogether.py --case-timeout SECONDS -- COMMAND... -- CASE...

The cases run in the order given. The program's output passes through as it
comes. A case that ends the process (a crash, an abort, an exit) or runs
longer than SECONDS fails on its own: the cases after it run on in a new
process, so one fault hides no other. The entry passes only when every case
ran and passed (or was skipped) and every process ended cleanly.
"""

import os
import re
import signal
import subprocess
import sys
import threading
import time

RUN = re.compile(r"^\[ RUN      \] (\S+)")
# A case's own result line; a parameterised case's name is followed by its
# parameter (", where GetParam() = ...").
DONE = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] ([^\s,]+)(,.*)? \(\d+ ms\)$")


# The process running now: stopped with its own children when this script is
# (CTest's timeout, an interrupt), since it runs in a session of its own.
RUNNING = [None]


def stop_running(signum, _frame):
    proc = RUNNING[0]
    if proc is not None and proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    sys.exit(128 + signum)


def run_once(command, cases, case_timeout, results):
    """Runs `cases` in one process. Returns the cases it did not reach."""
    cmd = command + ["--gtest_filter=" + ":".join(cases)]
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    RUNNING[0] = proc
    state = {"current": None, "since": time.monotonic(), "timed_out": None}
    lock = threading.Lock()

    def watch():
        while proc.poll() is None:
            time.sleep(0.5)
            with lock:
                current = state["current"]
                if current and time.monotonic() - state["since"] > case_timeout:
                    state["timed_out"] = current
                    try:
                        os.killpg(proc.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    return

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    out = sys.stdout.buffer
    for raw in proc.stdout:
        out.write(raw)
        out.flush()
        line = raw.decode("utf-8", "replace").rstrip("\n")
        started = RUN.match(line)
        if started:
            with lock:
                state["current"] = started.group(1)
                state["since"] = time.monotonic()
            continue
        done = DONE.match(line)
        if done:
            with lock:
                results[done.group(2)] = done.group(1)
                state["current"] = None
    status = proc.wait()
    watcher.join()
    current = state["current"]
    if current is not None:
        why = "ran past %g s and was stopped" % case_timeout if state["timed_out"] else "ended the process (status %d)" % status
        print("[  FAILED  ] %s (%s)" % (current, why), flush=True)
        results[current] = "FAILED"
    elif status != 0 and all(c in results for c in cases) and all(results[c] != "FAILED" for c in cases):
        # Every case passed, yet the process failed (at its exit, say).
        print("together: the process ended with status %d after its cases" % status, flush=True)
        results["<exit>"] = "FAILED"
    return [c for c in cases if c not in results]


def main(argv):
    case_timeout = 600.0
    args = list(argv)
    if args[:1] == ["--case-timeout"]:
        case_timeout = float(args[1])
        args = args[2:]
    # A run asked for by hand may last longer than the suite allows a case
    # (a long session measured by scripts/memory-session.sh): never shorter.
    longer = os.environ.get("GX_CASE_TIMEOUT")
    if longer:
        try:
            case_timeout = max(case_timeout, float(longer))
        except ValueError:
            print("together: GX_CASE_TIMEOUT %r is not a number of seconds" % longer, file=sys.stderr)
            return 2
    if args[:1] != ["--"] or "--" not in args[1:]:
        print("usage: GTestTogether.py [--case-timeout S] -- COMMAND... -- CASE...", file=sys.stderr)
        return 2
    split = args.index("--", 1)
    command, cases = args[1:split], args[split + 1:]
    if not command or not cases:
        print("together: no command or no case given", file=sys.stderr)
        return 2
    signal.signal(signal.SIGTERM, stop_running)
    signal.signal(signal.SIGINT, stop_running)
    results = {}
    left = cases
    while left:
        before = len(left)
        left = run_once(command, left, case_timeout, results)
        if len(left) == before:
            # The process ran none of them: they are not in the program.
            for case in left:
                print("[  FAILED  ] %s (the program did not run it)" % case, flush=True)
                results[case] = "FAILED"
            break
        if left:
            print("together: %d case(s) left run in a new process" % len(left), flush=True)
    failed = [c for c, r in results.items() if r == "FAILED"]
    if failed:
        print("together: %d of %d case(s) failed: %s" % (len([c for c in failed if c != "<exit>"]), len(cases),
                                                        " ".join(failed)), flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
