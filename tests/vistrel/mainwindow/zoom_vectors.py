#!/usr/bin/env python3
"""Expected zoom texts and preset zoom fields for tst_zoomscale, computed from the rules:
factor = 1 + k*p/100 (k = 1, 3 for 4K landscape, 2 for 4K portrait) shown with at most three
significant digits; preset field = (ratio - 1) * 100k + 100 with exact decimal arithmetic."""
from decimal import Decimal

def text(factor):
    return ("%.3g" % factor) + "x"

for p in (0, 1, 15, 33, 50, 99, 100):
    for k, name in ((1, "plain"), (3, "4k landscape"), (2, "4k portrait")):
        f = 1 + k * p / 100
        print('QTest::newRow("%s %d") << %d << %s << "%s";' % (name, p, p,
              {1: "false << false", 3: "true << false", 2: "true << true"}[k], text(f)))

for r in ("1.0", "1.15", "1.5", "1.99", "2.0"):
    for k, name in ((1, "plain"), (3, "4k landscape"), (2, "4k portrait")):
        field = int((Decimal(r) - 1) * 100 * k + 100)
        print('QTest::newRow("%s %s") << %s << %s << %d;' % (name, r, r,
              {1: "false << false", 3: "true << false", 2: "true << true"}[k], field))
