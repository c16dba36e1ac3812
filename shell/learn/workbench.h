// A tree for a learner to repair by hand. `try insert K` or `try remove K`
// runs the tree's own operation and stops it right after the node is linked
// in or taken out, before any repair; the learner then rotates and
// recolours, one move a line:
//
//     rotate left K      rotate right K      colour K red|black   (or color)
//     back               takes back the last move
//     done               compares with the tree the algorithm makes, and
//                        goes on from that tree
//     done keep          the same, going on from the learner's tree
//
// A key names the first node holding it met on the way down from the root,
// as a search meets it; with equal keys that is the highest of them. A move
// that cannot be made (a key no node holds, a rotation at a node without
// the child that would rise, a node already of that colour) gets a message
// and changes nothing.
//
// `done` runs the same operation, whole, on a copy of the tree taken before
// the try, and compares the two trees node by node (by in-order place,
// which rotations keep): the same shape and colours is right; otherwise it
// names the first node whose place or colour differs, level by level from
// the root, gives the algorithm's steps, and, for the textbook tree, says
// whether the learner's tree is still a valid red-black tree holding the
// same keys.
//
//     Workbench<RB> bench(step_text);
//     Workbench<RB>::Reply reply = bench.start(tree, true, 5);   // takes the tree over
//     while (bench.trying()) {                 // show reply, bench.tree(); read a line
//         reply = bench.take(line);
//         if (reply.done) tree = bench.finish();
//     }
//
// The workbench sets the tree's observer while it runs an operation and
// clears it after. It checks no limit of the shell's: the caller refuses a
// try that would take the tree past its size.

#ifndef RED_BLACK_SHELL_WORKBENCH_H
#define RED_BLACK_SHELL_WORKBENCH_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Node.h"
#include "Step.h"

namespace rbshell {

// Tree is RB or Textbook.
template <typename Tree> class Workbench {
public:
    // The trace line of a step, as the caller shows its tree's steps.
    using StepText = std::function<std::string(const Step&)>;

    struct Reply {
        std::string error;  // one line without its newline: the line changed nothing
        std::string output; // what was done, each line ended with a newline
        bool done = false;  // the try is over: finish() hands back the tree to go on with
    };

    explicit Workbench(StepText text);

    // Starts a try: inserts `key` (a new node) or removes it from `tree`
    // (not null), stopped before any repair. The workbench then holds the tree, and
    // `tree` is null until finish() hands a tree back. A removal of a key no
    // node holds is refused with an error, leaving `tree` as it was.
    Reply start(std::unique_ptr<Tree>& tree, bool inserting, std::int32_t key);

    // One line of the learner's: a move, `back`, `done` or `done keep`.
    Reply take(std::string_view line);

    bool trying() const { return learner != nullptr && !over; }
    // The learner's tree, while the workbench holds it.
    const Tree& tree() const { return *learner; }
    // The moves made and not taken back.
    std::size_t moves_made() const { return moves.size(); }
    // After `done`: whether it was `done keep`, so that finish() hands back
    // the learner's tree.
    bool keeps_learners() const { return over && keep_learners; }
    // After `done`: the tree to go on with; the workbench is then empty.
    // Before it: the try is given up, and nothing is handed back that the
    // caller should go on from.
    std::unique_ptr<Tree> finish();

    // The most moves one try keeps.
    static constexpr std::size_t MAX_MOVES = 10'000;

private:
    struct Move {
        enum class Kind { left, right, colour } kind;
        Node* node;
        int colour; // colour: the one it had before
    };

    void rotate(bool left, std::int32_t key, Reply& reply);
    void colour(std::int32_t key, bool red, Reply& reply);
    void back(Reply& reply);
    void done(bool keep, Reply& reply);
    Node* named(std::int32_t key, Reply& reply) const;
    bool room_for_move(Reply& reply) const;

    StepText text;
    std::unique_ptr<Tree> learner;
    std::unique_ptr<Tree> algorithm; // the same operation, whole, on a copy
    std::vector<std::string> steps;  // the algorithm's, up to MAX_TRACED_STEPS
    std::size_t steps_not_kept = 0;
    std::vector<Move> moves;
    bool over = false;
    bool keep_learners = false;
};

} // namespace rbshell

#endif
