// A try, `try insert K` or `try remove K`: the learner's repair of one tree
// through the workbench (workbench.h), on a copy of the tree, so that the
// session's own trees stay as they were until the try is done. Meanwhile
// every line goes to the try: the moves (rotate left K, rotate right K,
// colour K red|black, back, done, done keep), and print, check, report K
// and help, which show the learner's tree; any other command is refused
// with a message naming what a try takes. On `done` the session runs the
// try's command as an ordinary insert or remove, and after `done keep`
// puts the learner's tree in the tried tree's place (see finish()).
//
//     TryDriver::Showing showing{quiet, drawing, caption};
//     LineReply reply = attempt.start(TreeKind::variant, root, size, true, 5, showing);
//     while (attempt.trying()) {               // show reply; read a line
//         reply = attempt.take(line, showing);
//         if (attempt.done()) outcome = attempt.finish();
//     }
//
// Ctrl-C, quit or the input's end give a try up: the tree stays as it was.

#ifndef RED_BLACK_SHELL_TRY_DRIVER_H
#define RED_BLACK_SHELL_TRY_DRIVER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Red-Black.h"
#include "Textbook.h"
#include "commands/command.h"
#include "core/which_tree.h"
#include "learn/awaiting.h"
#include "learn/workbench.h"
#include "show/shown_trees.h"

namespace rbshell {

class TryDriver {
public:
    TryDriver();

    // How the learner's tree is shown.
    struct Showing {
        bool quiet = false;  // no picture after each move
        Drawing drawing;     // colour and width
        std::string caption; // heads each picture (a script's "line 3, done:"), or empty
    };

    // What `done` hands the session: the try's command, and with `done
    // keep` the learner's tree (of the class tried; the other is null).
    struct Outcome {
        TreeKind tree = TreeKind::variant;
        bool inserting = true;
        std::int32_t key = 0;
        bool keep = false;
        std::unique_ptr<RB> variant;
        std::unique_ptr<Textbook> textbook;
    };

    // Starts a try on a copy of `tree`, under `root`, which holds `size`
    // keys. A removal of a key no node holds is refused with an error.
    LineReply start(TreeKind tree, const Node* root, std::size_t size, bool inserting,
                    std::int32_t key, const Showing& showing);
    // One line of the learner's, while trying().
    LineReply take(std::string_view line, const Showing& showing);
    // Gives the try up, once the line ended it (quit) or for `why`.
    LineReply give_up(Abandon why);

    bool trying() const { return active && !ended; }
    // `done` was said: finish() hands over what the session goes on from.
    bool done() const { return active && ended; }
    Outcome finish();

    TreeKind tree() const { return tried; }
    // The learner's tree while trying(), of the class tried.
    const RB& variant() const { return variant_bench.tree(); }
    const Textbook& textbook() const { return textbook_bench.tree(); }
    const Node* root() const;
    // The keys the learner's tree holds.
    std::size_t size() const { return keys; }
    Waiting waiting() const;
    // How a try goes, as `help try` tells it.
    static std::string help();

private:
    LineReply move(std::string_view line, const Showing& showing);
    LineReply command(const Command& read, const Showing& showing);
    LineReply give_up(const std::string& why);
    std::string picture(const Showing& showing) const;
    std::string print(const Showing& showing, std::string& error) const;
    std::string report(std::int32_t key) const;
    std::string operation() const;

    Workbench<RB> variant_bench;
    Workbench<Textbook> textbook_bench;
    TreeKind tried = TreeKind::variant;
    bool inserting = true;
    std::int32_t key = 0;
    std::size_t keys = 0;
    bool active = false; // a try has started and not been finished or given up
    bool ended = false;  // it was done
    bool keep = false;   // with done keep
};

} // namespace rbshell

#endif
