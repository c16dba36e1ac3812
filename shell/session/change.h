// One command's run of keys through both trees (insert, remove, random, and
// the command a try's done runs): the command, who listens to its steps,
// and what it has done so far. Each such command makes one and hands it to
// the steps that run its keys; the trees' observers see it while the
// command runs, and no longer.

#ifndef RED_BLACK_SHELL_CHANGE_H
#define RED_BLACK_SHELL_CHANGE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "commands/command.h"
#include "core/step_record.h"
#include "session/random_keys.h"
#include "session/removal_watch.h"

namespace rbshell {

struct Change {
    explicit Change(const Command& command) : command(command) {}

    const Command& command;
    // Who listens: a quiz logs the steps (predict on, one key), and then
    // the trace stays out of the output, as it does when a try's verdict
    // has told the steps.
    bool quizzed = false;
    bool trace_hidden = false;
    // With both trees shown and alike: each key's steps on the two trees,
    // compared until they first differ.
    bool comparing = false;
    std::array<std::vector<StepRecord>, 2> records;
    // Which trees have an observer set for the change.
    std::array<bool, 2> observed{};

    TracedKey key_now;          // the key being inserted or removed
    std::size_t keys_begun = 0; // keys begun so far
    // Removals: whether one unlinked a node, or changed a link or a colour,
    // and how many keys were not in the tree; what the removals of absent
    // keys may have changed, while a command of several keys is watched.
    bool removed = false;
    bool touched = false;
    std::size_t absent = 0;
    RemovalWatch watch;
    bool watching = false;

    // Where the keys stand, so that a command run in slices goes on where
    // it was: whether it has begun, the range and the key in it that come
    // next (or the random keys drawn, and their stream), and the keys run
    // in this slice.
    bool begun = false;
    std::size_t range = 0;
    bool in_range = false;
    std::int64_t next_key = 0;
    std::size_t drawn = 0;
    std::optional<KeyStream> stream;
    std::size_t this_slice = 0;
};

} // namespace rbshell

#endif
