#!/usr/bin/env python3
"""Computes the wire bytes the simulated-camera tests expect, from the camera's documented
formats alone (frame layout, CRC-16/USB, the header CRC-8 table with its entry 0x47 = 0x0D,
identity replies, class-specific descriptors). Run it and paste its output into the tests'
_data tables: python3 tests/sim/make_expected.py
"""
import hashlib
import struct


def crc16_usb(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc ^ 0xFFFF


def crc8_table():
    table = []
    for i in range(256):
        v = i
        for _ in range(8):
            v = ((v << 1) ^ 0x07) & 0xFF if v & 0x80 else (v << 1) & 0xFF
        table.append(v)
    table[0x47] = 0x0D  # the firmware's table
    return table


CRC8 = crc8_table()


def crc8(data, trace=None):
    c = 0
    for b in data:
        if trace is not None:
            trace.append(c ^ b)
        c = CRC8[c ^ b]
    return c


def frame(version, flags, seq, sender, receiver, cmd, payload=b""):
    length = 12 + len(payload)
    f = bytearray([0xAA]) + struct.pack(">H", (version << 12) | length) + bytes([flags])
    f += struct.pack(">H", seq) + b"\0\0" + b"\0" + bytes([(sender << 4) | receiver])
    f += struct.pack(">H", cmd) + payload
    if version == 2:
        f[8] = crc8(bytes(f[:12]))
    f[6:8] = struct.pack(">H", crc16_usb(bytes(f)))
    return bytes(f)


def hx(b):
    return b.hex()


def pad60(b):
    return b + bytes(60 - len(b))


def row(name, *cells):
    print('    QTest::newRow("%s") << %s;' % (name, " << ".join(cells)))


def q(s):
    return 'QByteArray::fromHex("%s")' % s


MODELS = {  # name: product idx, branch idx, platform idx, build idx, socver, default fw, prefix
    "vuro": (2, 0, 2, 0, 1, "1.3.8.15", "KVUR"),
    "vuro4k": (2, 0, 5, 0, 2, "2.0.4.31", "KVU4"),
    "sela": (4, 0, 4, 0, 1, "1.1.6.9", "KSEL"),
    "sela4k": (4, 0, 5, 0, 2, "2.1.0.3", "KSE4"),
    "unknown": (2, 1, 6, 1, 3, "0.9.0.1", "KUNK"),
}


def packed(version):
    a, b, c, d = (int(p) for p in version.split("."))
    return struct.pack("<I", (a << 24) | (b << 16) | (c << 8) | d)


def identity_rows(location=0x14100000):
    print("// identity replies: model, request transfer, reply frame")
    for name, (prod, branch, plat, build, soc, fw, prefix) in MODELS.items():
        serial = "%s%010d" % (prefix, location)
        uuid = hashlib.sha256(("%s/%s" % (name, serial)).encode()).digest()[:24]
        info = bytes([prod, branch, plat, build]) + packed(fw) + uuid + bytes([1, soc])
        sn = serial.encode().ljust(14, b"\0")[:14]
        for seq, (cmd, data) in enumerate(((0x8060, uuid), (0x8010, packed(fw)), (0x8065, info), (0x8063, sn))):
            request = frame(0, 0x12, 0x0100 + seq, 0xE, 8, cmd)
            reply = frame(0, 0x01, 0x0100 + seq, 8, 0xE, cmd, b"\0" + data)
            row("%s 0x%04x" % (name, cmd), '"%s"' % name, q(hx(pad60(request))), q(hx(reply)))


def find_seq_hitting_0x47(version, flags, sender, receiver, cmd, payload=b""):
    for seq in range(65536):
        f = bytearray(frame(version, flags, seq, sender, receiver, cmd, payload))
        f[6] = f[7] = f[8] = 0
        steps = []
        crc8(bytes(f[:12]), steps)
        if 0x47 in steps:
            return seq
    raise SystemExit("no sequence number hits entry 0x47")


def request_rows():
    print("// request frames: name, 60-byte transfer, accepted, reply expected (frame bytes)")
    fw = packed("1.3.8.15")
    ok = frame(0, 0x12, 0x0001, 0xE, 8, 0x8010)
    reply = frame(0, 0x01, 0x0001, 8, 0xE, 0x8010, b"\0" + fw)
    row("v0 version request", q(hx(pad60(ok))), "true", q(hx(reply)))
    no_reply = frame(0, 0x10, 0x0002, 0xE, 8, 0x8010)
    row("no reply wanted", q(hx(pad60(no_reply))), "true", q(""))
    seq = find_seq_hitting_0x47(2, 0x12, 0xE, 8, 0x8010)
    v2 = frame(2, 0x12, seq, 0xE, 8, 0x8010)
    reply_v2 = frame(0, 0x01, seq, 8, 0xE, 0x8010, b"\0" + fw)
    row("v2 request, crc8 walk uses entry 0x47 (seq 0x%04x)" % seq, q(hx(pad60(v2))), "true", q(hx(reply_v2)))
    bad = bytearray(v2)
    bad[8] ^= 0x01
    bad[6:8] = struct.pack(">H", crc16_usb(bytes(bad[:6]) + b"\0\0" + bytes(bad[8:])))
    row("v2 wrong crc8", q(hx(pad60(bytes(bad)))), "false", q(""))
    bad = bytearray(ok)
    bad[7] ^= 0x01
    row("wrong crc16", q(hx(pad60(bytes(bad)))), "false", q(""))
    bad = bytearray(ok)
    bad[0] = 0xAB
    row("wrong sync", q(hx(pad60(bytes(bad)))), "false", q(""))
    short = bytearray(ok)
    short[1:3] = struct.pack(">H", 11)
    row("declared length 11", q(hx(pad60(bytes(short)))), "false", q(""))
    long_ = bytearray(ok)
    long_[1:3] = struct.pack(">H", 61)
    row("declared length 61", q(hx(pad60(bytes(long_)))), "false", q(""))
    row("sender not the host", q(hx(pad60(frame(0, 0x12, 3, 0x1, 8, 0x8010)))), "false", q(""))
    row("receiver no module", q(hx(pad60(frame(0, 0x12, 4, 0xE, 5, 0x8010)))), "false", q(""))
    row("response flag set", q(hx(pad60(frame(0, 0x13, 5, 0xE, 8, 0x8010)))), "false", q(""))
    unknown = frame(0, 0x12, 6, 0xE, 8, 0x8FFF)
    row("unknown command", q(hx(pad60(unknown))), "true", q(hx(frame(0, 0x01, 6, 8, 0xE, 0x8FFF, b"\x01"))))
    wrong_module = frame(0, 0x12, 7, 0xE, 3, 0x8010)
    row("identity asked of the AI module", q(hx(pad60(wrong_module))), "true",
        q(hx(frame(0, 0x01, 7, 3, 0xE, 0x8010, b"\x01"))))


def reply_version2_row():
    print("// version-2 reply of get_version, seq chosen so the reply's crc8 walk uses entry 0x47")
    fw = packed("1.3.8.15")
    for seq in range(65536):
        reply = frame(2, 0x01, seq, 8, 0xE, 0x8010, b"\0" + fw)
        f = bytearray(reply)
        f[6] = f[7] = f[8] = 0
        steps = []
        crc8(bytes(f[:12]), steps)
        if 0x47 in steps:
            req = frame(0, 0x12, seq, 0xE, 8, 0x8010)
            print("    request %s" % hx(pad60(req)))
            print("    reply   %s" % hx(reply))
            return


# bmControls bits of the controls the camera implements (UVC 1.5 tables 3-6 and 3-8).
CT_BITS = {"AE_MODE": 1, "AE_PRIORITY": 2, "EXPOSURE_TIME_ABSOLUTE": 3, "FOCUS_ABSOLUTE": 5,
           "ZOOM_ABSOLUTE": 9, "ZOOM_RELATIVE": 10, "PANTILT_ABSOLUTE": 11, "PANTILT_RELATIVE": 12,
           "FOCUS_AUTO": 17, "PRIVACY": 18}
PU_BITS = {"BRIGHTNESS": 0, "CONTRAST": 1, "HUE": 2, "SATURATION": 3, "SHARPNESS": 4, "GAMMA": 5,
           "WHITE_BALANCE_TEMPERATURE": 6, "BACKLIGHT_COMPENSATION": 8, "GAIN": 9,
           "POWER_LINE_FREQUENCY": 10, "HUE_AUTO": 11, "WHITE_BALANCE_TEMPERATURE_AUTO": 12,
           "CONTRAST_AUTO": 18}
KALVEN_GUID = bytes.fromhex("4b414c56454e11e99a5c2c1e3d70a106")
FOREIGN_GUID = bytes.fromhex("23e49ed019784f15b22b647701a61e9c")


def bitmap(bits):
    value = 0
    for bit in bits.values():
        value |= 1 << bit
    return value.to_bytes(3, "little")


def desc(subtype, body):
    return bytes([3 + len(body), 0x24, subtype]) + body


def descriptors(variant):
    ct, pu, xu = 1, 2, (3 if variant == "NoHeader" else 6)
    if variant == "OtherProcessingUnitId":
        pu = 5
    units = desc(2, bytes([ct]) + struct.pack("<H", 0x0201) + bytes(8) + b"\x03" + bitmap(CT_BITS))
    if variant == "NonCameraInputTerminal":
        units += desc(2, bytes([8]) + struct.pack("<H", 0x0202) + b"\0\0" + b"\x02\x3f\x00"
                      + b"\x06\x00\x00\x03\xff\xff\xff")
    units += desc(5, bytes([pu, 1, 0, 0, 3]) + bitmap(PU_BITS) + b"\0\0")
    if variant == "TwoExtensionUnits":
        units += desc(6, bytes([4]) + FOREIGN_GUID + bytes([2, 1, pu, 1, 0x03, 0]))
    units += desc(6, bytes([xu]) + KALVEN_GUID + bytes([7, 1, pu, 1, 0x7F, 0]))
    if variant == "ZeroLengthDescriptor":
        units += bytes.fromhex("0024060906")
    units += desc(3, bytes([7]) + struct.pack("<H", 0x0101) + bytes([0, xu, 0]))
    if variant == "NoHeader":
        return units, (ct, pu, xu)
    header_len = 13
    header = desc(1, struct.pack("<HH", 0x0150, header_len + len(units)) + struct.pack("<I", 48000000) + b"\x01\x01")
    return header + units, (ct, pu, xu)


def descriptor_rows():
    print("// descriptors: variant, bytes, ct, pu, xu")
    for variant in ("Standard", "NoHeader", "TwoExtensionUnits", "OtherProcessingUnitId",
                    "NonCameraInputTerminal", "ZeroLengthDescriptor"):
        data, (ct, pu, xu) = descriptors(variant)
        row(variant, "DescriptorVariant::%s" % variant, q(hx(data)), str(ct), str(pu), str(xu))


def fault_rows():
    print("// damaged replies to the v0 version request (seq 1): fault command, reply frame")
    fw = packed("1.3.8.15")
    good = frame(0, 0x01, 0x0001, 8, 0xE, 0x8010, b"\0" + fw)

    def flip(index, mask=0x01):
        b = bytearray(good)
        b[index] ^= mask
        return bytes(b)

    length61 = bytearray(good)
    length61[1:3] = struct.pack(">H", 61)
    sync = bytearray(good)
    sync[0] = 0x55
    rows = (
        ("corrupt kind=crc16", flip(7)),
        ("corrupt kind=crc8", flip(8)),
        ("corrupt kind=length", bytes(length61)),
        ("corrupt kind=sync", bytes(sync)),
        ("corrupt kind=receiver", frame(0, 0x01, 0x0001, 8, 1, 0x8010, b"\0" + fw)),
        ("corrupt kind=request", frame(0, 0x10, 0x0001, 8, 0xE, 0x8010, b"\0" + fw)),
        ("result value=3", frame(0, 0x01, 0x0001, 8, 0xE, 0x8010, b"\x03" + fw)),
        ("short", frame(0, 0x01, 0x0001, 8, 0xE, 0x8010, b"\0" + fw[:3])),
        ("short bytes=4", frame(0, 0x01, 0x0001, 8, 0xE, 0x8010, b"\0")),
        ("fail cmd=get_version result=5", frame(0, 0x01, 0x0001, 8, 0xE, 0x8010, b"\x05")),
        ("fail cmd=get_uuid", good),
    )
    for command, reply in rows:
        row(command, '"%s"' % command, q(hx(reply)))


def checksum_rows():
    print("// checksums: input, crc16, crc8")
    for name, data in (("123456789", b"123456789"), ("abc", b"abc"), ("0x47", b"\x47"), ("empty", b"")):
        print('    QTest::newRow("%s") << %s << quint16(0x%04x) << quint8(0x%02x);'
              % (name, q(hx(data)), crc16_usb(data) if data else 0, crc8(data)))


def le16(v):
    return struct.pack("<h", v) if v < 0 else struct.pack("<H", v)


def preset_add(pid, x, y, z, zoom, name):
    return bytes([0x00, pid]) + le16(x) + le16(y) + le16(z) + le16(zoom) + bytes([len(name)]) + name


def preset_answer(pid, x, y, z, zoom, name):
    answer = bytes([0xAA, 0x01, 0x00, pid]) + le16(x) + le16(y) + le16(z) + le16(zoom) + bytes([len(name)]) + name
    return pad60(answer[:60])


def preset_rows():
    print("// presets: name, add record (60 bytes), query record, answer (60 bytes)")
    name47 = bytes(ord("a") + i % 26 for i in range(47))
    name49 = bytes(ord("A") + i % 26 for i in range(49))
    utf8 = "B\u00fcro \u2615".encode("utf-8")
    cases = (
        ("short name", (1, 1500, -300, -12000, 250, b"Desk")),
        ("empty name", (0, 0, 0, 0, 100, b"")),
        ("utf-8 name", (2, -9000, 9000, 17000, 400, utf8)),
        ("47-byte name fits the answer", (3, 1, 2, 3, 120, name47)),
        ("49-byte name is cut in the answer", (15, -1, -2, -3, 65535, name49)),
    )
    for label, (pid, x, y, z, zoom, name) in cases:
        row(label, q(hx(pad60(preset_add(pid, x, y, z, zoom, name)))), q(hx(pad60(bytes([0x02, 0x01, pid])))),
            q(hx(preset_answer(pid, x, y, z, zoom, name))))


def gimbal_rows():
    print("// gimbal payloads")
    print("    move_to speeds 100 1000 2000, target 0 4500 -9000: %s" % hx(le16(100) + le16(1000) + le16(2000) + le16(0) + le16(4500) + le16(-9000)))
    print("    attitude 0 4500 -9000: %s" % hx(le16(0) + le16(4500) + le16(-9000)))
    print("    speed 0, tilt 1000, pan -2000: %s" % hx(le16(0) + le16(1000) + le16(-2000)))
    f = lambda v: struct.pack("<f", v)
    print("    steer [3][200][30][-15.5]: %s" % hx(b"\x03" + f(200.0) + f(30.0) + f(-15.5)))
    print("    steer [3][10][30][-15.5]: %s" % hx(b"\x03" + f(10.0) + f(30.0) + f(-15.5)))
    print("    boot 0 -10.5 45 2.5: %s" % hx(f(0.0) + f(-10.5) + f(45.0) + f(2.5)))
    print("    pantilt abs pan -4500*36 tilt 1000*36: %s" % hx(struct.pack("<ii", -4500 * 36, 1000 * 36)))
    print("    zoom ratio speed 100 ratio 1500: %s" % hx(le16(100) + struct.pack("<i", 1500)))
    print("    upgrade request 192.168.5.20 10086 3: %s" % hx(struct.pack("<I", (192 << 24) | (168 << 16) | (5 << 8) | 20) + struct.pack("<H", 10086) + b"\x03"))
    print("    prepare log: %s" % hx(b"\x14" + b"cp /app/private/LogFac* /log/ai/ -rf &" + b"\0"))


def pattern(n):
    """The file content the transfer tests use: byte i is (7 i + 3) mod 256."""
    return bytes((7 * i + 3) & 0xFF for i in range(n))


def crc32(data):
    crc = 0xFFFFFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xEDB88320 if crc & 1 else crc >> 1
    return crc ^ 0xFFFFFFFF


def transfer_rows():
    print("// main-system download of a 103-byte image: information record, then packets")
    data = pattern(103)
    name = b"/app/private/mask0.jpg"
    info = bytes([1, 1]) + struct.pack("<HHIH", 64, 36, len(data), 90) + struct.pack("<I", crc32(data)) + name
    print("    info %s" % hx(pad60(info)))
    for seq in range(1, 4):
        chunk = data[(seq - 1) * 51:seq * 51]
        rec = bytearray(bytes([2]) + struct.pack("<IHH", seq, 0, len(chunk)) + chunk)
        rec[5:7] = struct.pack("<H", crc16_usb(bytes(rec)))
        print("    packet %d %s" % (seq, hx(pad60(bytes(rec)))))
    print("// main-system upload of a 102-byte file: data packets")
    data = pattern(102)
    for seq in range(1, 3):
        chunk = data[(seq - 1) * 51:seq * 51]
        rec = bytearray(bytes([4]) + struct.pack("<IHH", seq, 0, len(chunk)) + chunk)
        rec[5:7] = struct.pack("<H", crc16_usb(bytes(rec[1:])))
        print("    packet %d %s" % (seq, hx(pad60(bytes(rec)))))
    print("// upgrade-program upload of a 105-byte file: packets on selector 6")
    data = pattern(105)
    for seq in range(1, 4):
        chunk = data[(seq - 1) * 52:seq * 52]
        rec = bytearray(struct.pack("<IHH", seq, 0, len(chunk)) + chunk)
        rec[4:6] = struct.pack("<H", crc16_usb(bytes(rec)))
        print("    packet %d %s" % (seq, hx(pad60(bytes(rec)))))
    print("// upgrade-program download of a 300-byte file in 128-byte packets: video packets")
    data = pattern(300)
    for seq in range(1, 4):
        chunk = data[(seq - 1) * 128:seq * 128]
        pkt = bytearray(struct.pack("<III", seq, 0, len(chunk)) + chunk)
        pkt[4:8] = struct.pack("<I", crc32(bytes(pkt)))
        print("    packet %d header %s" % (seq, hx(bytes(pkt[:12]))))
    print("    crc32 of pattern(300): %08x, of b'123456789': %08x" % (crc32(data), crc32(b"123456789")))


if __name__ == "__main__":
    transfer_rows()
    preset_rows()
    gimbal_rows()
    checksum_rows()
    descriptor_rows()
    request_rows()
    reply_version2_row()
    identity_rows()
    fault_rows()
