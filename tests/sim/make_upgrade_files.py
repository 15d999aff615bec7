#!/usr/bin/env python3
"""Builds the files an upgrade hands a camera, from the documented formats alone, for the
simulated camera's upgrade tests (which run it through python3):

  package OUT --product P --branch B --platform PL --build T --version a.b.c.d --soc N [--ugsys]
      a firmware package (camera package of modules 0, 3 and the updater file system, one opaque
      module; --ugsys: a camera package of module 0 and the updater only), its patch head
      (OUT.head), the head's "lzma" upload file (OUT.head.lzma) and the segment bounds
      (OUT.bounds, one number a line)
  bspt OLD NEW BOUNDS OUT      a patch list turning image OLD into NEW, cut at BOUNDS
  alone IN OUT                 IN compressed into a .lzma file as `lzma -d` takes it
  untar ARCHIVE                prints "name size md5" for every member of a gzip'd tar archive
"""
import bz2
import hashlib
import io
import lzma
import struct
import sys
import tarfile
import zlib

PKG_MAGIC = 0xAB20EC98
SEGMENT = 8 * 1024 * 1024


def crc32(b):
    return zlib.crc32(b) & 0xFFFFFFFF


def md5(b):
    return hashlib.md5(b).digest()


def text(s, width=16):
    return s.encode().ljust(width, b"\0")[:width]


def seal(record):
    return record[:252] + struct.pack("<I", crc32(record[:252]))


def noise(seed, size):
    out = bytearray()
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(b"%s/%d" % (seed, counter)).digest()
        counter += 1
    return bytes(out[:size])


def camera_package(modules):
    data_offset = 256 * (len(modules) + 1)
    headers, data = b"", b""
    for mid, body in modules:
        h = struct.pack("<III", mid, len(body), data_offset + len(data)).ljust(68, b"\0") + md5(body)
        headers += seal(h.ljust(256, b"\0"))
        data += body
    head = struct.pack("<IIII", 0x43414D41, data_offset, data_offset + len(data), len(modules))
    head = (head + b"\0" * 4 + md5(data)).ljust(256, b"\0")
    return seal(head) + headers + data, data_offset


def package(args):
    version = [int(p) for p in args["version"].split(".")]
    packed = version[0] << 24 | version[1] << 16 | version[2] << 8 | version[3]
    updater = 7 if args["platform"].startswith("Hi3516") else 10
    seed = args["version"].encode()
    cam_modules = [(0, noise(seed + b"/0", 40000)), (updater, noise(seed + b"/u", 30000))]
    if not args.get("ugsys"):
        cam_modules.insert(1, (3, noise(seed + b"/3", 70000)))
    cam, cam_data_offset = camera_package(cam_modules)
    bodies = [(1, cam)] + ([] if args.get("ugsys") else [(2, noise(seed + b"/d2", 9000))])
    data_offset = 256 * (len(bodies) + 1)
    mod_headers, data, offsets = [], b"", []
    for dev, body in bodies:
        offsets.append(data_offset + len(data))
        h = struct.pack("<III", dev, len(body), data_offset + len(data)).ljust(68, b"\0")
        mod_headers.append((h + struct.pack("<I", crc32(body)) + md5(body)).ljust(256, b"\0"))
        data += body
    header = struct.pack("<IIII", PKG_MAGIC, data_offset, data_offset + len(data), len(bodies))
    header += text(args["product"]) + text(args["branch"]) + struct.pack("<I", packed) + b"\0" * 4 + md5(data)
    header += text(args["platform"]) + text(args["build"]) + struct.pack("<b", int(args["soc"]))
    header = seal(header.ljust(256, b"\0"))
    pkg = header + b"".join(seal(h) for h in mod_headers) + data

    # The patch head: header block with each module's place in the head, then the camera
    # package's header block and every other module whole.
    head_block, head_data = [], b""
    for (dev, body), h in zip(bodies, mod_headers):
        carried = body[:cam_data_offset] if dev == 1 else body
        h = h[:152] + struct.pack("<II", data_offset + len(head_data), len(carried)) + h[160:]
        head_block.append(seal(h))
        head_data += carried
    head = header + b"".join(head_block) + head_data
    bounds = []
    module1 = offsets[0]
    for i, (mid, body) in enumerate(cam_modules):
        off = struct.unpack_from("<I", cam, 256 * (i + 1) + 8)[0]
        if off != cam_data_offset:
            bounds.append(module1 + off)
    bounds.append(len(pkg))
    out = args["out"]
    open(out, "wb").write(pkg)
    open(out + ".head", "wb").write(head)
    open(out + ".head.lzma", "wb").write(lzma_upload(head))
    open(out + ".bounds", "w").write("".join("%d\n" % b for b in bounds))


def lzma_upload(data):
    filters = [{"id": lzma.FILTER_LZMA2, "preset": 5, "dict_size": 16 << 20}]
    return b"lzma" + bytes([24]) + struct.pack("<I", len(data)) + lzma.compress(data, lzma.FORMAT_RAW, filters=filters)


def offt(n):
    return struct.pack("<Q", abs(n) | (1 << 63 if n < 0 else 0))


def patch(old, new):
    """A patch of two records: half the segment as differences, 32 bytes taken as they are
    with the old position stepping back 7 bytes, the rest as differences."""
    n = len(new)
    plan = [(n, 0, 0)] if n < 128 else [(n // 2, 32, -7), (n - n // 2 - 32, 0, 0)]
    body, oldpos, newpos = b"", 0, 0
    for x, y, z in plan:
        diff = bytes((new[newpos + i] - (old[oldpos + i] if 0 <= oldpos + i < len(old) else 0)) & 0xFF for i in range(x))
        body += offt(x) + offt(y) + offt(z) + diff + new[newpos + x:newpos + x + y]
        newpos += x + y
        oldpos += x + z
    return b"ENDSLEY/BSDIFF43" + offt(n) + bz2.compress(body, 9)


def cuts(bounds):
    out, last = [], 0
    for b in bounds:
        while last + SEGMENT < b:
            last += SEGMENT
            out.append(last)
        out.append(b)
        last = b
    return out


def bspt(old, new, bounds):
    assert len(old) == len(new)
    ends = cuts(bounds)
    count = len(ends)
    header_size = 64 + 64 * count
    entries, blobs, start = [], b"", 0
    for k, end in enumerate(ends):
        blob = patch(old[start:end], new[start:end])
        e = struct.pack("<IIIII", k, header_size + len(blobs), len(blob), start, end - start) + md5(blob)
        e = e.ljust(60, b"\0")
        entries.append(e + struct.pack("<I", crc32(e)))
        blobs += blob
        start = end
    h = (b"bspt" + struct.pack("<III", header_size, header_size + len(blobs), count)).ljust(60, b"\0")
    return h + struct.pack("<I", crc32(h)) + b"".join(entries) + blobs


def untar(path):
    with tarfile.open(path, "r:gz") as archive:
        for member in archive.getmembers():
            body = archive.extractfile(member).read()
            print(member.name, member.size, hashlib.md5(body).hexdigest())


def main(argv):
    if argv[0] == "package":
        args = {"out": argv[1]}
        rest = argv[2:]
        while rest:
            key = rest.pop(0)[2:]
            args[key] = True if key == "ugsys" else rest.pop(0)
        package(args)
    elif argv[0] == "bspt":
        bounds = [int(line) for line in open(argv[3])]
        open(argv[4], "wb").write(bspt(open(argv[1], "rb").read(), open(argv[2], "rb").read(), bounds))
    elif argv[0] == "alone":
        open(argv[2], "wb").write(lzma.compress(open(argv[1], "rb").read(), lzma.FORMAT_ALONE))
    elif argv[0] == "untar":
        untar(argv[1])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
