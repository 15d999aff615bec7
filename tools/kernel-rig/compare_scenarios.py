#!/usr/bin/env python3
"""Compares kalven_rig_player's outcomes: the scenarios played through the real driver with
the same scenarios over the sim backend, and each one's camera side (the writes the camera took
and its state afterwards, against values written by hand) as the player found it. Prints one line per scenario, "PASS scenario NAME: ..."
or "FAIL scenario NAME: ...".

    compare_scenarios.py SIM_OUTPUT DRIVER_OUTPUT
"""
import sys


def outcomes(path):
    found = {}
    current = None
    try:
        lines = open(path).read().splitlines()
    except OSError:
        lines = []
    for line in lines:
        word, _, rest = line.partition(" ")
        if word == "scenario":
            current = found.setdefault(rest, {"results": None, "expected": None, "camera": None, "wire": []})
        elif current is not None and word in ("results", "expected", "camera"):
            current[word] = rest
        elif current is not None and word == "wire":
            current["wire"].append(rest)
    return found


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return "request %d: sim %s, driver %s" % (i, x, y)
    return "%d requests over the sim backend, %d through the driver" % (len(a), len(b))


# Each scenario is played through the driver twice: as it is, and while another program streams
# from the camera; both must give what the scenario gives over the sim backend.
PASSES = ("", ", while another program streams")


def main():
    sim, driver = outcomes(sys.argv[1]), outcomes(sys.argv[2])
    failed = 0
    for name, want in [(base + suffix, want) for base, want in sim.items() for suffix in PASSES]:
        got = driver.get(name)
        if want["expected"] is not None and want["results"] != want["expected"]:
            problem = "over the sim backend %s, expected %s" % (want["results"], want["expected"])
        elif got is None:
            problem = "not played through the driver"
        elif got["results"] != want["results"]:
            problem = "results %s through the driver, %s over the sim backend" % (got["results"], want["results"])
        elif got["wire"] != want["wire"]:
            problem = first_difference(want["wire"], got["wire"])
        elif not (got["camera"] or "").startswith("ok"):
            problem = "the camera's side: %s" % (got["camera"] or "not checked")
        else:
            problem = None
        if problem:
            failed += 1
            print("FAIL scenario %s: %s" % (name, problem))
        else:
            print("PASS scenario %s: results %s and %d requests on the wire as over the sim backend; "
                  "the camera's side %s" % (name, want["results"], len(want["wire"]), got["camera"]))
    if not sim:
        print("FAIL scenarios over the sim backend: none played")
        failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
