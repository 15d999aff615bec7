#!/usr/bin/env python3
"""The kernel bench's guest side, one boot: the extension-unit request through the linux backend
against a bare ioctl loop (bench_kernel_requests), the camera's attach to the application's
"Device connected", and a package upgrade whose upload rate is read from the application's log.
Prints "name value" lines.

    guest_bench.py BENCH APP LOC PACKAGE
"""
import os
import re
import subprocess
import sys
import time
from datetime import datetime

RIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "kernel-rig")
sys.path.insert(0, RIG)
import guest_application as rig  # noqa: E402

PRODUCT = "KALVEN Vuro"
STAMP = r"\[(\d{8} \d{1,2}:\d{2}:\d{2}\.\d{3}) [DIWCF]\] [^\n]*? - "


def say(name, value):
    print("%s %s" % (name, value), flush=True)


def usbip(*args):
    return subprocess.run(["usbip"] + list(args), capture_output=True, text=True)


def node():
    found = rig.vuro_node()
    return found if found and os.path.exists(found) else None


def attach(loc):
    started = time.monotonic()
    result = usbip("attach", "-r", rig.HOST, "-b", loc)
    return started, result.returncode


def detach():
    ports = re.findall(r"Port (\d+): <Port in Use>", usbip("port").stdout)
    for port in ports:
        usbip("detach", "-p", port)
    return rig.wait_for(lambda: node() is None, 30)


def requests(bench, loc):
    attach(loc)
    found = rig.wait_for(node, 60, 0.05)
    if not found:
        say("requests.error", "no capture node")
        return {}
    run = subprocess.run([bench, "--node", found], capture_output=True, text=True, timeout=600)
    figures = dict(line.split(" ", 1) for line in run.stdout.splitlines() if " " in line)
    for name, value in figures.items():
        say(name, value)
    if run.returncode != 0:
        say("requests.error", run.stderr.strip().replace("\n", " / "))
    detach()
    return {name: float(value) for name, value in figures.items()}


def attach_to_connected(loc, sn):
    before = rig.count("Device connected: %s" % sn)
    started, status = attach(loc)
    appeared = rig.wait_for(node, 60, 0.02)
    node_s = time.monotonic() - started
    connected = rig.wait_for(lambda: rig.count("Device connected: %s" % sn) > before, 60, 0.02)
    connected_s = time.monotonic() - started
    say("attach.usbip_status", status)
    say("attach.to_node_s", "%.2f" % node_s if appeared else "none")
    say("attach.to_connected_s", "%.2f" % connected_s if connected else "none")
    say("attach.node_to_connected_s", "%.2f" % (connected_s - node_s) if connected and appeared else "none")
    return connected_s if connected else None


def log_time(text):
    return datetime.strptime(text, "%Y%m%d %H:%M:%S.%f").timestamp()


def uploads():
    """(bytes, packets, data phase s, whole upload s) of every upgrade-program upload logged."""
    pattern = re.compile(STAMP + r"send file len = (\d+) pack_cnt = (\d+).*?\n"
                         r"(?:.*\n)*?" + STAMP + r"send finished.*\n"
                         r"(?:.*\n)*?" + STAMP + r"transfer check finished")
    found = []
    for match in pattern.finditer(rig.log_text()):
        start, size, packets, sent, checked = match.groups()
        found.append((int(size), int(packets), log_time(sent) - log_time(start), log_time(checked) - log_time(start)))
    return found


def main():
    bench, app, loc, package = sys.argv[1:5]
    figures = requests(bench, loc)
    sn, _ = rig.serial_of(loc)
    process = rig.start_application(app)
    agent = None
    try:
        rig.wait_for(lambda: "Platform backend: linux" in rig.log_text(), 60)
        time.sleep(3)  # the start-up's own work done before the camera arrives
        connected_s = attach_to_connected(loc, sn)
        # The upgrade restarts the camera: from here on the agent attaches it again.
        agent = subprocess.Popen(["/usr/bin/python3", os.path.join(RIG, "usbip-agent.py"), rig.HOST],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        steps = rig.start_upgrade(package)
        ended = rig.wait_for(lambda: next((t for t in (rig.UPGRADED, rig.FAILED) if rig.shown(t)), None), 900, 1)
        say("upgrade.steps", steps)
        say("upgrade.result", ended)
        done = uploads()
        for size, packets, data_s, whole_s in done:
            say("upload.file", "%d bytes in %d packets: data %.2f s, with the completion check %.2f s" % (size, packets, data_s, whole_s))
        bare = figures.get("xu_set.bare_per_s", 0)
        if done and bare:
            size, packets, data_s, whole_s = max(done)
            payload = size / packets
            ceiling = bare * payload
            say("upload.bytes_per_s", "%.0f" % (size / data_s))
            say("upload.bytes_per_s_with_check", "%.0f" % (size / whole_s))
            say("upload.ceiling_bytes_per_s", "%.0f (bare SET_CUR %.1f/s x %.1f bytes a packet)" % (ceiling, bare, payload))
            say("upload.ratio", "%.3f (goal >= 0.8)" % (size / data_s / ceiling))
            say("upload.ratio_with_check", "%.3f" % (size / whole_s / ceiling))
        if "xu_get.ratio" in figures:
            say("xu_get.goal", ">= 0.9: %s" % ("met" if figures["xu_get.ratio"] >= 0.9 else "missed"))
        if connected_s is not None:
            say("attach.goal", "<= 5.50 s (the camera's own waits 0.5 s settle + 4.5 s before its "
                "identity is asked, + 0.5 s): %s" % ("met" if connected_s <= 5.5 else "missed"))
    finally:
        if agent:
            agent.terminate()
            agent.wait()
        rig.stop_application(process)
        subprocess.run(["cp", rig.LOG, os.path.join(rig.RESULTS, "application.log")])
    return 0


if __name__ == "__main__":
    sys.exit(main())
