#!/usr/bin/env python3
"""Computes the extension-unit frames used by tst_protocolmsg.cpp.

Written from the frame description alone (header layout, CRC-16/USB over the whole frame with
bytes 6-7 zeroed, table CRC-8 over the 12 header bytes with bytes 6-8 zeroed for version 2),
without looking at the C++ codec. Run it and paste the rows into the test tables.
"""


def crc16_usb(data):
    # Bitwise CRC-16/USB: reflected polynomial 0x8005 (0xA001), init 0xFFFF, final XOR 0xFFFF.
    reg = 0xFFFF
    for b in data:
        reg ^= b
        for _ in range(8):
            reg = (reg >> 1) ^ 0xA001 if reg & 1 else reg >> 1
    return reg ^ 0xFFFF


def crc8_generated_table():
    table = []
    for i in range(256):
        reg = i
        for _ in range(8):
            reg = ((reg << 1) ^ 0x07) & 0xFF if reg & 0x80 else (reg << 1) & 0xFF
        table.append(reg)
    return table


GENERATED = crc8_generated_table()
STORED = list(GENERATED)
assert STORED[71] == 0xD2
STORED[71] = 0x0D  # the table the cameras use differs from the generated one here


def crc8(data, table=STORED):
    reg = 0
    walk = []
    for b in data:
        walk.append(reg ^ b)
        reg = table[reg ^ b]
    return reg, walk


def encode(version, flags, seq, route, cmd, payload):
    length = 12 + len(payload)
    frame = bytearray(12) + bytearray(payload)
    frame[0] = 0xAA
    ver_len = (version << 12) | length
    frame[1:3] = ver_len.to_bytes(2, "big")
    frame[3] = flags
    frame[4:6] = seq.to_bytes(2, "big")
    frame[9] = route
    frame[10:12] = cmd.to_bytes(2, "big")
    if version == 2:
        frame[8], _ = crc8(frame[0:12])
    frame[6:8] = crc16_usb(frame[0:length]).to_bytes(2, "big")
    return frame


def hexs(data):
    return data.hex()


def row(name, frame):
    print(f'    {name}: "{hexs(frame)}"')


def find_entry71_frame(flags, route, cmd, payload):
    """A version-2 frame whose CRC-8 walk indexes entry 71 (so the stored table matters)."""
    for seq in range(0x10000):
        frame = encode(2, flags, seq, route, cmd, payload)
        header = bytearray(frame[0:12])
        header[6] = header[7] = header[8] = 0
        stored, walk = crc8(header)
        generated, _ = crc8(header, GENERATED)
        if 0x47 in walk and stored != generated:
            return seq, frame, stored, generated
    raise SystemExit("no frame found")


def main():
    print("encode rows (version, flags, seq, route, cmd, payload -> wire):")
    row("v0 len 12 uuid request seq 0", encode(0, 0x12, 0x0000, 0xE8, 0x8060, b""))
    row("v0 len 13 indicate upgrade seq 0x1234", encode(0, 0x12, 0x1234, 0xE1, 0x8001, b"\x01"))
    payload48 = bytes(range(1, 49))
    row("v0 len 60 seq 0xffff", encode(0, 0x10, 0xFFFF, 0xE3, 0x3092, payload48))

    seq, frame, stored, generated = find_entry71_frame(0x12, 0xE8, 0x8065, b"\x05\x06")
    print(f"v2 request hitting entry 71: seq=0x{seq:04x} crc8 stored=0x{stored:02x} "
          f"generated=0x{generated:02x}")
    row("v2 len 14", frame)

    print("receive rows (60-byte buffers):")
    uuid = bytes(range(0x30, 0x30 + 24))
    reply = encode(0, 0x01, 0x0007, 0x8E, 0x8060, b"\x00" + uuid)
    print(f"    v0 uuid reply crc16=0x{int.from_bytes(reply[6:8], 'big'):04x}")
    row("v0 uuid reply", reply + bytes(60 - len(reply)))

    seq, frame, stored, generated = find_entry71_frame(0x01, 0x8E, 0x8010, b"\x00\x0f\x08\x03\x01")
    print(f"    v2 version reply seq=0x{seq:04x} crc8 stored=0x{stored:02x} "
          f"generated=0x{generated:02x} crc16=0x{int.from_bytes(frame[6:8], 'big'):04x}")
    row("v2 version reply", frame + bytes(60 - len(frame)))

    wrong16 = bytearray(frame)
    wrong16[13] ^= 0xFF  # payload changed: CRC-8 still right, CRC-16 wrong
    row("v2 crc8 ok crc16 bad", wrong16 + bytes(60 - len(wrong16)))

    # The same header with the CRC-8 the generated table would give: must fail with 4.
    wrong8 = bytearray(frame)
    wrong8[8] = generated
    wrong8[6:8] = b"\x00\x00"
    wrong8[6:8] = crc16_usb(wrong8[0:len(wrong8)]).to_bytes(2, "big")
    row("v2 generated-table crc8", wrong8 + bytes(60 - len(wrong8)))

    bad16 = bytearray(reply)
    bad16[7] ^= 0x01
    row("v0 crc16 bad", bad16 + bytes(60 - len(bad16)))

    # Version 1 is neither 0 nor 2: byte 8 is not checked, only the CRC-16.
    v1 = encode(1, 0x01, 0x0100, 0x8E, 0x8063, b"\x00ABCDEFGHIJKLMN")
    v1[8] = 0x5A
    v1[6:8] = b"\x00\x00"
    v1[6:8] = crc16_usb(v1[0:len(v1)]).to_bytes(2, "big")
    print(f"    v1 sn reply crc16=0x{int.from_bytes(v1[6:8], 'big'):04x}")
    row("v1 sn reply", v1 + bytes(60 - len(v1)))

    print("identity requests of a fresh camera object (uuid, version, device information, serial):")
    for seq, cmd in enumerate((0x8060, 0x8010, 0x8065, 0x8063)):
        row(f"seq {seq} cmd 0x{cmd:04x}", encode(0, 0x12, seq, 0xE8, cmd, b""))

    print("check values: crc16('123456789')=0x%04x crc8('123456789')=0x%02x crc8(0x47)=0x%02x" % (
        crc16_usb(b"123456789"), crc8(b"123456789")[0], crc8(b"\x47")[0]))


if __name__ == "__main__":
    main()
