#!/usr/bin/env python3
"""Prints the QtTest rows of the 8-byte sign-magnitude number coding of the patch format.

Bytes 0-6 and the low 7 bits of byte 7 hold |n| little-endian; bit 7 of byte 7 is the sign.
The output is pasted into TestBsdiff::offtCoding_data.
"""

values = [0, 1, -1, 255, -256, 0x0102030405060708, -0x0102030405060708, 2**31 - 1, -(2**31),
          2**63 - 1, -(2**63 - 1)]

for n in values:
    data = bytearray(abs(n).to_bytes(8, "little"))
    if n < 0:
        data[7] |= 0x80
    print(f'    QTest::newRow("{n}") << qint64({n}LL) << QByteArray::fromHex("{data.hex()}");')
