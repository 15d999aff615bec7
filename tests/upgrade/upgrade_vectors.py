#!/usr/bin/env python3
"""Expected bytes of the upgrade program's records, written from the record layouts alone.

Run it and paste its output into the tables of tst_upgraderrecords.cpp."""
import struct
import zlib


def crc16_usb(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc ^ 0xFFFF


def rec(body):
    assert len(body) <= 60
    return body + bytes(60 - len(body))


def show(name, data):
    print('%-24s %s' % (name, data.hex()))


def upload_start(flags, size, path):
    return rec(struct.pack('<BIH', flags, size, 52) + path + b'\0')


def upload_packet(seq, data):
    head = struct.pack('<IHH', seq, 0, len(data))
    crc = crc16_usb(head + data)
    return rec(struct.pack('<IHH', seq, crc, len(data)) + data)


def download_req(cmd, offset, expected, pack_len, path):
    return rec(struct.pack('<BIII', cmd, offset, expected, pack_len) + path + b'\0')


show('start plain', upload_start(0, 53, b'/app/updater/fwpt'))
show('start lzma', upload_start(4, 0x12345678, b'/app/updater/fw'))
show('packet 1 abc', upload_packet(1, b'abc'))
show('packet 70000 full', upload_packet(70000, bytes(range(52))))
show('download generate', download_req(5, 0, 123456, 262144, b'/app/updater/fw'))
show('download resume', download_req(3, 7, 0, 262144, b'/log/vexa_log.tar.gz'))
show('reset trans state', rec(bytes([8])))
show('free source', rec(bytes([4])))
show('pack log', rec(bytes([9])))
show('stream type yuy2', rec(bytes([10, 1])))
show('rename test 1.2.3.4', rec(bytes([3, 1]) + struct.pack('>I', 0x01020304) + b'/app/updater/fw ' + b'\0'))
show('bspatch', rec(bytes([5]) + b'/app/updater/fw#/app/updater/fw#/app/updater/fwpt#' + b'\0'))
show('format ubi', rec(bytes([1, 6]) + b'/app/updater/ug\0'))
show('write ubi', rec(bytes([2, 6]) + b'/app/updater/ug\0'))
show('shell drop caches', rec(b'echo 3 > /proc/sys/vm/drop_caches; free &\0'))
show('shell 59 bytes', rec(b'x' * 59 + b'\0'))

# A video packet: number 2, payload 5 bytes, CRC-32 over the packet with its CRC field 0.
payload = b'hello'
head = struct.pack('<III', 2, 0, len(payload))
print('%-24s %08x' % ('video crc 2 hello', zlib.crc32(head + payload)))
