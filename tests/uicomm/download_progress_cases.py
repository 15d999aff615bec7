#!/usr/bin/env python3
"""Expected texts and percentages of the download dialog, from its rules alone: MB is bytes
divided by 1048576 truncated, the percentage is received / total x 100 truncated, the speed
is bytes per millisecond since the last redraw divided by 1024, with two decimals. Prints the
values pasted into tst_downloadprogress.cpp."""

MB = 1048576
TOTAL = 5 * MB + 1000
REDRAW_MS = 101

print("total", TOTAL, "->", TOTAL // MB, "MB")
for received in (MB // 2, 2 * MB + MB // 2, TOTAL - 1, TOTAL):
    print("received", received, "->", received // MB, "MB,", int(received / TOTAL * 100), "%,",
          "%.2f MB/s when it all came in the first %d ms" % (received / REDRAW_MS / 1024, REDRAW_MS))
