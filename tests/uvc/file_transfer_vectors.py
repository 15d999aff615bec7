#!/usr/bin/env python3
"""Computes the 60-byte records of the main system's own file transfers for
tst_filetransferrecords.cpp.

Written from the record tables alone (upload on selector 3, download on selector 4; fields
little-endian; the upload packet's CRC-16/USB covers bytes 1 .. 8+n, the download packet's bytes
0 .. 8+n, both with bytes 5-6 zeroed), without looking at the C++ code. Run it and paste the
rows into the test tables.
"""

import zlib

from frame_vectors import crc16_usb


def le(value, size):
    return value.to_bytes(size, "little")


def record(fields):
    rec = bytearray(60)
    for offset, data in fields:
        rec[offset:offset + len(data)] = data
    return rec


def upload_file(length, name):
    return record([(0, b"\x00"), (1, le(length, 4)), (5, le(51, 2)), (7, name.encode())])


def data_packet(kind, seq, data, crc_from):
    rec = record([(0, bytes([kind])), (1, le(seq, 4)), (7, le(len(data), 2)), (9, data)])
    rec[5:7] = le(crc16_usb(rec[crc_from:9 + len(data)]), 2)
    return rec


def download_request(compare, name):
    w, h, q = (64, 36, 90) if compare else (1536, 864, 0)
    return record([(0, b"\x00"), (1, le(w, 2)), (3, le(h, 2)), (5, le(q, 2)), (7, name.encode())])


def show(label, rec):
    print(f"{label}:\n  {rec.hex()}")


if __name__ == "__main__":
    show("control", record([(0, b"\x01")]))
    show("upload file 102 mask0", upload_file(102, "/app/private/mask0.jpg"))
    show("upload packet seq 1, one byte 5a", data_packet(4, 1, b"\x5a", 1))
    show("upload packet seq 2, bytes 0..50", data_packet(4, 2, bytes(range(51)), 1))
    show("upload packet seq 0x01020304, bytes ff x7",
         data_packet(4, 0x01020304, b"\xff" * 7, 1))
    show("download request compare mask1", download_request(True, "/app/private/mask1.jpg"))
    show("download request full mask2", download_request(False, "/app/private/mask2.jpg"))
    packet = data_packet(2, 3, bytes(range(100, 151)), 0)
    show("download packet seq 3, bytes 100..150", packet)
    resend = bytearray(packet)
    resend[0] = 3
    resend[1:5] = le(2, 4)
    show("resend request for seq 2 from it", resend)
    show("download packet seq 1, 4 bytes 'abcd'", data_packet(2, 1, b"abcd", 0))


def forge_crc32(prefix, target):
    """Four bytes that, appended to `prefix`, give the CRC-32/ISO-HDLC `target`."""
    table = []
    for i in range(256):
        c = i
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    # The table entries folded into the register by the last four bytes follow from its high
    # bytes, walking back from the wanted register.
    indices = [0] * 4
    reg = target ^ 0xFFFFFFFF
    for k in range(3, -1, -1):
        indices[k] = next(i for i in range(256) if table[i] >> 24 == reg >> 24)
        reg = ((reg ^ table[indices[k]]) << 8) & 0xFFFFFFFF
    reg = zlib.crc32(prefix) ^ 0xFFFFFFFF
    out = bytearray()
    for k in range(4):
        b = (indices[k] ^ reg) & 0xFF
        out.append(b)
        reg = (reg >> 8) ^ table[(reg ^ b) & 0xFF]
    return bytes(out)


if __name__ == "__main__":
    # An image whose CRC-32 is all bits set: the value a missing local file once stood for.
    image = b"mask" + forge_crc32(b"mask", 0xFFFFFFFF)
    assert zlib.crc32(image) == 0xFFFFFFFF
    show("image with CRC-32 0xffffffff", image)
