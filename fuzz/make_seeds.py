#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/, from the formats
that the tests' own fixture scripts build (tests/sim/make_upgrade_files.py for packages,
patches, patch lists and upload files; tests/uvc/frame_vectors.py for frames) and the requests
the HTTP tests send. Seeds are kept small (a few KiB) so that every run stays fast; each starts
with the selector bytes its target reads first (see the comment at the top of each target).

    python3 fuzz/make_seeds.py                  # rewrites every corpus
    python3 fuzz/make_seeds.py TARGET...        # rewrites only these targets' corpora
"""
import bz2
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "sim"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "uvc"))
import frame_vectors as frames  # noqa: E402
import make_upgrade_files as files  # noqa: E402

PKG_MAGIC = 0xAB20EC98
SELECTED = set()  # the targets whose corpora are written; every target's when empty


def write(target, name, data):
    if SELECTED and target not in SELECTED:
        return
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(bytes(data))


def package(platform="SSC339G", version="1.2.3.4", ugsys=False):
    """A whole package as make_upgrade_files.package lays it out, with small modules."""
    packed = 0
    for part in version.split("."):
        packed = packed << 8 | int(part)
    seed = version.encode()
    updater = 7 if platform.startswith("Hi3516") else 10
    cam_modules = [(0, files.noise(seed + b"/0", 300)), (updater, files.noise(seed + b"/u", 200))]
    if not ugsys:
        cam_modules.insert(1, (3, files.noise(seed + b"/3", 250)))
    cam, _ = files.camera_package(cam_modules)
    bodies = [(1, cam)] + ([] if ugsys else [(2, files.noise(seed + b"/d2", 90))])
    data_offset = 256 * (len(bodies) + 1)
    headers, data = [], b""
    for dev, body in bodies:
        h = struct.pack("<III", dev, len(body), data_offset + len(data)).ljust(68, b"\0")
        headers.append(files.seal((h + struct.pack("<I", files.crc32(body)) + files.md5(body)).ljust(256, b"\0")))
        data += body
    header = struct.pack("<IIII", PKG_MAGIC, data_offset, data_offset + len(data), len(bodies))
    header += files.text("Kalven_vuro_2P") + files.text("XB_E") + struct.pack("<I", packed)
    header += b"\0" * 4 + files.md5(data) + files.text(platform) + files.text("release") + b"\0"
    return files.seal(header.ljust(256, b"\0")) + b"".join(headers) + data


def reply(flags, seq, route, cmd, result, data, version=0):
    frame = frames.encode(version, flags, seq, route, cmd, bytes([result]) + data)
    return bytes(frame) + bytes(60 - len(frame))


def reply_frame_seeds():
    ai = bytes(range(30)) + bytes([1, 1, 2]) + struct.pack("<f", 2.5) + bytes([1, 0, 0])
    cases = [
        ("ai_status_sealed", 0, 1, reply(0x01, 0, 0x3E, 0x3092, 0, ai)),
        ("ai_status_v2_sealed", 0, 1, reply(0x01, 0, 0x3E, 0x3092, 0, ai, version=2)),
        ("face_focus_sealed", 1, 1, reply(0x01, 0, 0x1E, 0x11D2, 0, b"\x01")),
        ("dev_status_failed", 2, 1, reply(0x01, 0, 0x1E, 0x13C2, 3, b"")),
        ("face_focus_as_sent", 1, 0, reply(0x01, 7, 0x1E, 0x11D2, 0, b"\x02")),
        ("uuid_reply_unasked", 3, 0, reply(0x01, 7, 0x8E, 0x8060, 0, bytes(range(0x30, 0x48)))),
    ]
    for name, query, mode, frame in cases:
        write("fuzz_reply_frame", name, bytes([query, mode]) + frame)


def replies_seeds():
    def sync(data, result=0):
        return bytes([result, len(data)]) + data

    def get(data):
        return bytes([len(data)]) + data

    info = bytes([0, 0, 1, 0]) + struct.pack("<I", 0x01000501) + bytes(range(24)) + bytes([1, 0])
    preset = bytes([0xAA, 1, 0, 2]) + struct.pack("<hhhH", 100, -200, 300, 150) + bytes([5]) + b"Door1"
    ai = bytes(range(30)) + bytes([1, 0, 1]) + struct.pack("<f", 1.5) + bytes([2, 0, 0])
    seeds = [
        ("version", 0, sync(struct.pack("<I", 0x01020304))),
        ("uuid", 1, sync(bytes(range(24)))),
        ("sn", 2, sync(b"KV12345678AB\0\0")),
        ("devinfo", 3, sync(info) + sync(b"KV12345678AB\0\0")),
        ("ai_status", 4, sync(ai)),
        ("boot_pos", 5, sync(struct.pack("<hhhH", 10, 20, 30, 120))),
        ("attitude", 6, sync(struct.pack("<hhh", -5, 6, 7))),
        ("preset", 7, b"\x02" + get(preset.ljust(60, b"\0"))),
        ("run_status", 8, sync(b"\x01")),
        ("focus", 9, sync(b"\x01\x20")),
        ("switches", 10, get(b"\x01" * 60) * 3),
        ("status_record", 11, get(bytes(range(60)))),
        ("upload_state", 12, get((b"\x01" + struct.pack("<II", 5, 4096)).ljust(60, b"\0"))),
        ("download_state", 13, get((b"\x01" + bytes(4) + struct.pack("<III", 900, 0, 256) + b"log.tar.gz").ljust(60, b"\0"))),
        ("program_version", 14, get(struct.pack("<I", 0x00010002).ljust(60, b"\0"))),
        ("magic_and_state", 15, get(b"KALV".ljust(60, b"\0")) * 2),
        ("failed_result", 0, sync(b"", result=4)),
    ]
    for name, query, answer in seeds:
        write("fuzz_replies", name, bytes([query]) + answer)


def video_packet_seeds():
    payload = files.noise(b"video", 600)
    pack_len = 256
    state = (b"\x01" + bytes(4) + struct.pack("<III", len(payload), 0, pack_len) + b"upgrade.log").ljust(60, b"\0")
    out = bytearray(state)
    for number, start in enumerate(range(0, len(payload), pack_len), 1):
        chunk = payload[start:start + pack_len]
        head = struct.pack("<III", number, 0, len(chunk))
        crc = zlib.crc32(head[:4] + bytes(4) + head[8:] + chunk) & 0xFFFFFFFF
        packet = struct.pack("<III", number, crc, len(chunk)) + chunk + b"\0" * 8  # frame padding
        out += bytes([0]) + struct.pack("<H", len(packet)) + packet
    write("fuzz_video_packet", "three_packets", out)
    write("fuzz_video_packet", "empty_file", (b"\x01" + bytes(4) + struct.pack("<III", 0, 0, 64)).ljust(60, b"\0"))


def package_seeds():
    write("fuzz_package", "full", b"\x00" + package())
    write("fuzz_package", "full_hisi", b"\x00" + package(platform="Hi3516DV300"))
    write("fuzz_package", "ugsys", b"\x01" + package(ugsys=True))
    write("fuzz_bundle", "bundle_two", b"\x00" + package(platform="Hi3516DV300") + package())
    write("fuzz_bundle", "bundle_other_only", b"\x00" + package(platform="SSC336Q"))
    write("fuzz_bundle", "whole", b"\x01" + package())


def small_blocks(patch):
    """The same patch with its bzip2 body in 100 KB blocks: a decoder of 900 KB blocks takes
    3.6 MB per run, which only slows the fuzzer down."""
    return patch[:24] + bz2.compress(bz2.decompress(patch[24:]), 1)


def small_list(patch_list):
    """A patch list whose patches have 100 KB blocks, its MD5s and CRCs made anew."""
    header_size, _, count = struct.unpack_from("<III", patch_list, 4)
    blobs, entries = b"", []
    for k in range(count):
        entry = patch_list[64 + 64 * k:128 + 64 * k]
        _, offset, size, start, length = struct.unpack_from("<IIIII", entry)
        blob = small_blocks(patch_list[offset:offset + size])
        e = (struct.pack("<IIIII", k, header_size + len(blobs), len(blob), start, length) + files.md5(blob)).ljust(60, b"\0")
        entries.append(e + struct.pack("<I", files.crc32(e)))
        blobs += blob
    h = (b"bspt" + struct.pack("<III", header_size, header_size + len(blobs), count)).ljust(60, b"\0")
    return h + struct.pack("<I", files.crc32(h)) + b"".join(entries) + blobs


def patch_seeds():
    old = files.noise(b"old", 700)
    new = bytearray(old)
    new[100:140] = files.noise(b"new", 40)
    new = bytes(new) + b"tail"
    for name, o, n in [("small", old[:90], new[:100]), ("two_records", old, new)]:
        write("fuzz_bspatch", name, b"\x00" + struct.pack("<H", len(o)) + o + small_blocks(files.patch(o, n)))
    raw = files.patch(old[:90], new[:100])
    records = files.offt(100) + files.offt(0) + files.offt(0) + bytes(100)
    write("fuzz_bspatch", "raw_records", b"\x01" + struct.pack("<H", 90) + old[:90] + raw[:24] + records)

    image = files.noise(b"image", 1500)
    changed = bytearray(image)
    changed[700:720] = bytes(20)
    write("fuzz_patch_list", "three_segments",
          struct.pack("<H", len(image)) + image + small_list(files.bspt(image, bytes(changed), [500, 1000, 1500])))


def lzma_seeds():
    head = package()[:600]
    write("fuzz_lzma_upload", "upload_head", b"\x00" + files.lzma_upload(head))
    write("fuzz_lzma_upload", "upload_empty", b"\x00" + files.lzma_upload(b""))
    import lzma
    filters = [{"id": lzma.FILTER_LZMA1, "preset": 5, "dict_size": 1 << 16}]
    body = b"lzma stream " * 40
    stream = lzma.compress(body, lzma.FORMAT_RAW, filters=filters)
    props = lzma._encode_filter_properties(filters[0])
    write("fuzz_lzma_upload", "lzma1_known_size", b"\x01" + props + struct.pack("<I", len(body)) + stream)


def http_seeds():
    body = b'{"cmd":"UpgradeProgress","type":3,"uuid":"cam-1","msg":"done"}'
    product = b"product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G"
    requests = {
        "query": b"GET /query?cmd=1&" + product + b"&status=release&seqid=7&version=9.9.9.9 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        "query_twin": b"GET /query?cmd=2&" + product + b"&status=release HTTP/1.1\r\nHost: x\r\n\r\n",
        "download": b"GET /download?cmd=1&" + product + b"&version=1.0.5.1&status=release HTTP/1.1\r\nHost: x\r\n\r\n",
        "common": b"GET /common?cmd=2&state=1 HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\nGET /common?cmd=1 HTTP/1.1\r\n\r\n",
        "progress": b"POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s" % (len(body), body),
        "progress_chunked": b"POST /task HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n%x\r\n%s\r\n0\r\n\r\n" % (len(body), body),
        "http10": b"GET /common?cmd=1 HTTP/1.0\r\n\r\n",
    }
    for name, request in requests.items():
        write("fuzz_http_request", name, request)
        write("fuzz_http_service", name, request)
    responses = {
        "ok_length": b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 13\r\n\r\n{\"code\":\"0\"}\n",
        "chunked": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
        "until_close": b"HTTP/1.0 200 OK\r\nServer: peer\r\n\r\nbody until the connection closes",
        "not_found": b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
        "redirect": b"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:8080/pkg.bin\r\nContent-Length: 0\r\n\r\n",
    }
    for name, response in responses.items():
        write("fuzz_http_response", name, response)


def descriptor(*fields):
    """A USB descriptor: its bLength, then the bytes given (ints or bytes)."""
    body = b"".join(bytes([f]) if isinstance(f, int) else f for f in fields)
    return bytes([len(body) + 1]) + body


# A camera's video-control class descriptors (UVC 1.5, 3.7.2): header, camera terminal 1,
# processing unit 2, extension unit 6 with selectors 1-7, output terminal 7.
VC_CLASS = (descriptor(0x24, 0x01, struct.pack("<HH", 0x0150, 0x4D), bytes.fromhex("80c3c901"), 1, 1)
            + descriptor(0x24, 0x02, 1, struct.pack("<H", 0x0201), 0, 0, bytes(6), 3, bytes.fromhex("0a0e02"))
            + descriptor(0x24, 0x05, 2, 1, bytes(2), 3, bytes.fromhex("7f1706"), 0, 0)
            + descriptor(0x24, 0x06, 6, bytes.fromhex("4b414c56454e11e99a5c2c1e3d70a106"), 7, 1, 2, 1, 0x7F, 0)
            + descriptor(0x24, 0x03, 7, struct.pack("<H", 0x0101), 0, 6, 0))


def usb_camera(configurations=1, class_descriptors=VC_CLASS):
    """A device file as sysfs has it: device descriptor, then each configuration with an interface
    association, the video-control interface 0 and a video-streaming interface 1."""
    device = descriptor(0x01, struct.pack("<H", 0x0200), 0xEF, 0x02, 0x01, 64, struct.pack("<HHH", 0x3575, 0x0101, 0x0100),
                        1, 2, 3, configurations)
    body = (descriptor(0x0B, 0, 2, 0x0E, 0x03, 0, 0) + descriptor(0x04, 0, 0, 1, 0x0E, 0x01, 0, 0) + class_descriptors
            + descriptor(0x05, 0x83, 0x03, struct.pack("<H", 16), 6) + descriptor(0x25, 0x03, struct.pack("<H", 16))
            + descriptor(0x04, 1, 0, 0, 0x0E, 0x02, 0, 0) + descriptor(0x04, 1, 1, 1, 0x0E, 0x02, 0, 0)
            + descriptor(0x05, 0x81, 0x05, struct.pack("<H", 0x1400), 1))
    out = device
    for value in range(1, configurations + 1):
        out += descriptor(0x02, struct.pack("<H", 9 + len(body)), 2, value, 0, 0x80, 250) + body
    return out


def usb_descriptor_seeds():
    write("fuzz_usb_descriptors", "camera", bytes([1, 0]) + usb_camera())
    write("fuzz_usb_descriptors", "camera_any_interface", bytes([1, 0xFF]) + usb_camera())
    write("fuzz_usb_descriptors", "two_configurations", bytes([2, 0xFF]) + usb_camera(2))
    write("fuzz_usb_descriptors", "class_descriptors_only", bytes([1, 0]) + VC_CLASS)


def record(attribute, data):
    return bytes([attribute]) + struct.pack("<H", len(data)) + data


def sysfs_scanner_seeds():
    # Attribute numbers: 0 busnum, 1 devpath, 2 idVendor, 3 idProduct, 4 bConfigurationValue,
    # 5 product, 6 descriptors, 7-9 the interface's class, subclass and number, 10-13 the nodes'
    # index and uevent, 14 the HID uevent, 15 the HID entry's name.
    write("fuzz_sysfs_scanner", "camera_as_it_is", b"\x00")
    write("fuzz_sysfs_scanner", "no_permission", b"\x01")
    write("fuzz_sysfs_scanner", "descriptors_and_hub_port",
          b"\x00" + record(6, usb_camera()) + record(1, b"2.4.1\n") + record(0, b"3\n"))
    write("fuzz_sysfs_scanner", "devname_in_a_folder",
          b"\x04" + record(11, b"MAJOR=81\nMINOR=0\nDEVNAME=v4l/by-id/cam0\n") + record(15, b"0003:1A2B:3C4D.0009")
          + record(14, b"HID_NAME=x\nHID_ID=0003:00001A2B:00003C4D\n"))


def control_request_seeds():
    # bmControls of the camera terminal and the processing unit, then requests:
    # op (code | unit << 3 | 0x20 small selector | 0x40 right length), selector, length byte,
    # and the kernel's answers as the backend asks for them.
    head = bytes.fromhex("0a0e02") + bytes.fromhex("7f1706")
    get_brightness = bytes([0x01 | 1 << 3 | 0x20 | 0x40, 0x02, 0])  # GET_CUR, processing unit
    described = b"\x00" + b"\x00" + struct.pack("<iiii", -64, 64, 1, 0)  # integer, no flags
    current = b"\x00" + struct.pack("<II", 0, 0xFFFFFFEF)
    set_zoom = bytes([0x00 | 0 << 3 | 0x20 | 0x40, 0x0B, 0]) + struct.pack("<H", 150)
    zoom = b"\x00" + b"\x00" + struct.pack("<iiii", 100, 200, 1, 100)
    xu_short = bytes([0x01 | 2 << 3 | 0x40, 6, 0]) + b"\x02" + bytes(range(60)) + struct.pack("<H", 30)
    xu_stall = bytes([0x01 | 2 << 3 | 0x40, 6, 0]) + b"\x00" + b"\x00"
    write("fuzz_control_requests", "brightness", head + get_brightness + described + current)
    write("fuzz_control_requests", "zoom", head + set_zoom + zoom + b"\x00")
    write("fuzz_control_requests", "extension_unit", head + xu_short + xu_stall)


def udev_hotplug_seeds():
    # Variant bits as fuzz_sysfs_scanner's, bit 3: the camera is there at start. Events: action
    # (0 add, 1 remove, 2 change, 3 the end of one poll) | path << 2 (0 capture node, 1 metadata
    # node, 2 interface, 3 USB device, 4 the root, 5 a node gone, 6 the nodes' folder, 7 a path of the
    # input below the root).
    def event(action, path):
        return bytes([action | path << 2])

    def free(action, path):
        return event(action, 7) + bytes([len(path)]) + path

    node = b"devices/usb1/1-1/1-1:1.0/video4linux/video0"
    write("fuzz_udev_hotplug", "plugged_in_and_out",
          b"\x00" + event(0, 0) + event(3, 0) + event(1, 0) + event(3, 0) + event(0, 0) + event(3, 0))
    write("fuzz_udev_hotplug", "present_at_start_then_gone", b"\x08" + event(0, 0) + event(1, 0) + event(1, 0) + b"\x03")
    write("fuzz_udev_hotplug", "every_path_added",
          b"\x00" + b"".join(event(0, path) for path in range(7)) + free(0, node) + free(1, node + b"/../video1")
          + event(2, 0) + event(3, 0))
    write("fuzz_udev_hotplug", "no_permission", b"\x01" + event(0, 0) + event(1, 0) + b"\x03")


V4L2_MJPEG, V4L2_YUYV = 0, 1  # fuzz_v4l2_capture's pixel format choices


def v4l2_enumeration(stepwise=False):
    """Answers of the format enumeration of a camera offering both formats at 30 frames per
    second: each answer's first byte says it succeeds (bit 0) and its kind (bits 1-2)."""
    size = b"\x01\x00\x00" if not stepwise else b"\x05" + struct.pack("<I", 320) + b"\x00" + struct.pack("<II", 16, 180) + b"\x00" + struct.pack("<I", 4)
    def fraction(numerator, denominator):  # each a value given in full (2) and its 32 bits
        return b"\x02" + struct.pack("<I", numerator) + b"\x02" + struct.pack("<I", denominator)

    interval = b"\x01\x00\x00" if not stepwise else b"\x05" + fraction(1, 60) + fraction(1, 5) + fraction(1, 1000)
    mjpeg = bytes([1, V4L2_MJPEG]) + size + interval
    yuyv = bytes([1, V4L2_MJPEG, 1, V4L2_YUYV]) + size + interval
    return mjpeg + yuyv


def v4l2_stream(frames, buffers=4, length=4096):
    """Answers of setting the stream up (format, rate, buffers queried and queued, streaming on),
    then one poll, dequeue and give-back per frame, and streaming off and the buffers given back."""
    out = b"\x01" + bytes(4) + b"\x01" + bytes([1, buffers])
    for _ in range(buffers):
        out += b"\x01\x00" + struct.pack("<II", length, 0)
    out += b"\x01" * buffers + b"\x01"
    for index, frame in enumerate(frames):
        out += b"\x03" + bytes([1, index % buffers]) + struct.pack("<H", len(frame)) + struct.pack("<H", len(frame)) + frame + b"\x01"
    return out + b"\x03\x00" + b"\x01" + b"\x01"


def transfer_packet(number, payload):
    head = struct.pack("<I", number) + bytes(4) + struct.pack("<I", len(payload))
    crc = zlib.crc32(head + payload) & 0xFFFFFFFF
    return struct.pack("<III", number, crc, len(payload)) + payload + bytes(16)


def v4l2_capture_seeds():
    frames = [transfer_packet(1, files.noise(b"v4l2", 200)), transfer_packet(2, files.noise(b"v4l2b", 90))]
    write("fuzz_v4l2_capture", "mjpeg_two_frames", bytes([V4L2_MJPEG]) + v4l2_enumeration() + v4l2_stream(frames))
    write("fuzz_v4l2_capture", "yuyv_stepwise", bytes([V4L2_YUYV]) + v4l2_enumeration(stepwise=True) + v4l2_stream(frames[:1], buffers=2))
    write("fuzz_v4l2_capture", "stream_busy", bytes([V4L2_MJPEG]) + v4l2_enumeration() + b"\x00\x01")
    damaged = b"\x01" + bytes(4) + b"\x01" + bytes([1, 2]) + (b"\x01\x00" + struct.pack("<II", 512, 0)) * 2 + b"\x01" * 3
    damaged += b"\x03" + bytes([1 | 4, 0]) + struct.pack("<H", 100) + struct.pack("<H", 0) + b"\x01"
    damaged += b"\x03" + bytes([1 | 2 | 8, ]) + struct.pack("<I", 7) + struct.pack("<I", 1 << 20) + struct.pack("<H", 0)
    write("fuzz_v4l2_capture", "damaged_and_out_of_range", bytes([V4L2_MJPEG]) + b"\x00" + damaged)


def video_control_descriptor_seeds():
    write("fuzz_video_control_descriptors", "camera", VC_CLASS)
    write("fuzz_video_control_descriptors", "header_only", VC_CLASS[:13])
    write("fuzz_video_control_descriptors", "cut_in_the_processing_unit", VC_CLASS[:40])
    other_terminal = descriptor(0x24, 0x02, 3, struct.pack("<H", 0x0401), 0, 0, bytes(6), 3, bytes.fromhex("ffffff"))
    second_xu = descriptor(0x24, 0x06, 9, bytes(16), 2, 1, 2, 1, 0x03, 0)
    body = VC_CLASS[13:] + other_terminal + second_xu
    header = descriptor(0x24, 0x01, struct.pack("<HH", 0x0110, 13 + len(body)), bytes.fromhex("80c3c901"), 1, 1)
    write("fuzz_video_control_descriptors", "two_extension_units", header + body)


def file_transfer_seeds():
    # Mode (bit 0 upload, bit 1 compare first, bit 2 a local file is there), the remote name,
    # the local file, then each record the camera gives: a length byte and the record.
    def record(data):
        return bytes([60]) + data.ljust(60, b"\0")

    def head(mode, name, local=b""):
        return bytes([mode, len(name)]) + name + struct.pack("<H", len(local)) + local

    image = files.noise(b"image", 120)
    info = record(bytes([1, 1]) + bytes(4) + struct.pack("<I", len(image)) + bytes(2) + struct.pack("<I", zlib.crc32(image)) + b"photo.jpg")
    packets = b""
    for seq, start in enumerate(range(0, len(image), 51), 1):
        chunk = image[start:start + 51]
        rec = bytearray((bytes([2]) + struct.pack("<I", seq) + bytes(2) + struct.pack("<H", len(chunk)) + chunk).ljust(60, b"\0"))
        rec[5:7] = struct.pack("<H", frames.crc16_usb(bytes(rec[:9 + len(chunk)])))
        packets += record(bytes(rec))
    write("fuzz_file_transfer", "download", head(0, b"photo.jpg") + info + packets)
    write("fuzz_file_transfer", "download_same_as_local", head(2 | 4, b"photo.jpg", image) + info)
    write("fuzz_file_transfer", "download_resend", head(4, b"photo.jpg", b"old") + info + packets[61:122] + packets)
    missing = record(bytes([1, 0]))
    write("fuzz_file_transfer", "download_missing", head(0, b"none.jpg") + missing)
    upload = files.noise(b"upload", 130)
    done = record(bytes([2]) + struct.pack("<II", 3, len(upload)))
    receiving = record(bytes([1]) + struct.pack("<II", 1, len(upload)))
    write("fuzz_file_transfer", "upload", head(1, b"upload.bin", upload) + receiving + receiving + done)


def cloud_reply_seeds():
    import json
    package = {"product": "Kalven_vuro_2P", "branch": "XB_E", "platform": "SSC339G", "status": "release",
               "version": "1.2.3.4", "url": "http://127.0.0.1:8080/fw/pkg.bin", "pkgsize": 4096,
               "md5": "0123456789abcdef0123456789abcdef"}
    installer = dict(package, url="http://127.0.0.1:8080/app/KALVEN-Vistrel-1.4.AppImage")
    replies = {
        "firmware": (1, {"errorcode": 200, "packages": [package]}),
        "installer": (0, {"errorcode": 200, "packages": [installer]}),
        "two_packages": (1, {"errorcode": 200, "packages": [package, package]}),
        "refused": (1, {"errorcode": 404, "reason": "no such product"}),
    }
    for name, (kind, body) in replies.items():
        write("fuzz_cloud_reply", name, bytes([kind]) + json.dumps(body).encode())


GENERATORS = (reply_frame_seeds, replies_seeds, video_packet_seeds, package_seeds, patch_seeds, lzma_seeds,
              http_seeds, usb_descriptor_seeds, sysfs_scanner_seeds, control_request_seeds, udev_hotplug_seeds,
              v4l2_capture_seeds, video_control_descriptor_seeds, file_transfer_seeds, cloud_reply_seeds)


def main(targets):
    """Every corpus anew, or only those of the targets named."""
    SELECTED.update(targets)
    for folder in targets or [""]:
        shutil.rmtree(os.path.join(HERE, "corpus", folder), ignore_errors=True)
    for make in GENERATORS:
        make()


if __name__ == "__main__":
    main(sys.argv[1:])
