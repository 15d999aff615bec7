#!/usr/bin/env python3
"""Guest side of the kernel rig: attaches every device the USB/IP server exports, as a hub
would. It asks the server for its list every 200 ms and runs `usbip attach` for each device
listed (the server lists only devices no client holds), so a camera that restarts, or that is
attached to the server later, comes back by itself.

    usbip-agent.py HOST [PORT]
"""
import socket
import struct
import subprocess
import sys
import time

POLL_S = 0.2
OP_REQ_DEVLIST = 0x8005
OP_REP_DEVLIST = 0x0005
VERSION = 0x0111
DEVICE_RECORD = 0x138  # path 256, busid 32, then 24 bytes of numbers


def receive(sock, size):
    data = b""
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise ConnectionError("short reply")
        data += chunk
    return data


def exported(host, port):
    """Bus ids of the devices the server lists."""
    with socket.create_connection((host, port), timeout=5) as sock:
        sock.sendall(struct.pack(">HHI", VERSION, OP_REQ_DEVLIST, 0))
        version, code, status, count = struct.unpack(">HHII", receive(sock, 12))
        if code != OP_REP_DEVLIST or status != 0 or count > 64:
            raise ConnectionError("bad list reply")
        busids = []
        for _ in range(count):
            record = receive(sock, DEVICE_RECORD)
            interfaces = record[0x137]
            receive(sock, 4 * interfaces)
            busids.append(record[256:288].split(b"\0", 1)[0].decode("ascii", "replace"))
        return busids


def main():
    host = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 3240
    while True:
        try:
            busids = exported(host, port)
        except (OSError, ConnectionError) as error:
            busids = []
            print("list failed:", error, flush=True)
            time.sleep(1)
        for busid in busids:
            started = time.monotonic()
            result = subprocess.run(["usbip", "attach", "-r", host, "-b", busid],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            print("attach %s: status %d in %.2f s %s" % (busid, result.returncode, time.monotonic() - started,
                                                         result.stdout.strip()), flush=True)
        time.sleep(POLL_S)


if __name__ == "__main__":
    main()
