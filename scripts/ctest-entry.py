#!/usr/bin/env python3
"""Runs one CTest entry's own command as CTest would (its environment and
folder) but without CTest's time limit for the entry: a long session measured
by hand outlasts it. GX_CASE_TIMEOUT then raises the limit of each case.

    scripts/ctest-entry.py BUILD_DIR ENTRY_NAME
"""
import json
import os
import subprocess
import sys


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    build, name = argv
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], capture_output=True, text=True,
                             check=True).stdout
    tests = [t for t in json.loads(listing).get("tests", []) if t.get("name") == name]
    if not tests:
        print("ctest-entry: no entry %s in %s" % (name, build), file=sys.stderr)
        return 2
    env, cwd = dict(os.environ), None
    for prop in tests[0].get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            for pair in prop["value"]:
                key, _, value = pair.partition("=")
                env[key] = value
        elif prop["name"] == "WORKING_DIRECTORY":
            cwd = prop["value"]
    return subprocess.run(tests[0]["command"], env=env, cwd=cwd).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
