#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus (fuzz/corpus/) in the encoding that
fuzz_tree.cpp reads: small scripts that reach every removal case, equal and
extreme keys, pictures and node reports."""

import pathlib
import struct

INSERT, REMOVE, DISPLAY, REPORT = 0, 1, 2, 3
NARROW, BYTE, WORD, EXTREME = 0, 1, 2, 3


def op(kind, key=None, form=BYTE):
    if kind == DISPLAY:
        return bytes([DISPLAY])
    if kind == REPORT:
        return bytes([REPORT, key])
    head = bytes([kind | form << 2])
    if form == WORD:
        return head + struct.pack("<i", key)
    if form == NARROW:
        return head + bytes([(key << 4) & 0xFF])
    return head + struct.pack("<b", key)


def script(*ops):
    return b"".join(ops)


SEEDS = {
    "small-tree": script(*[op(INSERT, k) for k in (41, 38, 31, 12, 19, 8)], op(DISPLAY),
                         op(REMOVE, 12), op(DISPLAY), op(INSERT, 32), op(REMOVE, 41),
                         op(DISPLAY), op(REPORT, 0), op(REPORT, 2)),
    "absent-key-passes": script(*[op(INSERT, k) for k in (10, 20, 30, 40, 50, 60)],
                                op(REMOVE, 25), op(DISPLAY)),
    "repeated-passes": script(*[op(INSERT, k) for k in (1, 2, 3, 6, 7, 5, 4)], op(DISPLAY),
                              op(REMOVE, 2), op(REMOVE, 4), op(DISPLAY)),
    "equal-keys": script(*[op(INSERT, k, NARROW) for k in (5, 5, 5, -3, 5, -3)],
                         op(DISPLAY), op(REMOVE, 5, NARROW), op(REMOVE, -3, NARROW),
                         op(DISPLAY), op(REPORT, 1)),
    "extremes": script(*[op(INSERT, k, EXTREME) for k in (0, 1, 2, 3, 0, 1)],
                       op(INSERT, 123456789, WORD), op(INSERT, -987654321, WORD),
                       op(DISPLAY), *[op(REMOVE, k, EXTREME) for k in (0, 1, 2, 3)],
                       op(DISPLAY)),
    "drain": script(*[op(INSERT, k) for k in (9, 12, 15, 28, 10)],
                    *[op(REMOVE, k) for k in (12, 9, 100, 28, 10, 15, 15)], op(DISPLAY)),
}

corpus = pathlib.Path(__file__).resolve().parent / "corpus"
corpus.mkdir(exist_ok=True)
for name, data in SEEDS.items():
    (corpus / name).write_bytes(data)
