#!/usr/bin/env python3
"""Checks a "bspt" patch list against the two images it should turn into each other, from the
list format alone: header and entry fields and CRC-32s, patch MD5s, segments that cover the
image, and every patch ("ENDSLEY/BSDIFF43" with one bzip2 stream) applied to its segment.

usage: bspt_check.py LIST OLD NEW
Prints "ok COUNT START:LENGTH ..." or the first problem, and exits 0 or 1."""
import bz2
import hashlib
import struct
import sys
import zlib


def offtin(b):
    value = int.from_bytes(b[:7] + bytes([b[7] & 0x7F]), 'little')
    return -value if b[7] & 0x80 else value


def bspatch(old, patch):
    if patch[:16] != b'ENDSLEY/BSDIFF43':
        raise ValueError('bad patch magic')
    new_size = offtin(patch[16:24])
    body = bz2.decompress(patch[24:])
    new = bytearray()
    oldpos = pos = 0
    while len(new) < new_size:
        x, y, z = (offtin(body[pos + 8 * i:pos + 8 * i + 8]) for i in range(3))
        pos += 24
        for i in range(x):
            o = old[oldpos + i] if 0 <= oldpos + i < len(old) else 0
            new.append((o + body[pos + i]) & 0xFF)
        pos += x
        new += body[pos:pos + y]
        pos += y
        oldpos += x + z
    if len(new) != new_size or pos != len(body):
        raise ValueError('patch does not end where its records end')
    return bytes(new)


def check(data, old, new):
    if data[:4] != b'bspt':
        return 'bad magic'
    header_size, total, count = struct.unpack_from('<III', data, 4)
    if header_size != 64 + 64 * count or total != len(data):
        return 'bad sizes %d %d %d' % (header_size, total, count)
    if any(data[16:60]) or struct.unpack_from('<I', data, 60)[0] != zlib.crc32(data[:60]):
        return 'bad header tail'
    blob_at = header_size
    seg_at = 0
    segments = []
    for k in range(count):
        e = data[64 + 64 * k:128 + 64 * k]
        index, off, size, start, length = struct.unpack_from('<IIIII', e, 0)
        if index != k or off != blob_at or start != seg_at:
            return 'entry %d out of place' % k
        if any(e[36:60]) or struct.unpack_from('<I', e, 60)[0] != zlib.crc32(e[:60]):
            return 'entry %d bad tail' % k
        blob = data[off:off + size]
        if hashlib.md5(blob).digest() != e[20:36]:
            return 'entry %d bad md5' % k
        if bspatch(old[start:start + length], blob) != new[start:start + length]:
            return 'entry %d patch wrong' % k
        blob_at += size
        seg_at += length
        segments.append('%d:%d' % (start, length))
    if blob_at != len(data) or seg_at != len(new):
        return 'patches or segments do not cover'
    return 'ok %d %s' % (count, ' '.join(segments))


def main():
    data, old, new = (open(p, 'rb').read() for p in sys.argv[1:4])
    result = check(data, old, new)
    print(result)
    return 0 if result.startswith('ok') else 1


if __name__ == '__main__':
    sys.exit(main())
