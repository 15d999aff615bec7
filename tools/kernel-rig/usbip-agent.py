#!/usr/bin/env python3
"""Guest side of the kernel rig: attaches every device the USB/IP server exports, as a hub
would. It asks the server for its list every 200 ms and imports each device listed (the server
lists only devices no client holds), so a camera that restarts, or that is attached to the
server later, comes back by itself. A device that comes back takes the port of the USB/IP client
(vhci-hcd) it had before, as a camera replugged into the same hub port keeps its place on the
bus (its location id); `usbip attach` would take the first free port.

    usbip-agent.py HOST [PORT]
"""
import socket
import struct
import sys
import time

POLL_S = 0.2
OP_REQ_DEVLIST = 0x8005
OP_REP_DEVLIST = 0x0005
OP_REQ_IMPORT = 0x8003
OP_REP_IMPORT = 0x0003
VHCI = "/sys/devices/platform/vhci_hcd.0"
PORT_FREE = 4                # VDEV_ST_NULL in the status file
PORT_WAIT_S = 10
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


def free_ports():
    """The free high-speed ports of vhci-hcd by their number (its status file: hub port sta ...)."""
    ports = []
    with open(VHCI + "/status") as status:
        for line in status:
            words = line.split()
            if len(words) >= 3 and words[0] == "hs" and words[1].isdigit() and int(words[2]) == PORT_FREE:
                ports.append(int(words[1]))
    return ports


def import_device(host, port, busid):
    """The server's connection for `busid`, with its device id and speed (OP_REQ_IMPORT)."""
    sock = socket.create_connection((host, port), timeout=5)
    try:
        sock.sendall(struct.pack(">HHI32s", VERSION, OP_REQ_IMPORT, 0, busid.encode("ascii")))
        version, code, status = struct.unpack(">HHI", receive(sock, 8))
        if code != OP_REP_IMPORT or status != 0:
            raise ConnectionError("import refused (status %d)" % status)
        busnum, devnum, speed = struct.unpack(">III", receive(sock, DEVICE_RECORD)[288:300])
    except BaseException:
        sock.close()
        raise
    sock.settimeout(None)
    return sock, (busnum << 16) | devnum, speed


def attach(host, port, busid, places):
    """Attaches `busid` to the port it had before, once that is free, else to the first free one."""
    wanted = places.get(busid)
    deadline = time.monotonic() + PORT_WAIT_S
    free = free_ports()
    while wanted is not None and wanted not in free and time.monotonic() < deadline:
        time.sleep(0.1)
        free = free_ports()
    if not free:
        raise ConnectionError("no free port")
    chosen = wanted if wanted in free else free[0]
    sock, devid, speed = import_device(host, port, busid)
    with sock:
        # The kernel takes the connection from this process's descriptor and keeps it.
        with open(VHCI + "/attach", "w") as attach_file:
            attach_file.write("%d %d %d %d" % (chosen, sock.fileno(), devid, speed))
    places[busid] = chosen
    return chosen


def main():
    host = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 3240
    places = {}
    while True:
        try:
            busids = exported(host, port)
        except (OSError, ConnectionError) as error:
            busids = []
            print("list failed:", error, flush=True)
            time.sleep(1)
        for busid in busids:
            started = time.monotonic()
            try:
                outcome = "port %d" % attach(host, port, busid, places)
            except (OSError, ConnectionError) as error:
                outcome = "failed: %s" % error
            print("attach %s: %s in %.2f s" % (busid, outcome, time.monotonic() - started), flush=True)
        time.sleep(POLL_S)


if __name__ == "__main__":
    main()
