#!/usr/bin/env python3
"""The USB/IP device server against a client written from the protocol document (kernel
Documentation/usb/usbip_protocol.rst) and the USB and UVC 1.5 standards: lists and
imports, descriptors, control requests compared with the camera's trace, stalls and their
error code, unlinks, video over isochronous and bulk endpoints, status events, unplugs and
peers that break the protocol.

    test_usbip_server.py SERVER_EXECUTABLE
"""
import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = None
EPIPE, EPROTO, ECONNRESET = 32, 71, 104
VUR, SE4 = "0x14100000", "0x14200000"


def wait_until(condition, timeout_s=10.0):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    return condition()


def receive(sock, size):
    data = b""
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise ConnectionError("closed after %d of %d bytes" % (len(data), size))
        data += chunk
    return data


class Server:
    def __init__(self, folder, cameras):
        self.socket = os.path.join(folder, "usbip.sock")
        self.control_path = os.path.join(folder, "control.sock")
        self.trace = os.path.join(folder, "trace.jsonl")
        self.process = subprocess.Popen([SERVER, "--cameras", cameras, "--listen", "unix:" + self.socket,
                                         "--control", self.control_path, "--trace", self.trace, "--frame-rate", "200"],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if not wait_until(lambda: os.path.exists(self.socket) and os.path.exists(self.control_path)):
            raise RuntimeError("the server did not start")

    def stop(self):
        self.process.terminate()
        output = self.process.communicate(timeout=30)[0]
        return self.process.returncode, output

    def connect(self):
        sock = socket.socket(socket.AF_UNIX)
        sock.settimeout(10)
        sock.connect(self.socket)
        return sock

    def control(self, command):
        with socket.socket(socket.AF_UNIX) as sock:
            sock.connect(self.control_path)
            sock.sendall((command + "\n").encode())
            return sock.makefile().readline().strip()

    def devlist(self):
        with self.connect() as sock:
            sock.sendall(struct.pack(">HHI", 0x0111, 0x8005, 0))
            version, code, status, count = struct.unpack(">HHII", receive(sock, 12))
            assert (version, code, status) == (0x0111, 0x0005, 0)
            devices = {}
            for _ in range(count):
                record = receive(sock, 0x138)
                interfaces = [receive(sock, 4) for _ in range(record[0x137])]
                busid = record[256:288].split(b"\0")[0].decode()
                devices[busid] = {"busnum": struct.unpack_from(">I", record, 0x120)[0],
                                  "devnum": struct.unpack_from(">I", record, 0x124)[0],
                                  "speed": struct.unpack_from(">I", record, 0x128)[0],
                                  "ids": struct.unpack_from(">HH", record, 0x12C),
                                  "interfaces": interfaces}
            return devices

    def trace_lines(self):
        with open(self.trace) as f:
            return [json.loads(line) for line in f if line.strip()]


class Device:
    """An imported device: URBs by hand."""

    def __init__(self, server, busid):
        self.sock = server.connect()
        self.sock.sendall(struct.pack(">HHI", 0x0111, 0x8003, 0) + busid.encode().ljust(32, b"\0"))
        version, code, self.status = struct.unpack(">HHI", receive(self.sock, 8))
        assert (version, code) == (0x0111, 0x0003)
        self.devid = 0
        if self.status == 0:
            record = receive(self.sock, 0x138)
            busnum, devnum = struct.unpack_from(">II", record, 0x120)
            self.devid = busnum << 16 | devnum
            self.record = record
        self.seq = 0
        self.expect_in = {}  # seqnum -> whether its reply carries data

    def close(self):
        self.sock.close()

    def submit(self, endpoint, direction, length, setup=b"\0" * 8, data=b"", iso=None):
        self.seq += 1
        packets = 0xFFFFFFFF if iso is None else len(iso)
        header = struct.pack(">IIIII", 1, self.seq, self.devid, direction, endpoint)
        header += struct.pack(">IIIII", 0, length, 0, packets, 0) + setup
        descriptors = b"".join(struct.pack(">IIII", offset, size, 0, 0) for offset, size in (iso or []))
        self.sock.sendall(header + data + descriptors)
        return self.seq

    def unlink(self, seqnum):
        self.seq += 1
        self.sock.sendall(struct.pack(">IIIIII", 2, self.seq, self.devid, 0, 0, seqnum) + b"\0" * 24)
        return self.seq

    def reply(self, iso_expected=False):
        header = receive(self.sock, 48)
        command, seqnum = struct.unpack_from(">II", header, 0)
        if command == 4:
            return {"command": 4, "seqnum": seqnum, "status": struct.unpack_from(">i", header, 20)[0]}
        status, actual, start, packets, errors = struct.unpack_from(">iIIII", header, 20)
        reply = {"command": command, "seqnum": seqnum, "status": status, "actual": actual, "packets": []}
        # Data comes for IN transfers only: the test knows which it sent.
        reply["data"] = receive(self.sock, actual) if self.expect_in.pop(seqnum, True) else b""
        if packets != 0xFFFFFFFF:
            for _ in range(packets):
                reply["packets"].append(struct.unpack(">IIIi", receive(self.sock, 16)))
        return reply

    def control(self, request_type, request, value, index, length, data=b""):
        setup = struct.pack("<BBHHH", request_type, request, value, index, length)
        direction = 1 if request_type & 0x80 else 0
        seq = self.submit(0, direction, length, setup, data if not direction else b"")
        self.expect_in[seq] = bool(direction)
        return seq

    def control_sync(self, *args, **kwargs):
        seq = self.control(*args, **kwargs)
        reply = self.reply()
        assert reply["seqnum"] == seq, (reply, seq)
        return reply

    def uvc(self, request, unit, selector, length, data=b"", interface=0):
        request_type = 0xA1 if request & 0x80 else 0x21
        return self.control_sync(request_type, request, selector << 8, unit << 8 | interface, length, data)


def descriptors_of(blob):
    """Every descriptor of a configuration as (type, bytes)."""
    out, at = [], 0
    while at < len(blob):
        length = blob[at]
        assert length >= 2 and at + length <= len(blob), "broken descriptor at %d" % at
        out.append((blob[at + 1], blob[at:at + length]))
        at += length
    return out


class UsbIpServerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.server = Server(self.folder.name, "vuro@%s,sela4k@%s" % (VUR, SE4))
        self.devices = []

    def tearDown(self):
        for device in self.devices:
            device.close()
        status, output = self.server.stop()
        self.folder.cleanup()
        self.assertEqual(status, 0, output)

    def imported(self, busid):
        device = Device(self.server, busid)
        self.devices.append(device)
        self.assertEqual(device.status, 0)
        return device

    def test_list_and_import(self):
        listed = self.server.devlist()
        self.assertEqual(sorted(listed), [VUR, SE4])
        self.assertEqual(listed[VUR]["ids"], (0x3575, 0x0101))
        self.assertEqual(listed[SE4]["ids"], (0x3575, 0x0202))
        self.assertEqual(listed[VUR]["speed"], 3)  # high speed
        self.assertEqual(listed[VUR]["interfaces"], [bytes([0x0E, 1, 1, 0]), bytes([0x0E, 2, 1, 0])])
        self.imported(VUR)
        # A held device is not offered again, and cannot be imported twice.
        self.assertEqual(sorted(self.server.devlist()), [SE4])
        second = Device(self.server, VUR)
        self.assertEqual(second.status, 1)
        second.close()
        for unknown in ("0x14900000", "1-1", ""):
            refused = Device(self.server, unknown)
            self.assertEqual(refused.status, 1, unknown)
            refused.close()

    def test_descriptors(self):
        device = self.imported(VUR)
        dev = device.control_sync(0x80, 6, 0x0100, 0, 18)["data"]
        self.assertEqual(len(dev), 18)
        self.assertEqual(struct.unpack_from("<BBHBBBBHHH", dev), (18, 1, 0x0200, 0xEF, 2, 1, 64, 0x3575, 0x0101, 0x0103))
        head = device.control_sync(0x80, 6, 0x0200, 0, 9)["data"]
        total = struct.unpack_from("<H", head, 2)[0]
        config = device.control_sync(0x80, 6, 0x0200, 0, total)["data"]
        self.assertEqual(len(config), total)
        parts = descriptors_of(config)
        # The video-control interface's class-specific descriptors, in order.
        control = []
        interface = None
        endpoints = {}
        for kind, body in parts:
            if kind == 4:
                interface = (body[2], body[3])
            elif kind == 0x24 and interface == (0, 0):
                control.append(body)
            elif kind == 5:
                endpoints[interface] = (body[2], body[3], struct.unpack_from("<H", body, 4)[0])
        header = control[0]
        self.assertEqual(header[2], 0x01)
        self.assertEqual(struct.unpack_from("<H", header, 3)[0], 0x0150)
        self.assertEqual(struct.unpack_from("<H", header, 5)[0], sum(len(d) for d in control))
        units = {d[2]: d[3] for d in control[1:]}
        self.assertEqual(units.get(0x02), 1)   # camera terminal 1
        self.assertEqual(units.get(0x05), 2)   # processing unit 2
        self.assertEqual(units.get(0x06), 6)   # extension unit 6
        self.assertEqual(endpoints[(0, 0)], (0x83, 0x03, 16))
        # Isochronous by default: 1, 2 and 3 transactions of 1024 bytes a microframe.
        self.assertNotIn((1, 0), endpoints)
        self.assertEqual([endpoints[(1, alt)] for alt in (1, 2, 3)],
                         [(0x81, 0x05, 0x0400), (0x81, 0x05, 0x0C00), (0x81, 0x05, 0x1400)])
        # Strings: product and the serial the control socket lists.
        product = device.control_sync(0x80, 6, 0x0302, 0x0409, 255)["data"]
        self.assertEqual(product[2:].decode("utf-16-le"), "KALVEN Vuro")
        serial = device.control_sync(0x80, 6, 0x0303, 0x0409, 255)["data"][2:].decode("utf-16-le")
        self.assertIn("[%s vuro sn=%s " % (VUR, serial), self.server.control("list"))
        self.assertEqual(device.control_sync(0x80, 6, 0x0309, 0x0409, 255)["status"], -EPIPE)

    def test_standard_requests(self):
        device = self.imported(VUR)
        self.assertEqual(device.control_sync(0x00, 9, 1, 0, 0)["status"], 0)
        self.assertEqual(device.control_sync(0x80, 8, 0, 0, 1)["data"], b"\x01")
        self.assertEqual(device.control_sync(0x00, 9, 7, 0, 0)["status"], -EPIPE)
        self.assertEqual(device.control_sync(0x01, 11, 2, 1, 0)["status"], 0)
        self.assertEqual(device.control_sync(0x81, 10, 0, 1, 1)["data"], b"\x02")
        self.assertEqual(device.control_sync(0x01, 11, 4, 1, 0)["status"], -EPIPE)
        self.assertEqual(device.control_sync(0x02, 3, 0, 0x81, 0)["status"], 0)     # halt
        self.assertEqual(device.control_sync(0x82, 0, 0, 0x81, 2)["data"], b"\x01\x00")
        self.assertEqual(device.control_sync(0x02, 1, 0, 0x81, 0)["status"], 0)     # clear it
        self.assertEqual(device.control_sync(0x82, 0, 0, 0x81, 2)["data"], b"\x00\x00")
        self.assertEqual(device.control_sync(0xC0, 1, 0, 0, 4)["status"], -EPIPE)  # no vendor requests

    def test_control_round_trip_equals_trace(self):
        device = self.imported(VUR)
        sent = bytes([1]) + bytes(59)
        self.assertEqual(device.uvc(0x01, 6, 5, 60, sent)["actual"], 60)
        got = device.uvc(0x81, 6, 5, 60)
        self.assertEqual(got["data"], sent)
        zoom = device.uvc(0x81, 1, 0x0B, 2)["data"]
        self.assertEqual(zoom, struct.pack("<H", 100))
        lines = [l for l in self.server.trace_lines() if "req" in l]
        self.assertEqual([(l["loc"], l["unit"], l["sel"], l["req"], l["len"], l["data"], l["result"]) for l in lines[-3:]],
                         [(VUR, 6, 5, "SET_CUR", 60, sent.hex(), 60), (VUR, 6, 5, "GET_CUR", 60, sent.hex(), 60),
                          (VUR, 1, 0x0B, "GET_CUR", 2, zoom.hex(), 2)])

    def test_stall_sets_request_error_code(self):
        device = self.imported(VUR)
        # A value out of range (brightness is -64..64), then an unknown unit, then a fault.
        self.assertEqual(device.uvc(0x01, 2, 0x02, 2, struct.pack("<h", 1000))["status"], -EPIPE)
        self.assertEqual(device.uvc(0x81, 0, 0x02, 1)["data"], b"\x04")
        self.assertEqual(device.uvc(0x81, 9, 0x02, 2)["status"], -EPIPE)
        self.assertEqual(device.uvc(0x81, 0, 0x02, 1)["data"], b"\x05")
        self.assertEqual(self.server.control("fault stall unit=pu sel=2 code=2 count=1 loc=%s" % VUR), "ok")
        self.assertEqual(device.uvc(0x81, 2, 0x02, 2)["status"], -EPIPE)
        self.assertEqual(device.uvc(0x81, 0, 0x02, 1)["data"], b"\x02")
        self.assertEqual(device.uvc(0x81, 2, 0x02, 2)["status"], 0)
        self.assertEqual(device.uvc(0x81, 0, 0x02, 1)["data"], b"\x00")
        # A partial transfer comes back short.
        self.assertEqual(self.server.control("fault partial bytes=30 unit=xu sel=6 req=GET_CUR count=1 loc=%s" % VUR), "ok")
        short = device.uvc(0x81, 6, 6, 60)
        self.assertEqual((short["status"], short["actual"], len(short["data"])), (0, 30, 30))

    def test_auto_update_bit_in_get_info(self):
        device = self.imported(VUR)
        self.assertEqual(device.uvc(0x86, 1, 0x0B, 1)["data"], b"\x03")
        self.assertEqual(self.server.control("set auto_update zoom_absolute loc=%s" % VUR), "ok")
        self.assertEqual(device.uvc(0x86, 1, 0x0B, 1)["data"], b"\x0b")
        self.assertEqual(device.uvc(0x86, 2, 0x02, 1)["data"], b"\x03")
        self.assertTrue(self.server.control("set auto_update nothing loc=%s" % VUR).startswith("error"))

    def test_lost_reply_waits_for_unlink(self):
        device = self.imported(VUR)
        self.assertEqual(self.server.control("fault lose unit=xu sel=6 count=1 loc=%s" % VUR), "ok")
        lost = device.control(0xA1, 0x81, 6 << 8, 6 << 8, 60)
        device.sock.settimeout(0.5)
        with self.assertRaises(socket.timeout):
            device.sock.recv(1, socket.MSG_PEEK)
        device.sock.settimeout(10)
        unlink = device.unlink(lost)
        self.assertEqual(device.reply(), {"command": 4, "seqnum": unlink, "status": -ECONNRESET})
        # Unlinking what is already answered is answered 0; the next request works.
        done = device.control(0xA1, 0x81, 6 << 8, 6 << 8, 60)
        self.assertEqual(device.reply()["seqnum"], done)
        late = device.unlink(done)
        self.assertEqual(device.reply(), {"command": 4, "seqnum": late, "status": 0})
        # A slow reply comes, late.
        self.assertEqual(self.server.control("fault slow ms=300 unit=xu count=1 loc=%s" % VUR), "ok")
        started = time.monotonic()
        self.assertEqual(device.uvc(0x81, 6, 6, 60)["actual"], 60)
        self.assertGreaterEqual(time.monotonic() - started, 0.3)

    def test_unlink_that_overtakes_its_submit(self):
        # The kernel's client numbers an URB when it is queued and may send the unlink of one it
        # gave up at once before the URB itself. The unlink is answered -ECONNRESET once the URB
        # arrives, and the URB is never answered: an answer to an URB the client already gave
        # back is a protocol error that makes it drop the device.
        device = self.imported(VUR)
        setup = struct.pack("<BBHHH", 0x80, 6, 0x0100, 0, 18)
        urb = device.seq + 1
        device.seq += 1
        unlink = device.unlink(urb)
        device.sock.settimeout(0.5)
        with self.assertRaises(socket.timeout):
            device.sock.recv(1, socket.MSG_PEEK)
        device.sock.settimeout(10)
        header = struct.pack(">IIIII", 1, urb, device.devid, 1, 0) + struct.pack(">IIIII", 0, 18, 0, 0xFFFFFFFF, 0)
        device.sock.sendall(header + setup)
        self.assertEqual(device.reply(), {"command": 4, "seqnum": unlink, "status": -ECONNRESET})
        # The next request's answer is the next thing on the wire.
        after = device.control(0x80, 6, 0x0100, 0, 18)
        self.assertEqual(device.reply()["seqnum"], after)
        # An unlink of an URB that was answered long ago is still answered 0 at once.
        late = device.unlink(after)
        self.assertEqual(device.reply(), {"command": 4, "seqnum": late, "status": 0})

    def probe_and_commit(self, device, format_index):
        proposal = struct.pack("<HBBI", 1, format_index, 1, 333333).ljust(48, b"\0")
        self.assertEqual(device.uvc(0x01, 0, 1, 48, proposal, interface=1)["status"], 0)
        probe = device.uvc(0x81, 0, 1, 48, interface=1)["data"]
        self.assertEqual(probe[2], format_index)
        self.assertEqual(device.uvc(0x01, 0, 2, 48, probe, interface=1)["status"], 0)
        return struct.unpack_from("<II", probe, 18)  # dwMaxVideoFrameSize, dwMaxPayloadTransferSize

    def frames_from(self, payloads, count):
        """Whole frames from UVC payloads, checking the header bits on the way."""
        frames, current, fid, started = [], b"", None, False
        for payload in payloads:
            if not payload:
                continue
            self.assertGreaterEqual(payload[0], 2)
            info = payload[1]
            self.assertTrue(info & 0x80)
            if fid is not None and (info & 1) != fid:
                self.assertTrue(not current, "frame id toggled inside a frame")
            fid = info & 1
            if started:
                current += payload[payload[0]:]
            if info & 0x02:
                if started:
                    frames.append(current)
                started, current = True, b""
                fid ^= 1
                if len(frames) == count:
                    break
        return frames

    def probe_fields(self, value):
        """bFormatIndex, bFrameIndex, dwFrameInterval, dwMaxVideoFrameSize, dwMaxPayloadTransferSize."""
        return struct.unpack_from("<BBI", value, 2) + struct.unpack_from("<II", value, 18)

    def test_probe_ranges_and_payload_sizes(self):
        device = self.imported(VUR)
        mjpeg, yuy2 = 1280 * 720 * 2 + 4096, 640 * 360 * 2
        # Motion JPEG (format 1) and YUY2 (format 2), one frame each, at 30 or 15 frames a second.
        # Payload: the smallest of 1024, 2048 and 3072 bytes a microframe that carries the
        # largest frame: YUY2 needs 460800 * 30 / 8000 + 2 = 1730 at 30 fps, 866 at 15; motion
        # JPEG more than 3072 at either.
        for request, expected in ((0x87, (1, 1, 333333, mjpeg, 3072)),   # GET_DEF
                                  (0x82, (1, 1, 333333, mjpeg, 3072)),   # GET_MIN
                                  (0x83, (2, 1, 666666, yuy2, 1024))):   # GET_MAX
            for selector in (1, 2):
                reply = device.uvc(request, 0, selector, 48, interface=1)
                self.assertEqual(reply["status"], 0, (request, selector))
                self.assertEqual(self.probe_fields(reply["data"]), expected, (request, selector))
        steps = device.uvc(0x84, 0, 1, 48, interface=1)["data"]  # GET_RES
        self.assertEqual(struct.unpack_from("<BBI", steps, 2), (1, 1, 1))
        for format_index, interval, expected in ((2, 333333, (2, 1, 333333, yuy2, 2048)),
                                                 (2, 666666, (2, 1, 666666, yuy2, 1024)),
                                                 (2, 600000, (2, 1, 666666, yuy2, 1024)),
                                                 (2, 0, (2, 1, 333333, yuy2, 2048)),
                                                 (1, 666666, (1, 1, 666666, mjpeg, 3072))):
            proposal = struct.pack("<HBBI", 1, format_index, 1, interval).ljust(48, b"\0")
            self.assertEqual(device.uvc(0x01, 0, 1, 48, proposal, interface=1)["status"], 0)
            probe = device.uvc(0x81, 0, 1, 48, interface=1)["data"]
            self.assertEqual(self.probe_fields(probe), expected, (format_index, interval))
        # Over bulk a payload is what the host reads in one go: 32 packets of 512 bytes.
        self.assertEqual(self.server.control("set streaming bulk loc=%s" % SE4), "ok")
        bulk = self.imported(SE4)
        self.assertEqual(self.probe_fields(bulk.uvc(0x87, 0, 1, 48, interface=1)["data"])[4], 16384)

    def test_probe_of_an_unknown_format_or_frame_stalls(self):
        device = self.imported(VUR)
        for format_index, frame_index in ((3, 1), (0, 1), (1, 2)):
            proposal = struct.pack("<HBBI", 1, format_index, frame_index, 333333).ljust(48, b"\0")
            self.assertNotEqual(device.uvc(0x01, 0, 1, 48, proposal, interface=1)["status"], 0,
                                (format_index, frame_index))
        # The probe still holds what it held: a known format is taken.
        self.probe_and_commit(device, 2)

    def test_isochronous_frames(self):
        device = self.imported(VUR)
        frame_size, packet = self.probe_and_commit(device, 2)  # YUY2 640x360 at 30 fps
        self.assertEqual((frame_size, packet), (640 * 360 * 2, 2048))
        # The host offers more room than the committed payload: no packet is larger than it.
        self.assertEqual(device.control_sync(0x01, 11, 3, 1, 0)["status"], 0)
        payloads = []
        for _ in range(60):
            seq = device.submit(1, 1, 32 * 3072, iso=[(i * 3072, 3072) for i in range(32)])
            device.expect_in[seq] = True
            reply = device.reply()
            self.assertEqual((reply["seqnum"], reply["status"]), (seq, 0))
            self.assertEqual(sum(p[2] for p in reply["packets"]), reply["actual"])
            at = 0
            for offset, length, actual, status in reply["packets"]:
                self.assertLessEqual(actual, 2048)
                payloads.append(reply["data"][at:at + actual])
                at += actual
        frames = self.frames_from(payloads, 2)
        self.assertEqual(len(frames), 2)
        numbers = []
        for frame in frames:
            # A grey picture whose last 8 bytes carry "KSEQ" and the frame's number.
            self.assertEqual(frame[:-8], b"\x80" * (640 * 360 * 2 - 8))
            self.assertEqual(frame[-8:-4], b"KSEQ")
            numbers.append(struct.unpack_from("<I", frame, len(frame) - 4)[0])
        self.assertEqual(numbers[1], numbers[0] + 1)
        # Alternate setting 0 stops the stream: a transfer waits until it is unlinked.
        self.assertEqual(device.control_sync(0x01, 11, 0, 1, 0)["status"], 0)
        waiting = device.submit(1, 1, 3072, iso=[(0, 3072)])
        unlink = device.unlink(waiting)
        self.assertEqual(device.reply(), {"command": 4, "seqnum": unlink, "status": -ECONNRESET})

    def iso_payloads(self, device, transfers):
        """(payload, status) of every isochronous packet of `transfers` transfers."""
        out = []
        for _ in range(transfers):
            seq = device.submit(1, 1, 32 * 3072, iso=[(i * 3072, 3072) for i in range(32)])
            device.expect_in[seq] = True
            reply = device.reply()
            at = 0
            for offset, length, actual, status in reply["packets"]:
                out.append((reply["data"][at:at + actual], status))
                at += actual
        return out

    def test_stream_faults_break_the_payload_rules(self):
        device = self.imported(VUR)
        self.probe_and_commit(device, 2)  # YUY2 640x360, 460800 bytes a frame
        self.assertEqual(device.control_sync(0x01, 11, 3, 1, 0)["status"], 0)
        # The clock: 12-byte headers with PTS (0x04) and SCR (0x08).
        self.assertEqual(self.server.control("fault stream_clock on=1 loc=%s" % VUR), "ok")
        payloads = [p for p, _ in self.iso_payloads(device, 4) if p]
        self.assertTrue(payloads)
        self.assertTrue(all(p[0] == 12 and p[1] & 0x0C == 0x0C for p in payloads))
        self.assertEqual(self.server.control("fault clear loc=%s" % VUR), "ok")
        # An errored packet: status -EPROTO, nothing in it.
        self.assertEqual(self.server.control("fault stream_error count=1 loc=%s" % VUR), "ok")
        errored = [(p, s) for p, s in self.iso_payloads(device, 4) if s != 0]
        self.assertEqual(errored, [(b"", -EPROTO)])
        # A frame cut off after its first payload and one whose end is not marked: each time the
        # frame id toggles with no end of frame before it. A payload of half its data: one frame
        # comes out short.
        full = 640 * 360 * 2
        for fault, unmarked, short in (("stream_cut", 1, 1), ("stream_no_end", 1, 0), ("stream_short", 0, 1)):
            self.to_frame_boundary(device)
            self.assertEqual(self.server.control("fault %s count=1 loc=%s" % (fault, VUR)), "ok")
            frames = self.frames_by_id(p for p, _ in self.iso_payloads(device, 60) if p)
            self.assertEqual(sum(1 for _, ended in frames if not ended), unmarked, fault)
            self.assertEqual(sum(1 for size, _ in frames if size != full), short, (fault, frames))

    def to_frame_boundary(self, device):
        """Takes transfers until one ends with a frame's end: the next payload starts a frame."""
        for _ in range(40):
            payloads = [p for p, _ in self.iso_payloads(device, 1) if p]
            if payloads and payloads[-1][1] & 0x02:
                return
        self.fail("no end of frame")

    def frames_by_id(self, payloads):
        """(data size, end marked) of each frame in `payloads` that starts with them, a frame
        ending where the frame id toggles; the last, seen only in part, left out."""
        frames, size, last = [], 0, None
        for payload in payloads:
            if last is not None and (last[1] ^ payload[1]) & 1:
                frames.append((size, bool(last[1] & 0x02)))
                size = 0
            size += len(payload) - payload[0]
            last = payload
        return frames

    def test_bulk_frames_after_replug(self):
        device = self.imported(SE4)
        self.assertEqual(self.server.control("set streaming bulk loc=%s" % SE4), "ok")
        # New descriptors mean a new device: the connection ends, and the camera is offered again.
        self.assertEqual(device.sock.recv(1), b"")
        self.assertTrue(wait_until(lambda: SE4 in self.server.devlist()))
        device = self.imported(SE4)
        frame_size, payload = self.probe_and_commit(device, 1)  # motion JPEG 1280x720
        self.assertEqual(payload, 16384)
        payloads = []
        for _ in range(40):
            seq = device.submit(1, 1, payload)
            device.expect_in[seq] = True
            reply = device.reply()
            self.assertEqual(reply["status"], 0)
            self.assertLessEqual(reply["actual"], payload)
            payloads.append(reply["data"])
        frames = self.frames_from(payloads, 2)
        self.assertEqual(len(frames), 2)
        for frame in frames:
            self.assertLessEqual(len(frame), frame_size)
            self.assertEqual(frame[:2], b"\xff\xd8")
            self.assertEqual(frame[-2:], b"\xff\xd9")
            sof = frame.find(b"\xff\xc0")
            self.assertEqual(struct.unpack_from(">HH", frame, sof + 5), (720, 1280))

    def test_status_event_for_the_cameras_own_change(self):
        device = self.imported(VUR)
        self.assertEqual(self.server.control("set auto_update zoom_absolute loc=%s" % VUR), "ok")
        # The host's own change is not reported back.
        self.assertEqual(device.uvc(0x01, 1, 0x0B, 2, struct.pack("<H", 120))["status"], 0)
        seq = device.submit(3, 1, 16)
        device.expect_in[seq] = True
        device.sock.settimeout(0.4)
        with self.assertRaises(socket.timeout):
            device.sock.recv(1, socket.MSG_PEEK)
        device.sock.settimeout(10)
        self.assertEqual(self.server.control("set zoom 150 loc=%s" % VUR), "ok")
        reply = device.reply()
        self.assertEqual((reply["seqnum"], reply["status"]), (seq, 0))
        self.assertEqual(reply["data"], bytes([1, 1, 0, 0x0B, 0]) + struct.pack("<H", 150))

    def test_detach_ends_the_connection(self):
        device = self.imported(SE4)
        pending = device.submit(3, 1, 16)
        self.assertEqual(self.server.control("detach %s" % SE4), "ok")
        self.assertEqual(device.sock.recv(1), b"")
        self.assertEqual(sorted(self.server.devlist()), [VUR])
        self.assertEqual(self.server.control("attach sela4k loc=%s" % SE4), "ok %s" % SE4)
        self.assertTrue(wait_until(lambda: SE4 in self.server.devlist()))
        self.assertGreater(pending, 0)

    def test_unplug_during_a_request(self):
        device = self.imported(VUR)
        self.assertEqual(self.server.control("fault unplug unit=xu sel=2 loc=%s" % VUR), "ok")
        device.control(0x21, 0x01, 2 << 8, 6 << 8, 60, bytes(60))
        self.assertEqual(device.sock.recv(1), b"")
        self.assertTrue(wait_until(lambda: VUR not in self.server.devlist() and "0x141" not in self.server.control("list")))

    def test_peers_that_break_the_protocol(self):
        bad_inputs = {
            "unknown command": struct.pack(">IIIII", 9, 1, 0, 0, 0) + bytes(28),
            "wrong device": struct.pack(">IIIII", 1, 1, 0x12345, 1, 0) + bytes(28),
            "huge transfer": None,
            "iso packet outside the buffer": None,
            "half a header": b"\x00\x00\x00\x01\x00",
            "unlinks of URBs that never come": None,
        }
        for name, payload in bad_inputs.items():
            device = self.imported(VUR)
            if name == "huge transfer":
                payload = struct.pack(">IIIII", 1, 1, device.devid, 0, 0) + struct.pack(">IIIII", 0, 0x7FFFFFFF, 0, 0xFFFFFFFF, 0) + bytes(8)
            elif name == "iso packet outside the buffer":
                payload = (struct.pack(">IIIII", 1, 1, device.devid, 1, 1) + struct.pack(">IIIII", 0, 100, 0, 1, 0)
                           + bytes(8) + struct.pack(">IIII", 90, 20, 0, 0))
            elif name == "unlinks of URBs that never come":
                payload = b"".join(struct.pack(">IIIIII", 2, 1000 + i, device.devid, 0, 0, 5000 + i) + bytes(24)
                                   for i in range(100))
            device.sock.sendall(payload)
            if name == "half a header":
                device.sock.shutdown(socket.SHUT_WR)
            self.assertEqual(device.sock.recv(1), b"", name)
            self.assertTrue(wait_until(lambda: VUR in self.server.devlist()), name)
            device.close()
            self.devices.remove(device)
        # A repeated sequence number of a pending URB is refused too.
        device = self.imported(VUR)
        device.submit(3, 1, 16)
        device.seq -= 1
        device.submit(3, 1, 16)
        self.assertEqual(device.sock.recv(1), b"")
        # Garbage instead of an operation, and silence, cost nothing.
        with self.server.connect() as sock:
            sock.sendall(b"GET / HTTP/1.0\r\n\r\n")
            self.assertEqual(sock.recv(1), b"")
        self.assertTrue(wait_until(lambda: sorted(self.server.devlist()) == [VUR, SE4]))


if __name__ == "__main__":
    SERVER = sys.argv.pop(1)
    unittest.main(verbosity=2)
