#!/usr/bin/env python3
"""Prints the four lattice permutations of the noise hash as C++ tables.

Each table starts with its fixed eight entries; the remaining values follow in an order fixed by a
seeded shuffle. The output was pasted into src/imaging/LatticeTables.cpp once and must never change:
the tables fix the look of the crackle and wear patterns.
"""
import random

PREFIXES = {
    "PA": [14, 189, 160, 196, 252, 105, 25, 192],
    "PB": [88, 18, 93, 91, 242, 140, 3, 66],
    "PC": [211, 49, 87, 153, 162, 229, 50, 233],
    "PD": [142, 36, 229, 236, 51, 185, 89, 116],
}

rng = random.Random(20240611)
for name, prefix in PREFIXES.items():
    rest = [v for v in range(256) if v not in prefix]
    rng.shuffle(rest)
    table = prefix + rest
    assert sorted(table) == list(range(256))
    print(f"const uint8_t lattice{name[1]}[256] = {{")
    for row in range(0, 256, 16):
        print("    " + ", ".join(f"{v:3d}" for v in table[row:row + 16]) + ",")
    print("};")
