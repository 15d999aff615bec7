#!/usr/bin/env python3
"""Computes the request frames and control bytes used by the camera command tests.

Written from the command descriptions alone (receiver module, command set and id, payload
layout, little-endian values, float32, scaling and rounding rules), without looking at the C++
command groups. The frame encoder is the one of frame_vectors.py. Run it and paste the rows into
the test tables.
"""

import math
import struct

from frame_vectors import encode

ASYNC = 0x10   # request, no reply wanted
SYNC = 0x12    # request, reply wanted
ROUTE = {"camera": 0xE1, "gimbal": 0xE2, "ai": 0xE3, "system": 0xE8}


def f32(v):
    return struct.pack("<f", v)


def s16(v):
    return struct.pack("<h", v)


def u16(v):
    return struct.pack("<H", v)


def s32(v):
    return struct.pack("<i", v)


def hundredths(v):
    # v x 100 truncated toward zero, low 16 bits kept
    return u16(int(math.trunc(v * 100.0)) & 0xFFFF)


def round_half_up(v):
    return math.floor(v + 0.5) if v - math.floor(v) != 0.5 else math.floor(v) + 1


def packed_ip(ip):
    a, b, c, d = (int(p) for p in ip.split("."))
    return struct.pack("<I", (a << 24) | (b << 16) | (c << 8) | d)


def frame(flags, module, cmd, payload=b"", seq=0):
    return encode(0, flags, seq, ROUTE[module], cmd, payload)


def row(name, data):
    print(f'    QTest::newRow("{name}") << ... << QByteArray::fromHex("{data.hex()}");')


def shell(text):
    payload = b"\x14" + text.encode() + b"\x00"
    return payload + bytes(48 - len(payload))


def main():
    print("queued commands (no reply wanted), sequence 0:")
    row("aiSetGestureCtrlIndividual zoom on", frame(ASYNC, "ai", 0x3090, b"\x01\x01"))
    row("aiSetGestureCtrlIndividual 0x100 off", frame(ASYNC, "ai", 0x3090, b"\x00\x00"))
    row("aiSetButtonSwitchForMe on", frame(ASYNC, "ai", 0x3094, b"\x01"))
    row("aiGimbalSpeedCtrl 30 -15.5",
        frame(ASYNC, "ai", 0x3023, b"\x03" + f32(200.0) + f32(30.0) + f32(-15.5)))
    row("aiSetGestureZoomFactor 2.5", frame(ASYNC, "ai", 0x3093, f32(2.5)))
    row("aiSetGimbalBootPos", frame(ASYNC, "ai", 0x3035,
                                    f32(10.5) + f32(-20.25) + f32(30.0) + f32(1.5)))
    row("aiTrgGimbalBootPos", frame(ASYNC, "ai", 0x303A))
    row("aiSetEnabled on", frame(ASYNC, "ai", 0x3051, b"\x00\x01"))
    row("aiSetEnabled off", frame(ASYNC, "ai", 0x3051, b"\x00\x00"))
    row("aiSetTrackingMode 2", frame(ASYNC, "ai", 0x3091, b"\x02"))
    row("aiSetTrackingMode 258", frame(ASYNC, "ai", 0x3091, bytes([258 & 0xFF])))
    row("gimbalLock on", frame(ASYNC, "gimbal", 0x2022, b"\x01\x01\x01"))
    row("gimbalSpeedCtrl 1.239 -0.5",
        frame(ASYNC, "gimbal", 0x2004, s16(0) + hundredths(1.239) + hundredths(-0.5)))
    row("gimbalSetSpeedPosition", frame(ASYNC, "gimbal", 0x2006,
                                        hundredths(1.239) + hundredths(0) + hundredths(-0.5)
                                        + s16(100) + s16(-200) + s16(300)))
    row("cameraSetZoomRatio frame 2.0625",
        frame(ASYNC, "camera", 0x1283, s16(100) + s32(round_half_up(2.0625 * 1000.0))))
    row("cameraSetZoomRatio frame -0.0625",
        frame(ASYNC, "camera", 0x1283, s16(-5) + s32(round_half_up(-0.0625 * 1000.0))))
    # Beyond the int range a speed saturates (its low 16 bits go out); NaN is 0.
    int_max = 2**31 - 1
    row("gimbalSpeedCtrl 1e12 nan",
        frame(ASYNC, "gimbal", 0x2004, s16(0) + u16(int_max & 0xFFFF) + u16(0)))
    row("cameraSetZoomRatio frame 1e10 saturates",
        frame(ASYNC, "camera", 0x1283, s16(100) + s32(int_max)))
    row("cameraSetDevRunStatus sleep", frame(ASYNC, "camera", 0x13C2, b"\x01\x03"))
    row("cameraSetDevRunStatus run", frame(ASYNC, "camera", 0x13C2, b"\x01\x01"))
    row("cameraSetFaceFocus on", frame(ASYNC, "camera", 0x13D2, b"\x01"))

    print("queries (reply wanted), sequence 0:")
    row("aiGetAiStatus", frame(SYNC, "ai", 0x3092))
    row("aiGetGimbalBootPos", frame(SYNC, "ai", 0x3036))
    row("gimbalGetAttitudeInfo", frame(SYNC, "gimbal", 0x2001))
    row("cameraGetDevRunStatus", frame(SYNC, "camera", 0x13C2, b"\x00\x00"))
    row("cameraGetFaceFocus", frame(SYNC, "camera", 0x11D2))
    row("cameraRestoreFactorySettings", frame(SYNC, "camera", 0x13C4, b"\x01"))

    print("upgrade and log requests (camera at 192.168.5.10, host_port 10086):")
    server = packed_ip("192.168.5.20") + u16(10086)
    row("reqDevUpgrade uvc", frame(ASYNC, "system", 0x8061, server + b"\x03"))
    row("reqDevUpgrade upgrade mode", frame(SYNC, "system", 0x8061, server + b"\x00"))
    row("reqDevChangeIpAddr", frame(ASYNC, "system", 0x8064, packed_ip("192.168.5.10") + b"\x03"))
    row("cameraPrepareLog 1", frame(SYNC, "camera", 0x11CD,
                                    shell("cp /app/private/LogFac* /log/ai/ -rf &")))
    row("cameraPrepareLog 2", frame(SYNC, "camera", 0x11CD,
                                    shell("cp /factory/*.json /log/ai/ &"), seq=1))
    row("cameraIndicateUpgrade", frame(SYNC, "camera", 0x8001, b"\x01"))
    row("setUgMode 5", frame(SYNC, "system", 0x8066, b"\x05"))
    row("setUgMode 5 after one request", frame(SYNC, "system", 0x8066, b"\x05", seq=1))

    print("preset add requests (selector 7, 60 bytes, shown up to the name's end):")
    def preset_add(pid, x, y, z, zoom, name):
        return (b"\x00" + bytes([pid]) + s16(x) + s16(y) + s16(z) + u16(zoom)
                + bytes([len(name)]) + name)
    row("add slot 2", preset_add(2, 150, -6000, 12800, 250, "Preset Location 3".encode()))
    forty_nine = ("\u00e9" * 24 + "x").encode()          # 49 bytes, a 2-byte character at 46..47
    print(f"    49-byte name ({len(forty_nine)}) cut to 47 bytes: keeps 23 characters (46 bytes)")
    row("add 49-byte name", preset_add(0, 1, 2, 3, 100, ("\u00e9" * 23).encode()))
    ascii48 = b"A" * 48
    row("add 48-byte ascii name", preset_add(1, -1, -2, -3, 400, ascii48[:47]))

    print("zoom, focus, pan and tilt values:")
    for lo, hi, ratio in ((0, 100, 1.5), (100, 400, 1.5), (100, 400, 2.0), (100, 200, 1.125),
                          (100, 200, 0.875), (100, 200, 1.0)):
        v = lo + round_half_up((hi - lo) * (ratio - 1.0))
        print(f"    zoom write range {lo}..{hi} ratio {ratio}: {v} -> {u16(v & 0xFFFF).hex()}")
    for lo, hi, zoom in ((0, 200, 1), (0, 200, 3), (0, 200, 300), (0, 200, -10), (100, 200, 150),
                         (100, 200, 250), (100, 200, 50), (100, 400, 102), (0, 100, 1)):
        r = round_half_up((zoom - lo) * 100.0 / (hi - lo))
        print(f"    normalizedZoom {lo}..{hi} zoom {zoom}: {max(0, min(100, r))}")
    print(f"    focus ratio 33 over 0..1023: {0 + 33 * (1023 - 0) // 100} "
          f"-> {u16(0 + 33 * 1023 // 100).hex()}")
    print(f"    focus 512 over 0..1023: {(512 - 0) * 100 // 1023}")
    for ratio in (33, 100, 0):
        v = 0 + ratio * (255 - 0) // 100
        print(f"    focus ratio {ratio} over 0..255: {v} -> {u16(v).hex()}")
    for focus in (200, 255, 0):
        print(f"    focus {focus} over 0..255: {(focus - 0) * 100 // 255}")
    print(f"    pan 30 tilt -10 over +-540000: {s32(30 * 3600).hex()} {s32(-10 * 3600).hex()}")
    print(f"    pan 200 over +-540000: {s32(min(200 * 3600, 540000)).hex()}")
    pan = max(-612000, min(200 * 3600, 612000))
    tilt = max(-324000, min(-100 * 3600, 324000))
    print(f"    pan 200 tilt -100 over +-612000, +-324000: {(s32(pan) + s32(tilt)).hex()}")
    print(f"    pan 30 tilt -10 there: {(s32(30 * 3600) + s32(-10 * 3600)).hex()}")

    def rel(v, top):
        v = max(-1.0, min(1.0, v))
        d = int(math.trunc(v * top))
        return bytes([1 if d > 0 else 0xFF if d < 0 else 0, abs(d)])
    print(f"    relative pan -0.5 tilt 1.5, top speeds 10 and 200: {(rel(-0.5, 10) + rel(1.5, 200)).hex()}")
    print(f"    relative pan -0.5 tilt 1.5, top speeds 30 and 20: {(rel(-0.5, 30) + rel(1.5, 20)).hex()}")
    print(f"    relative pan 0.02 tilt -0.999, top speeds 30 and 20: {(rel(0.02, 30) + rel(-0.999, 20)).hex()}")


if __name__ == "__main__":
    main()
