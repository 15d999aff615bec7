#!/usr/bin/env python3
"""Prints the expected checksum rows of tst_utilchecksums.cpp.

The values are computed here from the definitions (zlib for CRC-32, hashlib for MD5, bit-wise
loops for CRC-16/USB and the 8-bit CRC) and never from the code under test. Run it and paste the
output into the tables when a row is added.
"""
import hashlib
import zlib


def crc16_usb(data):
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
STORED[0x47] = 0x0D  # the camera firmware's table carries this entry


def crc8(data, table):
    reg = 0
    for b in data:
        reg = table[reg ^ b]
    return reg


def pattern(n):
    """The test fixture's file and buffer content: byte i is (i * 7 + 3) mod 256."""
    return bytes((i * 7 + 3) & 0xFF for i in range(n))


def c_bytes(data):
    return 'QByteArray::fromHex("%s")' % data.hex()


BUFFERS = [
    ("check", b"123456789"),
    ("abc", b"abc"),
    ("empty", b""),
    ("zero byte", b"\x00"),
    ("entry 71 first", b"\x47"),
    ("entry 71 second", b"\x01\x40"),
    ("entry 71 inside", b"\x31\xD0\x32\x33"),
]

print("// crc rows: name, data, crc32, crc16, crc8")
for name, data in BUFFERS:
    print('QTest::newRow("%s") << %s << 0x%08Xu << 0x%04Xu << 0x%02Xu;'
          % (name, c_bytes(data), zlib.crc32(data), crc16_usb(data), crc8(data, STORED)))
for n in (15, 16, 17, 63, 64, 65, 255, 256, 257, 1000, 4109):
    data = pattern(n)
    print('QTest::newRow("pattern %d") << pattern(%d) << 0x%08Xu << 0x%04Xu << 0x%02Xu;'
          % (n, n, zlib.crc32(data), crc16_usb(data), crc8(data, STORED)))

print("// generated-table CRC-8 of the entry 71 rows, to show they differ")
for name, data in BUFFERS[4:]:
    print("//  %s: stored 0x%02X generated 0x%02X" % (name, crc8(data, STORED), crc8(data, GENERATED)))

FILE = pattern(5000)
print("// crc32ForFile rows on the 5000-byte pattern file: name, offset, length, ok, crc")
for name, off, length, ok in [
    ("whole", 0, 0, True), ("from offset to end", 100, 0, True), ("explicit whole", 0, 5000, True),
    ("last chunk", 2048, 904, True), ("last byte", 4999, 1, True), ("at end", 5000, 0, True),
    ("range past end", 4000, 2000, False), ("offset past end", 6000, 0, False),
    ("offset past end with length", 6000, 10, False)]:
    crc = zlib.crc32(FILE[off:off + (length or 5000 - off)]) if ok else 0
    print('QTest::newRow("%s") << %du << %du << %s << 0x%08Xu;'
          % (name, off, length, "true" if ok else "false", crc))

print("// md5ForFile rows: name, offset, length, ok, md5 hex")
for name, off, length, ok in [
    ("whole", 0, 5000, True), ("chunk inside", 100, 2048, True), ("tail", 4000, 1000, True),
    ("length zero", 10, 0, True), ("negative length", 10, -5, True),
    ("range past end", 4000, 2000, False), ("offset past end", 6000, 1, False)]:
    digest = hashlib.md5(FILE[off:off + max(length, 0)]).hexdigest() if ok else ""
    print('QTest::newRow("%s") << %du << %d << %s << QByteArray("%s");'
          % (name, off, length, "true" if ok else "false", digest))
print("// md5ForFile to the end: offset, md5 hex")
for off in (0, 4999, 5000):
    print('QTest::newRow("from %d") << %du << QByteArray("%s");' % (off, off, hashlib.md5(FILE[off:]).hexdigest()))
print("// md5 of the first 3000 bytes (device failing after 3000 bytes): %s" % hashlib.md5(FILE[:3000]).hexdigest())
print("// crc32 of pattern(150000), read in pieces of 65536, 65536 and 18928: 0x%08X"
      % zlib.crc32(pattern(150000)))
