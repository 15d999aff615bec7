#!/usr/bin/env python3
"""The whole application through the real uvcvideo driver, run inside the rig's guest: starts
KALVEN_Vistrel (linux backend, offscreen, --log_std) with a Vuro attached, attaches a Sela4K,
and acts as its user through the application's interface control socket (KALVEN_TEST_UI_CONTROL):
Tap Lock, a zoom (each checked in the camera's own state), a package upgrade, and a second
upgrade during which the Vuro is pulled out and plugged in again. Prints "PASS name: detail" or
"FAIL name: detail" lines, and ends with 0 once every check has run.

    guest_application.py APP VURO_LOC SELA_LOC PACKAGE_1 PACKAGE_2
    guest_application.py --declare     (the names of the lines it prints)

The simulated cameras' control socket is reached at 10.0.2.100:3241.
"""
import os
import re
import socket
import subprocess
import sys
import time

HOST = os.environ.get("KALVEN_RIG_HOST", "10.0.2.100")
RESULTS = os.environ.get("KALVEN_RIG_RESULTS", "/tmp")
UI_SOCKET = "/tmp/kalven-ui-control"
LOG = "/tmp/kalven-app.log"
ZOOM_POSITION = 50
# The slider's position p is the zoom ratio 1 + p/100, written as min + round((max - min) x
# (ratio - 1)) over the camera's ZOOM_ABSOLUTE range, 100..200 on a Vuro.
ZOOM_VALUE = 150
UPGRADED = "Upgrade successfully!"
FAILED = "Upgrade failed, please try again later."
# The first data packet of the upload (selector 6 SET_CUR in the camera's upgrade program) pulls
# the camera out.
UNPLUG_FAULT = "fault unplug unit=xu sel=6 req=SET_CUR count=1"

passed = 0
failed = 0


def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
    print("%s %s: %s" % ("PASS" if ok else "FAIL", name, detail), flush=True)
    return ok


def ask(address, family, command):
    with socket.socket(family, socket.SOCK_STREAM) as sock:
        sock.settimeout(10)
        sock.connect(address)
        sock.sendall((command + "\n").encode())
        return sock.makefile().readline().strip()


def cameras(command):
    return ask((HOST, 3241), socket.AF_INET, command)


def ui(command):
    try:
        return ask(UI_SOCKET, socket.AF_UNIX, command)
    except OSError as error:
        return "error %s" % error


def wait_for(condition, timeout_s, step_s=0.2):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step_s)
    return condition()


def log_text():
    try:
        with open(LOG, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def count(text):
    return log_text().count(text)


def serial_of(loc):
    listed = cameras("list")
    found = re.search(r"\[%s \S+ sn=(\S+) fw=(\S+)\]" % re.escape(loc), listed)
    return found.groups() if found else (None, None)


def shown(text):
    return text in ui("texts")


def click(name, timeout_s=30):
    """Clicks once the button is there; the answer, "ok" or the last refusal."""
    answer = wait_for(lambda: ui("click %s" % name) == "ok" and "ok", timeout_s, 0.5)
    return answer or ui("click %s" % name)


def start_upgrade(package):
    """The user's way to a manual upgrade: the settings panel and its For more popup opened as
    far as they are not open yet, Firmware upgrade, the warning answered Yes, the package chosen
    in the file dialog. The answers to each step."""
    for path in (["pbFirmwareUpgrade"], ["pbForMore", "pbFirmwareUpgrade"],
                 ["pbSystemSetting", "pbForMore", "pbFirmwareUpgrade"]):
        steps = []
        for name in path:
            steps.append("%s %s" % (name, click(name, 5)))
            if not steps[-1].endswith(" ok"):
                break
            time.sleep(0.5)
        if steps[-1].endswith(" ok"):
            break
    steps.append("pbYes " + click("pbYes"))
    chosen = wait_for(lambda: ui("choose %s" % package) == "ok", 30, 0.5)
    return steps + ["choose " + ("ok" if chosen else ui("choose %s" % package))]


def close_dialog():
    """The box or progress dialog shown last, closed by its OK (or else Yes) button."""
    return bool(wait_for(lambda: any(ui("click %s" % name) == "ok" for name in ("pbOk", "pbYes")), 10, 0.5))


def camera_state(loc, field):
    return cameras("get %s loc=%s" % (field, loc))


def tap_lock_and_zoom(vuro_loc):
    answer = click("pbAiTracking")
    check("Tap Lock clicked", answer == "ok", answer)
    on = wait_for(lambda: camera_state(vuro_loc, "ai_target_lock") == "ok 1", 10, 0.5)
    check("Tap Lock switched on in the camera", bool(on), camera_state(vuro_loc, "ai_target_lock"))
    answer = wait_for(lambda: ui("slide slZoom %d" % ZOOM_POSITION) == "ok", 30, 0.5)
    check("zoom slider moved", bool(answer), "position %d" % ZOOM_POSITION)
    # The camera's own zoom, not the driver's copy of the write: the host finds the same value in
    # the camera's trace.
    reached = wait_for(lambda: camera_state(vuro_loc, "ZOOM_ABSOLUTE") == "ok %d" % ZOOM_VALUE, 10, 0.5)
    check("the camera's zoom follows the slider", bool(reached),
          "position %d is %d of the Vuro's 100..200; the camera answers %s"
          % (ZOOM_POSITION, ZOOM_VALUE, camera_state(vuro_loc, "ZOOM_ABSOLUTE")))


def upgrade(vuro_loc, vuro_sn, package, version):
    before = count("Device connected: %s" % vuro_sn)
    steps = start_upgrade(package)
    ended = wait_for(lambda: next((t for t in (UPGRADED, FAILED) if shown(t)), None), 600, 1)
    back = wait_for(lambda: count("Device connected: %s" % vuro_sn) > before, 120)
    _, firmware = serial_of(vuro_loc)
    check("package upgrade succeeds", ended == UPGRADED and bool(back) and firmware == version,
          "steps %s; dialog: %s; Vuro back: %s at %s" % (steps, ended, bool(back), firmware))
    close_dialog()


def upgrade_unplugged(vuro_loc, vuro_sn, package):
    before = count("Device connected: %s" % vuro_sn)
    gone_before = count("Device disconnected: %s" % vuro_sn)
    uploads_before = count("send file len")
    armed = cameras("%s loc=%s" % (UNPLUG_FAULT, vuro_loc))
    steps = start_upgrade(package)
    gone = wait_for(lambda: count("Device disconnected: %s" % vuro_sn) > gone_before, 300, 0.5)
    ended = wait_for(lambda: next((t for t in (UPGRADED, FAILED) if shown(t)), None), 300, 1)
    listed = cameras("list")
    uploads = count("send file len") - uploads_before
    check("unplug during the upgrade ends in \"%s\"" % FAILED,
          armed == "ok" and bool(gone) and uploads > 0 and ended == FAILED,
          "fault %s, steps %s; uploads begun %d; camera left: %s; dialog: %s; server list: %s"
          % (armed, steps, uploads, bool(gone), ended, listed))
    close_dialog()
    plugged = cameras("attach vuro loc=%s sn=%s" % (vuro_loc, vuro_sn)) if vuro_loc not in listed else "ok (still there)"
    back = wait_for(lambda: count("Device connected: %s" % vuro_sn) > before, 120)
    check("the camera is listed again when it returns", plugged.startswith("ok") and bool(back),
          "attach: %s; \"Device connected: %s\" again: %s" % (plugged, vuro_sn, bool(back)))


def start_application(app):
    """KALVEN_Vistrel on the linux backend, offscreen, in a home of its own, logging to LOG."""
    env = dict(os.environ, KALVEN_PLATFORM="linux", QT_QPA_PLATFORM="offscreen", HOME="/tmp/kalven-home",
               XDG_DATA_HOME="/tmp/kalven-home/data", XDG_CONFIG_HOME="/tmp/kalven-home/config",
               XDG_RUNTIME_DIR="/tmp/kalven-home/run", KALVEN_TEST_UI_CONTROL=UI_SOCKET)
    for folder in ("data", "config", "run"):
        os.makedirs("/tmp/kalven-home/" + folder, mode=0o700, exist_ok=True)
    with open(LOG, "w") as log:
        return subprocess.Popen([app, "--log_std"], env=env, stdout=log, stderr=subprocess.STDOUT)


def stop_application(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# The name of every line main() prints, in order.
DECLARED = ["Vuro: Device connected", "Sela4K: Device connected", "Tap Lock clicked",
            "Tap Lock switched on in the camera", "zoom slider moved", "the camera's zoom follows the slider",
            "package upgrade succeeds",
            "unplug during the upgrade ends in \"%s\"" % FAILED, "the camera is listed again when it returns",
            "application still running"]


def main():
    if sys.argv[1] == "--declare":
        print("\n".join(DECLARED))
        return 0
    app, vuro_loc, sela_loc, package_1, package_2 = sys.argv[1:6]
    vuro_sn, _ = serial_of(vuro_loc)
    started = time.monotonic()
    process = start_application(app)
    try:
        connected = wait_for(lambda: count("Device connected: %s" % vuro_sn), 120)
        check("Vuro: Device connected", bool(connected), "%s after %.1f s" % (vuro_sn, time.monotonic() - started))
        attached = cameras("attach sela4k loc=%s" % sela_loc)
        sela_sn, _ = serial_of(sela_loc)
        connected = wait_for(lambda: sela_sn and count("Device connected: %s" % sela_sn), 120)
        check("Sela4K: Device connected", attached.startswith("ok") and bool(connected), "%s (%s)" % (sela_sn, attached))
        if not wait_for(lambda: os.path.exists(UI_SOCKET), 10):
            check("interface control socket", False, "not listening")
            return
        tap_lock_and_zoom(vuro_loc)
        upgrade(vuro_loc, vuro_sn, package_1, "1.4.0.0")
        upgrade_unplugged(vuro_loc, vuro_sn, package_2)
        check("application still running", process.poll() is None, "exit status %s" % process.poll())
    finally:
        stop_application(process)
        subprocess.run(["cp", LOG, os.path.join(RESULTS, "application.log")])
    print("guest: %d passed, %d failed" % (passed, failed), flush=True)
    # Run to the end: the lines above say how each check went.
    return 0


if __name__ == "__main__":
    sys.exit(main())
