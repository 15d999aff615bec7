#!/usr/bin/env python3
"""Expected texts and percentages of the download dialog, from its rules alone: MB is bytes
divided by 1048576 truncated, the percentage is received / total x 100 truncated. Prints the
values pasted into tst_downloadprogress.cpp."""

MB = 1048576
TOTAL = 5 * MB + 1000

print("total", TOTAL, "->", TOTAL // MB, "MB")
for received in (MB // 2, 2 * MB + MB // 2, TOTAL - 1, TOTAL):
    print("received", received, "->", received // MB, "MB,", int(received / TOTAL * 100), "%")
