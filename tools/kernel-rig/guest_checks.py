#!/usr/bin/env python3
"""Checks of simulated cameras through the real uvcvideo driver, run inside the rig's guest.
Prints one line per check, "PASS name: detail" or "FAIL name: detail", and ends with 0 once
every check has run.

    guest_checks.py LOC:MODEL:PRODUCT:AUTOUPDATE ...
    guest_checks.py --declare LOC:MODEL:PRODUCT:AUTOUPDATE ...   (the names of those lines)

Each camera is named by its location id (its USB/IP bus id), model, USB product string and
whether its zoom is announced with the auto-update bit (1 or 0). The simulated cameras' control
socket is reached at 10.0.2.100:3241.
"""
import ctypes
import errno
import fcntl
import json
import os
import select
import socket
import struct
import subprocess
import sys
import time

HOST = os.environ.get("KALVEN_RIG_HOST", "10.0.2.100")
RESULTS = os.environ.get("KALVEN_RIG_RESULTS", "/tmp")
UVCIOC_CTRL_QUERY = 0xC0107521          # _IOWR('u', 0x21, struct uvc_xu_control_query)
VIDIOC_SUBSCRIBE_EVENT = 0x4020565A     # _IOW('V', 90, struct v4l2_event_subscription)
VIDIOC_DQEVENT = 0x80885659             # _IOR('V', 89, struct v4l2_event)
V4L2_EVENT_CTRL = 3
V4L2_CID_ZOOM_ABSOLUTE = 0x009A090D
UVC_SET_CUR, UVC_GET_CUR = 0x01, 0x81
XU_UNIT, XU_SIZE = 6, 60
GIMBAL_LOCK = 5                         # extension-unit selector: byte 0 locks the gimbal
STATUS_RECORD = 6
YUY2_FRAME = 640 * 360 * 2
FRAMES = 30
REQUESTS = 100
DRIVER_TIMEOUT_S = 5.0                  # uvcvideo's UVC_CTRL_CONTROL_TIMEOUT

passed = 0
failed = 0


def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
    print("%s %s: %s" % ("PASS" if ok else "FAIL", name, detail), flush=True)


def control(command):
    with socket.create_connection((HOST, 3241), timeout=10) as sock:
        sock.sendall((command + "\n").encode())
        answer = sock.makefile().readline().strip()
    return answer


def capture_node(product):
    """The capture node (index 0) of the USB device whose product string is `product`."""
    base = "/sys/class/video4linux"
    for name in sorted(os.listdir(base)) if os.path.isdir(base) else []:
        path = os.path.join(base, name)
        try:
            with open(os.path.join(path, "index")) as f:
                if f.read().strip() != "0":
                    continue
            usb = os.path.dirname(os.path.realpath(os.path.join(path, "device")))
            with open(os.path.join(usb, "product")) as f:
                if f.read().strip() == product:
                    return "/dev/" + name, usb
        except OSError:
            continue
    return None, None


def wait_for(condition, timeout_s):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return condition()


class XuQuery(ctypes.Structure):
    _fields_ = [("unit", ctypes.c_uint8), ("selector", ctypes.c_uint8), ("query", ctypes.c_uint8),
                ("size", ctypes.c_uint16), ("data", ctypes.c_void_p)]


def xu_query(fd, query, selector, data):
    buffer = ctypes.create_string_buffer(bytes(data), len(data))
    request = XuQuery(XU_UNIT, selector, query, len(data), ctypes.cast(buffer, ctypes.c_void_p))
    result = fcntl.ioctl(fd, UVCIOC_CTRL_QUERY, request)
    return result, buffer.raw


def xu_errno(fd, query, selector, data):
    try:
        xu_query(fd, query, selector, data)
        return 0
    except OSError as error:
        return error.errno


def check_controls(name, node):
    out = subprocess.run(["v4l2-ctl", "-d", node, "--list-ctrls"], capture_output=True, text=True).stdout
    ranges = {}
    for line in out.splitlines():
        words = line.split()
        if len(words) < 4 or "(int)" not in line:
            continue
        fields = dict(w.split("=", 1) for w in words if "=" in w)
        ranges[words[0]] = {k: int(v) for k, v in fields.items() if k in ("min", "max", "step", "default")}
    wanted = ["brightness", "contrast", "saturation", "hue", "gamma", "gain", "sharpness",
              "white_balance_temperature", "exposure_time_absolute", "focus_absolute", "zoom_absolute",
              "pan_absolute", "tilt_absolute"]
    missing = [w for w in wanted if w not in ranges]
    insane = [c for c, r in ranges.items()
              if not (r["min"] <= r["default"] <= r["max"]) or r["step"] <= 0 or (r["max"] - r["min"]) % r["step"]]
    check("%s controls listed with sane ranges" % name, not missing and not insane and len(ranges) >= len(wanted),
          "%d integer controls, missing %s, insane %s" % (len(ranges), missing or "none", insane or "none"))


def check_extension_unit(name, node, loc):
    fd = os.open(node, os.O_RDWR)
    try:
        sent = bytes([1]) + bytes(XU_SIZE - 1)
        xu_query(fd, UVC_SET_CUR, GIMBAL_LOCK, sent)
        _, got = xu_query(fd, UVC_GET_CUR, GIMBAL_LOCK, bytes(XU_SIZE))
        xu_query(fd, UVC_SET_CUR, GIMBAL_LOCK, bytes(XU_SIZE))
        check("%s extension unit SET_CUR/GET_CUR round trip" % name, got == sent, got[:4].hex())
        with open(os.path.join(RESULTS, "xu-%s.json" % loc), "w") as f:
            json.dump({"sent": sent.hex(), "received": got.hex()}, f)

        samples = []
        answered = 0
        for _ in range(REQUESTS):
            started = time.monotonic()
            if xu_errno(fd, UVC_GET_CUR, STATUS_RECORD, bytes(XU_SIZE)) == 0:
                answered += 1
            samples.append(time.monotonic() - started)
        samples.sort()
        check("%s %d extension-unit requests answered, each within the driver's time-out" % (name, REQUESTS),
              answered == REQUESTS and samples[-1] < DRIVER_TIMEOUT_S,
              "%d answered; median %.2f ms, 90%% %.2f ms, slowest %.2f ms (time-out %d ms)"
              % (answered, 1e3 * samples[REQUESTS // 2], 1e3 * samples[REQUESTS * 9 // 10], 1e3 * samples[-1],
                 1e3 * DRIVER_TIMEOUT_S))

        control("fault stall unit=xu sel=%d code=4 count=1 loc=%s" % (GIMBAL_LOCK, loc))
        code = xu_errno(fd, UVC_SET_CUR, GIMBAL_LOCK, bytes(XU_SIZE))
        check("%s stall read through the request-error-code control" % name, code == errno.ERANGE,
              "errno %s (code 4, out of range, is ERANGE)" % errno.errorcode.get(code, code))

        control("fault partial bytes=30 unit=xu sel=%d req=GET_CUR count=1 loc=%s" % (STATUS_RECORD, loc))
        try:
            result, _ = xu_query(fd, UVC_GET_CUR, STATUS_RECORD, bytes(XU_SIZE))
            check("%s short reply arrives short" % name, result == 30, "ioctl returned %d for 30 of 60 bytes" % result)
        except OSError as error:
            check("%s short reply arrives short" % name, False, "errno %s" % errno.errorcode.get(error.errno))

        control("fault slow ms=400 unit=xu sel=%d count=1 loc=%s" % (STATUS_RECORD, loc))
        started = time.monotonic()
        code = xu_errno(fd, UVC_GET_CUR, STATUS_RECORD, bytes(XU_SIZE))
        took = time.monotonic() - started
        check("%s slow reply answered late" % name, code == 0 and took >= 0.4, "%.2f s" % took)

        control("fault lose unit=xu sel=%d count=1 loc=%s" % (STATUS_RECORD, loc))
        started = time.monotonic()
        code = xu_errno(fd, UVC_GET_CUR, STATUS_RECORD, bytes(XU_SIZE))
        took = time.monotonic() - started
        after = xu_errno(fd, UVC_GET_CUR, STATUS_RECORD, bytes(XU_SIZE))
        check("%s lost reply ends in a time-out, the URB unlinked" % name,
              code == errno.ETIMEDOUT and after == 0,
              "errno %s after %.1f s, next request %s" % (errno.errorcode.get(code, code), took,
                                                          "fine" if after == 0 else errno.errorcode.get(after)))
    finally:
        os.close(fd)


def check_event(name, node, loc, announced):
    fd = os.open(node, os.O_RDWR)
    try:
        subscription = struct.pack("=IIII16x", V4L2_EVENT_CTRL, V4L2_CID_ZOOM_ABSOLUTE, 0, 0)
        fcntl.ioctl(fd, VIDIOC_SUBSCRIBE_EVENT, subscription)
        time.sleep(0.3)
        control("set zoom 150 loc=%s" % loc)
        poller = select.poll()
        poller.register(fd, select.POLLPRI)
        ready = poller.poll(3000 if announced else 1500)
        value = None
        if ready:
            event = bytearray(136)
            fcntl.ioctl(fd, VIDIOC_DQEVENT, event)
            kind, = struct.unpack_from("=I", event, 0)
            value, = struct.unpack_from("=q", event, 16)
            ident, = struct.unpack_from("=I", event, 96)
            ready = kind == V4L2_EVENT_CTRL and ident == V4L2_CID_ZOOM_ABSOLUTE
        read = subprocess.run(["v4l2-ctl", "-d", node, "-C", "zoom_absolute"], capture_output=True, text=True).stdout.strip()
        if announced:
            check("%s camera's own zoom change seen as a control event" % name, bool(ready) and value == 150,
                  "event value %s; the driver then reads %s" % (value, read))
        else:
            check("%s without the auto-update bit: no control event" % name, not ready,
                  "the camera is at 150; the driver reads %s" % read)
        control("set zoom 100 loc=%s" % loc)
    finally:
        os.close(fd)


SEQUENCE_MARK = b"KSEQ"
IN_ORDER = 10


def jpeg_sequences(data):
    """The numbers the camera's JPEG frames carry in their comment segment right after SOI (None
    for a frame without one or not the camera's grey 1280x720 picture), and a word on them."""
    frames = [f + b"\xff\xd9" for f in data.split(b"\xff\xd9")[:-1]]
    numbers = []
    for frame in frames:
        head = b"\xff\xd8\xff\xfe\x00\x0a" + SEQUENCE_MARK
        sof = frame.find(b"\xff\xc0")
        size = struct.unpack_from(">HH", frame, sof + 5) if sof > 0 else (0, 0)
        numbers.append(struct.unpack_from("<I", frame, len(head))[0]
                       if frame.startswith(head) and size == (720, 1280) else None)
    return numbers, "%d JPEG frames of %s bytes" % (len(frames), sorted({len(f) for f in frames})[:3])


def yuy2_sequences(data):
    """The numbers the camera's YUY2 frames carry as their last 8 bytes ("KSEQ" and the number),
    None for a frame whose picture is not otherwise grey."""
    numbers = []
    for at in range(0, len(data) - YUY2_FRAME + 1, YUY2_FRAME):
        frame = data[at:at + YUY2_FRAME]
        picture, mark = frame[:-8], frame[-8:]
        numbers.append(struct.unpack_from("<I", mark, 4)[0]
                       if mark[:4] == SEQUENCE_MARK and picture.count(b"\x80") == len(picture) else None)
    return numbers, "%d bytes, %d frames" % (len(data), len(data) // YUY2_FRAME)


def in_order(numbers, count):
    """All `count` frames numbered, none twice (a frame delivered again or a stale buffer does
    not pass; frames the driver dropped under load leave gaps), with IN_ORDER of them one right
    after another. uvcvideo copies each transfer's data on a workqueue of several threads, so
    two frames may reach the reader swapped: that alone fails nothing."""
    if len(numbers) != count or None in numbers or len(set(numbers)) != len(numbers):
        return False
    run = longest = 1
    for before, after in zip(numbers, numbers[1:]):
        run = run + 1 if after == before + 1 else 1
        longest = max(longest, run)
    return longest >= IN_ORDER


def check_capture(name, node, transfer):
    for fourcc, width, height in (("MJPG", 1280, 720), ("YUYV", 640, 360)):
        path = "/tmp/capture-%s.raw" % fourcc
        started = time.monotonic()
        try:
            run = subprocess.run(["v4l2-ctl", "-d", node, "--set-fmt-video=width=%d,height=%d,pixelformat=%s" % (width, height, fourcc),
                                  "--stream-mmap", "--stream-count=%d" % FRAMES, "--stream-to=" + path],
                                 capture_output=True, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            check("%s capture %s over %s" % (name, fourcc, transfer), False, "no end after 60 s")
            continue
        took = time.monotonic() - started
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            data = b""
        numbers, detail = (jpeg_sequences if fourcc == "MJPG" else yuy2_sequences)(data)
        fps = [w for w in run.stderr.split() if w.replace(".", "", 1).isdigit()]
        check("%s capture %s over %s" % (name, fourcc, transfer), run.returncode == 0 and in_order(numbers, FRAMES),
              "%s numbered %s, status %d, in %.1f s, v4l2-ctl fps %s"
              % (detail, numbers, run.returncode, took, fps[-1] if fps else "-"))


def check_camera(loc, model, product, announced):
    name = model
    found = wait_for(lambda: capture_node(product)[0], 60)
    dmesg = subprocess.run(["dmesg"], capture_output=True, text=True).stdout
    check("%s found by uvcvideo" % name, "Found UVC 1.50 device %s" % product in dmesg, product)
    check("%s capture node" % name, bool(found), found or "none")
    if not found:
        return
    check_controls(name, found)
    check_extension_unit(name, found, loc)
    check_event(name, found, loc, announced)
    check_capture(name, found, "isochronous")
    answer = control("set streaming bulk loc=%s" % loc)
    node = wait_for(lambda: capture_node(product)[0] if video_endpoint_type(product) == "Bulk" else None, 60)
    check("%s re-enumerated with a bulk endpoint" % name, answer == "ok" and bool(node), answer)
    if node:
        check_capture(name, node, "bulk")


def video_endpoint_type(product):
    """The type of the streaming interface's endpoint 0x81 as the host set it up (alternate setting 0)."""
    usb = capture_node(product)[1]
    if usb is None:
        return None
    try:
        with open(os.path.join(usb, os.path.basename(usb) + ":1.1", "ep_81", "type")) as f:
            return f.read().strip()
    except OSError:
        return None


def check_hotplug(loc, model, product):
    import threading
    monitor = subprocess.Popen(["stdbuf", "-oL", "udevadm", "monitor", "--udev", "--subsystem-match=video4linux"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(iter(monitor.stdout.readline, "")), daemon=True)
    reader.start()
    # The monitor listens once it has said which events it prints ("UDEV - the event which
    # udev sends out after rule processing"); under load that takes well over a second.
    listening = wait_for(lambda: any(l.startswith("UDEV") for l in list(lines)), 30)
    count = lambda action: sum(1 for l in list(lines) if " %s " % action in l)
    started = time.monotonic()
    detached = control("detach %s" % loc)
    gone = wait_for(lambda: capture_node(product)[0] is None and count("remove") >= 1, 30)
    attached = control("attach %s loc=%s" % (model, loc))
    back = wait_for(lambda: capture_node(product)[0] and count("add") >= 1, 60)
    took = time.monotonic() - started
    monitor.terminate()
    monitor.wait(timeout=10)
    check("%s detach and attach seen by udev" % model,
          listening and detached == "ok" and gone and attached.startswith("ok") and bool(back),
          "monitor listening: %s; %d remove, %d add events (video4linux); back after %.1f s"
          % (bool(listening), count("remove"), count("add"), took))


def check_unplug_during_capture(loc, model, product):
    """The camera pulled out while it streams: the capture ends with an error, not a hang, and
    the camera comes back when plugged in again."""
    node = capture_node(product)[0]
    if not node:
        check("%s unplug during a capture" % model, False, "no capture node")
        return
    stream = subprocess.Popen(["v4l2-ctl", "-d", node, "--stream-mmap", "--stream-count=100000", "--stream-to=/dev/null"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    time.sleep(3)
    streaming = stream.poll() is None
    detached = control("detach %s" % loc)
    started = time.monotonic()
    try:
        stream.wait(timeout=30)
    except subprocess.TimeoutExpired:
        stream.kill()
        stream.wait()
    took = time.monotonic() - started
    gone = wait_for(lambda: capture_node(product)[0] is None, 30)
    attached = control("attach %s loc=%s" % (model, loc))
    back = wait_for(lambda: capture_node(product)[0], 60)
    check("%s unplug during a capture" % model,
          streaming and detached == "ok" and took < 30 and gone and attached.startswith("ok") and bool(back),
          "capture ended %.1f s after the unplug with status %s (%s); node gone %s, back as %s"
          % (took, stream.returncode, (stream.stderr.read().strip().splitlines() or ["-"])[-1], bool(gone), back))


def declared(cameras):
    """The name of every line main() prints for `cameras`, in order."""
    names = []
    for _, model, _, announced in cameras:
        names += ["%s %s" % (model, what) for what in (
            "found by uvcvideo", "capture node", "controls listed with sane ranges",
            "extension unit SET_CUR/GET_CUR round trip",
            "%d extension-unit requests answered, each within the driver's time-out" % REQUESTS,
            "stall read through the request-error-code control", "short reply arrives short",
            "slow reply answered late", "lost reply ends in a time-out, the URB unlinked",
            "camera's own zoom change seen as a control event" if announced == "1"
            else "without the auto-update bit: no control event",
            "capture MJPG over isochronous", "capture YUYV over isochronous",
            "re-enumerated with a bulk endpoint", "capture MJPG over bulk", "capture YUYV over bulk")]
    names.append("%s unplug during a capture" % cameras[-1][1])
    names.append("%s detach and attach seen by udev" % cameras[0][1])
    return names


def main():
    if sys.argv[1] == "--declare":
        print("\n".join(declared([arg.split(":") for arg in sys.argv[2:]])))
        return 0
    cameras = [arg.split(":") for arg in sys.argv[1:]]
    for loc, model, product, announced in cameras:
        check_camera(loc, model, product.replace("_", " "), announced == "1")
    loc, model, product, _ = cameras[-1]
    check_unplug_during_capture(loc, model, product.replace("_", " "))
    loc, model, product, _ = cameras[0]
    check_hotplug(loc, model, product.replace("_", " "))
    print("guest: %d passed, %d failed" % (passed, failed), flush=True)
    # Run to the end: the lines above say how each check went.
    return 0


if __name__ == "__main__":
    sys.exit(main())
