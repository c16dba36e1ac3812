// The shell's limits, and the way its messages name them. Every message and
// the text of `help` are written from these, so a limit changed here is
// changed everywhere it is told.

#ifndef RED_BLACK_SHELL_SHELL_LIMITS_H
#define RED_BLACK_SHELL_SHELL_LIMITS_H

#include <cstddef>
#include <string>

namespace rbshell {

// The most keys one command may name, ranges counted key by key, and the
// most that `random` may insert.
constexpr std::size_t MAX_KEYS_PER_COMMAND = 1'000'000;

// The most keys the tree may hold; an insert or random that would take it
// past this is refused whole.
constexpr std::size_t MAX_TREE_SIZE = 2'000'000;

// Up to this many keys the tree is drawn after a change; a larger tree
// gets one line with its size and height. `print` still draws any tree.
constexpr std::size_t AUTO_PICTURE_LIMIT = 100;

// `print` refuses a picture larger than this many bytes: it would take too
// long to draw and too much memory to hold.
constexpr std::size_t MAX_PICTURE_BYTES = 64U << 20U;

// Undo reaches back over the last UNDO_COMMANDS commands that changed the
// trees, as long as what it keeps of them (session/journal.h: the writes
// they made, the trees as they were before the largest) takes at most
// UNDO_BYTES for both trees together; past that the oldest are forgotten.
constexpr std::size_t UNDO_COMMANDS = 1000;
constexpr std::size_t UNDO_BYTES = 512U << 20U;

// The step trace of one command stops after this many entries (with one
// more entry, and with `steps on` a line, saying so); the command itself
// goes on to the end.
constexpr std::size_t MAX_TRACED_STEPS = 10'000;

// `export ... steps` draws each step of the last command that changed the
// trees, each with the tree as it stood (export/kept_steps.h), while that
// command's trees hold at most EXPORT_TREE_KEYS keys all through it, and
// at most EXPORT_STEPS steps of both trees together.
constexpr std::size_t EXPORT_TREE_KEYS = 300;
constexpr std::size_t EXPORT_STEPS = 2000;

// A command shows the line the tree writes for an absent key this many
// times at most, then one line with the count of the rest.
constexpr std::size_t MAX_ABSENT_LINES = 10;

// The columns two pictures side by side may take (`tree both`) where
// nothing says how wide the screen is: away from a terminal, without
// COLUMNS.
constexpr std::size_t DEFAULT_WIDTH = 80;

// Lines longer than this are refused unread.
constexpr std::size_t MAX_LINE_BYTES = 16U << 20U;

// A number of bytes in whole mebibytes, as messages give it: "64 MiB".
std::string in_mebibytes(std::size_t bytes);

// A number with its thousands set apart: "1,000,000".
std::string with_thousands(std::size_t number);

} // namespace rbshell

#endif
