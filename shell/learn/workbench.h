// A tree for a learner to repair by hand. `try insert K` or `try remove K`
// runs the tree's own operation and stops it right after the node is linked
// in or taken out, before any repair; the learner then rotates and
// recolours, one move a line:
//
//     rotate left K      rotate right K      colour K red|black   (or color)
//     back               takes back the last move
//     done               compares with the tree the algorithm makes
//     done keep          the same, and the learner's tree is kept
//
// A key names the first node holding it met on the way down from the root,
// as a search meets it; with equal keys that is the highest of them. A move
// that cannot be made (a key no node holds, a rotation at a node without
// the child that would rise, a node already of that colour) gets a message
// and changes nothing.
//
// The workbench works on the tree itself, whose every write goes to a
// write log (the session's journal): a move is the stretch of the log it
// wrote, and `back` writes it back. Before stopping the operation it runs
// it whole and takes it back, to know the tree the algorithm makes and the
// steps that make it; `done` compares the learner's tree with that one
// (verdict.h).
//
//     Workbench<RB> bench;
//     Workbench<RB>::Reply reply = bench.start(tree, log, size, true, 5);
//     while (bench.trying()) {                 // show reply and the tree; read a line
//         reply = bench.take(line);
//     }
//     // reply.done: bench.verdict() says how the learner did
//
// The workbench sets the tree's observer while it runs the operation and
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
#include <unordered_map>
#include <vector>

#include "Node.h"
#include "Step.h"
#include "WriteLog.h"
#include "core/picture_mark.h"
#include "core/shape.h"
#include "core/step_record.h"
#include "learn/verdict.h"

namespace rbshell {

// Tree is RB or Textbook.
template <typename Tree> class Workbench {
public:
    struct Reply {
        std::string error;  // one line without its newline: the line changed nothing
        std::string output; // what was done, each line ended with a newline
        bool done = false;  // the try is over: verdict() tells how it went
        bool keep = false;  // it was done keep
    };

    // Starts a try on `tree` of `size` keys, whose writes go to `log`:
    // inserts `key` (a new node) or removes it, stopped before any repair.
    // A removal of a key no node holds is refused with an error, and the
    // tree is as it was. With `with_trees`, the algorithm's steps keep the
    // tree at each.
    Reply start(Tree& tree, WriteLog& log, std::size_t size, bool inserting, std::int32_t key,
                bool with_trees = false);

    // One line of the learner's: a move, `back`, `done` or `done keep`.
    Reply take(std::string_view line);

    bool trying() const { return tree != nullptr && !over; }
    // The moves made and not taken back.
    std::size_t moves_made() const { return moves.size(); }
    std::vector<Move> moves_in_order() const;
    // After `done`: the learner's tree against the algorithm's.
    TryVerdict verdict() const;
    // Where the textbook tree's removal leaves the extra black as the try
    // starts, marked on the tree (by the nodes' places in key order); no
    // mark once a move is made, or where there is no extra black.
    std::vector<PictureMark> start_marks() const;
    // The steps by which the algorithm makes its tree, as records.
    const std::vector<StepRecord>& algorithm_steps() const { return their_steps; }
    // The try is over, or given up: the workbench lets the tree go.
    void finish();

    // The most moves one try keeps.
    static constexpr std::size_t MAX_MOVES = 10'000;

private:
    // A move, and where the log stood before it.
    struct Made {
        Move move;
        WriteLog::Mark before = 0;
    };

    void rotate(bool left, std::int32_t key, Reply& reply);
    void colour(std::int32_t key, bool red, Reply& reply);
    void back(Reply& reply);
    Node* named(std::int32_t key, Reply& reply) const;
    bool room_for_move(Reply& reply) const;
    void learn_the_algorithm(bool inserting, std::int32_t key, bool with_trees);
    void read_moves(const Step& step, WriteLog::Mark from);
    void keep_move(const Move& move);
    std::size_t node_id(const Node* node);
    void learn_the_textbooks(std::size_t size, bool inserting, std::int32_t key);

    Tree* tree = nullptr;
    WriteLog* log = nullptr;
    TreeShape theirs;                    // the tree the algorithm makes
    std::vector<StepRecord> their_steps; // its steps, up to MAX_TRACED_STEPS
    std::size_t steps_not_kept = 0;
    std::vector<Move> their_moves; // the algorithm's moves, up to 2 * MAX_MOVES
    bool their_moves_cut = false;
    std::unique_ptr<TreeShape> textbooks; // a variant's try: the textbook's repair's tree
    // Where the algorithm's fix-up finds the extra black first.
    struct ExtraBlack {
        bool told = false;
        const Node* at = nullptr; // null: an empty place beside `parent`
        const Node* parent = nullptr;
        bool right = false;
        std::string words() const
        {
            const auto mark = [](const Node* node) {
                return node == nullptr
                           ? NodeMark{}
                           : NodeMark{true, node->get_key(), node->get_color() == RED, -1};
            };
            return extra_black_place(mark(at), mark(parent), right);
        }
    };
    ExtraBlack extra_black;
    std::vector<Made> moves;
    // The nodes moves are made at, numbered from 2 as first met; the node
    // linked in is 1, in the algorithm's run (`linked_in`) and in the
    // learner's.
    std::unordered_map<const Node*, std::size_t> node_ids;
    std::size_t next_id = 2;
    const Node* linked_in = nullptr;
    bool over = false;
    bool keep = false;
};

} // namespace rbshell

#endif
