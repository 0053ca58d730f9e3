#!/usr/bin/env python3
"""Several cases in one process keep their faults apart: cmake/GTestTogether.py
run over a stand-in for a GoogleTest program whose cases pass, fail, crash,
hang, or are missing."""

import os
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "..", "..", "cmake", "GTestTogether.py")

# Prints what a GoogleTest program prints for the cases of its filter, in the
# filter's order; a case's name says what it does. Each process it starts is
# noted in the file given as its first argument.
PROGRAM = r'''#!/usr/bin/env python3
import os, sys, time
log, flt = sys.argv[1], sys.argv[2]
assert flt.startswith("--gtest_filter=")
cases = flt[len("--gtest_filter="):].split(":")
with open(log, "a") as f:
    f.write(" ".join(cases) + "\n")
known = [c for c in cases if "Missing" not in c]
failed = False
for case in known:
    print("[ RUN      ] " + case, flush=True)
    if "Crash" in case:
        os.abort()
    if "Hang" in case:
        time.sleep(60)
    if "Bad" in case:
        print("x.cpp:1: Failure", flush=True)
        print("[  FAILED  ] " + case + " (3 ms)", flush=True)
        failed = True
    elif "Param" in case:
        print("[  FAILED  ] " + case + ", where GetParam() = 8-byte object <20-03> (3 ms)", flush=True)
        failed = True
    else:
        print("[       OK ] " + case + " (2 ms)", flush=True)
print("[  PASSED  ] %d tests." % len(known), flush=True)
sys.exit(1 if failed or "ExitFails" in flt else 0)
'''


class Together(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.program = os.path.join(self.folder.name, "program")
        self.log = os.path.join(self.folder.name, "processes")
        with open(self.program, "w") as f:
            f.write(PROGRAM)
        os.chmod(self.program, os.stat(self.program).st_mode | stat.S_IEXEC)

    def tearDown(self):
        self.folder.cleanup()

    def run_cases(self, cases, timeout=30):
        result = subprocess.run([sys.executable, RUNNER, "--case-timeout", str(timeout), "--", self.program, self.log,
                                 "--"] + cases, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                timeout=120)
        with open(self.log) as f:
            processes = [line.split() for line in f.read().splitlines()]
        return result.returncode, result.stdout, processes

    def test_passing_cases_share_one_process(self):
        status, out, processes = self.run_cases(["S.A", "S.B", "S.C"])
        self.assertEqual(status, 0, out)
        self.assertEqual(processes, [["S.A", "S.B", "S.C"]])

    def test_a_failing_case_fails_the_entry_and_the_others_still_run(self):
        status, out, processes = self.run_cases(["S.A", "S.Bad", "S.C"])
        self.assertEqual(status, 1, out)
        self.assertEqual(processes, [["S.A", "S.Bad", "S.C"]])
        self.assertIn("[       OK ] S.C", out)
        self.assertIn("1 of 3 case(s) failed: S.Bad", out)

    def test_a_parameterised_case_fails_by_its_name(self):
        status, out, _ = self.run_cases(["P/S.Param/0", "S.A"])
        self.assertEqual(status, 1, out)
        self.assertIn("failed: P/S.Param/0", out)

    def test_a_crash_fails_that_case_and_the_rest_run_in_a_new_process(self):
        status, out, processes = self.run_cases(["S.A", "S.Crash", "S.B", "S.C"])
        self.assertEqual(status, 1, out)
        self.assertEqual(processes, [["S.A", "S.Crash", "S.B", "S.C"], ["S.B", "S.C"]])
        self.assertIn("[  FAILED  ] S.Crash (ended the process", out)
        self.assertIn("[       OK ] S.C", out)
        self.assertIn("1 of 4 case(s) failed: S.Crash", out)

    def test_a_hanging_case_is_stopped_and_the_rest_run(self):
        status, out, processes = self.run_cases(["S.Hang", "S.B"], timeout=1)
        self.assertEqual(status, 1, out)
        self.assertEqual(processes, [["S.Hang", "S.B"], ["S.B"]])
        self.assertIn("[  FAILED  ] S.Hang (ran past 1 s and was stopped)", out)
        self.assertIn("[       OK ] S.B", out)

    def test_a_case_the_program_does_not_have_fails(self):
        status, out, _ = self.run_cases(["S.A", "S.Missing"])
        self.assertEqual(status, 1, out)
        self.assertIn("[  FAILED  ] S.Missing (the program did not run it)", out)

    def test_a_process_that_fails_after_its_cases_passed_fails_the_entry(self):
        status, out, _ = self.run_cases(["S.A", "S.ExitFails"])
        self.assertEqual(status, 1, out)
        self.assertIn("the process ended with status 1 after its cases", out)


if __name__ == "__main__":
    unittest.main()
