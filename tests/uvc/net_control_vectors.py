"""Expected values of the network-mode camera control tests, computed from the camera API's
rules independently of the code under test. Run it and paste the output into
tst_httpnetcontrolpath.cpp."""

import json


def compact(obj):
    return json.dumps(obj, sort_keys=True, separators=(",", ":"))


def show(name, text):
    print("%-28s %3d bytes  %s" % (name, len(text.encode()), text))


show("upgrade, link example", compact({"server_ip": "192.168.5.20", "server_mode": 3, "server_port": 10086}))
show("upgrade, loopback camera", compact({"server_ip": "127.0.0.20", "server_mode": 3, "server_port": 10086}))
show("change ip", compact({"device_ip": "192.168.5.10", "server_mode": 3}))

ident = bytes(range(0x18))
seqid = ident.hex()
print("seqid of ids 00..17          ", seqid)
print("devsn from it (last 14)      ", seqid[-14:])
print("uuid, upper-case hex         ", ident.hex().upper())
mixed = "00-01:02 zz 0a"
digits = "".join(c for c in mixed if c in "0123456789abcdefABCDEF")
print("seqid %-22r -> %s" % (mixed, bytes.fromhex(digits).hex()))

# Network-mode initialisation (tst_netinitdev.cpp): a pool with the prefix "127.0." and the
# default segments 89 to 128 keeps every camera address on loopback.
pool = ["127.0.%d.10" % seg for seg in range(89, 89 + 20)]
print("pool, first two records      ", pool[0], pool[1])
print("link of the first record     ", pool[0][:pool[0].rfind(".")] + ".20")
show("change ip, first record", compact({"device_ip": pool[0], "server_mode": 3}))
