// The step trace: each step the tree reports, as a line of text and as a
// record a step player can show.

#ifndef RED_BLACK_SHELL_TRACE_H
#define RED_BLACK_SHELL_TRACE_H

#include <cstddef>
#include <cstdint>

#include "Red-Black.h"
#include "session.h"

namespace rbshell {

// The key whose steps are being traced: which operation, and its place
// among the keys of the command.
struct TracedKey {
    bool inserting = false;
    std::int32_t key = 0;
    std::size_t index = 0;
};

// The line that opens the steps of one key: "insert 4" or "remove 4".
// Written to the output only when `show` is set; kept in the result's
// steps either way.
void add_heading(Result& result, bool show, const TracedKey& traced);

// One step as the tree reported it. With `with_tree`, the whole tree as it
// stands is kept with it.
void add_step(Result& result, bool show, const Step& step, const RB& tree, const TracedKey& traced,
              bool with_tree);

// The text of a step, without indentation.
std::string step_text(const Step& step);

TreeShape shape_of(const RB& tree);

} // namespace rbshell

#endif
