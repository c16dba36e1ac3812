#!/usr/bin/env python3
"""Writes the textbook fuzzer's seed corpus (fuzz/textbook-corpus/) in the
encoding that fuzz_textbook.cpp reads: small scripts that reach the cases
of both fix-ups, equal and extreme keys, roots
removed until the tree is empty, an observer that throws, and undo and redo
through the write log."""

import pathlib
import struct

INSERT, REMOVE, REMOVE_ROOT, WATCH = 0, 1, 2, 3
NARROW, BYTE, WORD, EXTREME = 0, 1, 2, 3
# Operations on the log, in the high four bits of the op byte.
ROUND_TRIP, UNDO, REDO, FORGET = 4, 1, 2, 3


def op(kind, key=None, form=BYTE):
    if kind == REMOVE_ROOT:
        return bytes([REMOVE_ROOT])
    if kind == WATCH:
        return bytes([WATCH, key])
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


def inserts(*keys, form=BYTE):
    return [op(INSERT, k, form) for k in keys]


def removals(*keys, form=BYTE):
    return [op(REMOVE, k, form) for k in keys]


SEEDS = {
    # The three insertion cases in turn, watched, then the root removed.
    "insertion-cases": script(*inserts(11, 2, 14, 1, 7, 15, 5, 8), op(WATCH, 0),
                              *inserts(4), op(REMOVE_ROOT)),
    # A red sibling, then the same keys negated, among the others.
    "red-sibling": script(*inserts(10, 5, 20, 15, 30, 25), *removals(25, 5),
                          *inserts(-10, -5, -20, -15, -30, -25), *removals(-25, -5)),
    # A sibling whose near child is red, then more keys and a removal on
    # the right.
    "near-and-far-child": script(*inserts(10, 5, 20, 15), *removals(5),
                                 *inserts(40, 35, 50, 37), *removals(50)),
    # The extra black climbing to the root.
    "up-to-the-root": script(*inserts(2, 1, 3, 4), *removals(4, 1, 9)),
    "equal-keys": script(*inserts(5, 5, 5, -3, 5, -3, form=NARROW),
                         *removals(5, -3, 5, form=NARROW)),
    "extremes": script(*inserts(0, 1, 2, 3, 0, 1, form=EXTREME),
                       op(INSERT, 123456789, WORD), op(INSERT, -987654321, WORD),
                       *removals(0, 1, 2, 3, form=EXTREME)),
    "roots-until-empty": script(*inserts(*range(1, 32)), *[op(REMOVE_ROOT)] * 32),
    # Throws in the middle of an insertion and of a removal, then carries on.
    "throwing-observer": script(*inserts(11, 2, 14, 1, 7, 15, 5, 8), op(WATCH, 3),
                                *inserts(4), op(WATCH, 2), *removals(1), op(WATCH, 0),
                                *inserts(0, 3, 6), op(REMOVE_ROOT), op(REMOVE_ROOT)),
    # Undo and redo part of the way, a new write that forgets what was
    # undone, and every operation undone and redone one at a time.
    "undo-redo": script(on_log(UNDO, 0), *inserts(11, 2, 14, 1, 7, 15, 5, 8, 4),
                        *removals(7, 40), on_log(UNDO, 4), on_log(REDO, 1), *inserts(9),
                        on_log(REDO, 9), on_log(ROUND_TRIP, 0), op(REMOVE_ROOT),
                        on_log(UNDO, 255), on_log(REDO, 255)),
    # Operations stopped by the observer while the log is set, each also
    # undone and redone; then the front forgotten.
    "stopped-and-forgotten": script(*inserts(10, 5, 20, 15, 30, 25), on_log(UNDO, 0),
                                    op(WATCH, 2), *removals(25), op(WATCH, 3), *inserts(27),
                                    op(WATCH, 1), *removals(5), op(WATCH, 0), *inserts(1, 2),
                                    on_log(FORGET, 3), on_log(UNDO, 255), on_log(ROUND_TRIP, 0),
                                    on_log(REDO, 255), op(REMOVE_ROOT)),
}

corpus = pathlib.Path(__file__).resolve().parent / "textbook-corpus"
corpus.mkdir(exist_ok=True)
for name, data in SEEDS.items():
    (corpus / name).write_bytes(data)
