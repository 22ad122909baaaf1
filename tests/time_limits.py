"""Fails when a test CTest knows has no time limit of its own, or one over ten
minutes: without one, CTest waits 1,500 s for a test that hangs.

    time_limits.py CTEST BUILD_FOLDER"""

import json
import subprocess
import sys

LONGEST = 600


def main(ctest, build):
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True,
                             capture_output=True, text=True).stdout
    unbounded = []
    for test in json.loads(listing)["tests"]:
        limits = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
        if not limits or not 0 < float(limits[0]) <= LONGEST:
            unbounded.append(f"{test['name']}: {limits[0] if limits else 'no limit'}")
    if unbounded:
        sys.exit(f"Tests without a time limit of at most {LONGEST} s:\n" + "\n".join(unbounded))


if __name__ == "__main__":
    main(*sys.argv[1:])
