// A try, `try insert K` or `try remove K`: the learner's repair of one of
// the session's trees through the workbench (workbench.h), on the tree
// itself, whose writes its journal logs. Meanwhile every line goes to the
// try: the moves (rotate left K, rotate right K, colour K red|black, back,
// done, done keep), read by the workbench, or a command the table lets run
// during a try (print, check, report K, help, quit), which the session runs
// on the learner's tree as on any other.
//
//     LineReply reply = attempt.start(TreeKind::variant, tree, log, true, 5);
//     while (attempt.trying()) {               // show reply; read a line
//         reply = attempt.move(line);
//     }
//     if (attempt.done()) verdict = attempt.finish();   // the session keeps or takes back
//
// Ctrl-C, quit or the input's end give a try up: the session takes its
// writes back, and the tree is as it was.

#ifndef RED_BLACK_SHELL_TRY_DRIVER_H
#define RED_BLACK_SHELL_TRY_DRIVER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Red-Black.h"
#include "Textbook.h"
#include "WriteLog.h"
#include "core/which_tree.h"
#include "learn/awaiting.h"
#include "learn/verdict.h"
#include "learn/workbench.h"

namespace rbshell {

class TryDriver {
public:
    TryDriver();

    // Starts a try on `tree` (the session's tree of kind `kind`), whose
    // writes go to `log`, which holds `size` keys. A removal of a key no
    // node holds is refused with an error.
    // With `with_trees`, the algorithm's steps keep the tree at each.
    LineReply start(RB& tree, WriteLog& log, std::size_t size, bool inserting, std::int32_t key,
                    bool with_trees);
    LineReply start(Textbook& tree, WriteLog& log, std::size_t size, bool inserting,
                    std::int32_t key, bool with_trees);
    // A line of the learner's that is no command: a move, back, done.
    LineReply move(std::string_view line);
    // The try is given up, for `why` ("quit", "interrupted", ...): the
    // caller takes its writes back.
    LineReply give_up(const std::string& why);
    LineReply give_up(Abandon why);

    bool trying() const { return active && !ended; }
    // The steps by which the algorithm makes its tree, as records, while a
    // try goes on or is done and not yet finished.
    const std::vector<StepRecord>& algorithm_steps() const;
    // `done` was said: finish() says how it went, and ends the try.
    bool done() const { return active && ended; }
    TryVerdict finish();

    TreeKind tree() const { return tried; }
    bool inserting() const { return inserting_key; }
    std::int32_t key() const { return tried_key; }
    // The keys the learner's tree holds.
    std::size_t size() const { return keys; }
    // The try's operation, as typed after `try`: "insert 5".
    std::string operation() const;
    Waiting waiting() const;
    // How a try goes, as `help try` tells it.
    static std::string help();

private:
    void begin(TreeKind tree, std::size_t size, bool inserting, std::int32_t key);
    void end();

    Workbench<RB> variant_bench;
    Workbench<Textbook> textbook_bench;
    TreeKind tried = TreeKind::variant;
    bool inserting_key = true;
    std::int32_t tried_key = 0;
    std::size_t keys = 0;
    bool active = false; // a try has started and not been finished or given up
    bool ended = false;  // it was done
};

} // namespace rbshell

#endif
