#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus (fuzz/corpus/) in the encoding that
fuzz_tree.cpp reads: small scripts that reach every removal case, equal and
extreme keys, pictures and node reports, and undo and redo through the
write log."""

import pathlib
import struct

INSERT, REMOVE, DISPLAY, REPORT = 0, 1, 2, 3
NARROW, BYTE, WORD, EXTREME = 0, 1, 2, 3
# Operations on the log, in the high four bits of the op byte.
STOP, UNDO, REDO, FORGET = 4, 1, 2, 3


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


def on_log(kind, count):
    return bytes([kind << 4, count])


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
    # Undo and redo part of the way, a new write that forgets what was
    # undone, then all the way back and forth.
    "undo-redo": script(op(INSERT, 41), on_log(UNDO, 0),
                        *[op(INSERT, k) for k in (38, 31, 12, 19, 8)], op(REMOVE, 12),
                        op(REMOVE, 40), on_log(UNDO, 3), op(DISPLAY), on_log(REDO, 2),
                        op(INSERT, 32), on_log(REDO, 5), on_log(UNDO, 255), op(DISPLAY),
                        on_log(REDO, 255), op(DISPLAY)),
    # Insertions and removals stopped at their first steps and at later
    # ones, each taken back.
    "stopped": script(*[op(INSERT, k) for k in (1, 2, 3, 6, 7, 5)], on_log(STOP, 0),
                      op(INSERT, 4), on_log(STOP, 2), op(INSERT, 4), on_log(STOP, 5),
                      op(INSERT, 4), on_log(STOP, 1), op(REMOVE, 5), on_log(STOP, 3),
                      op(REMOVE, 2), on_log(STOP, 2), op(REMOVE, 25), op(DISPLAY)),
    # The front forgotten: undo stops where it begins.
    "forget-front": script(*[op(INSERT, k, NARROW) for k in (3, -2, 5, 5, -8, 0, 7, 1)],
                           on_log(UNDO, 2), on_log(REDO, 2),
                           *[op(REMOVE, k, NARROW) for k in (5, 0, 3)], on_log(FORGET, 2),
                           on_log(UNDO, 255), op(DISPLAY), on_log(REDO, 1), on_log(UNDO, 1),
                           on_log(REDO, 255), op(REPORT, 0)),
}

corpus = pathlib.Path(__file__).resolve().parent / "corpus"
corpus.mkdir(exist_ok=True)
for name, data in SEEDS.items():
    (corpus / name).write_bytes(data)
