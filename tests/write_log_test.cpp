// The write log, on both trees: after seeded runs of insertions and
// removals, undoing back to each earlier mark gives exactly the tree of that
// moment (the same node objects in the same places, with the same colours
// and root), and redoing gives back each later one; undo and redo
// interleaved, a new write after an undo, the front forgotten, an operation
// stopped by a throwing observer, and a learner's moves by hand.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Textbook.h"
#include "WriteLog.h"
#include "snapshot.h"
#include "tree_check.h"

namespace {

// Mostly a narrow range, so that equal and absent keys are common, with
// the extremes now and then.
int random_key(std::mt19937& rng)
{
    const unsigned pick = rng() % 20;
    if (pick == 0) {
        return INT_MIN;
    }
    if (pick == 1) {
        return INT_MAX;
    }
    return static_cast<int>(rng() % 25) - 12;
}

// A tree with a log set, and the mark and exact state after every operation
// (the first pair before any).
template <typename Tree> class Logged : public ::testing::Test {
protected:
    Logged()
    {
        tree.set_write_log(&log);
        remember();
    }

    void remember()
    {
        marks.push_back(log.mark());
        states.push_back(snapshot_of(tree));
    }

    void insert(int key)
    {
        insert_key(tree, key);
        remember();
    }

    void remove(int key)
    {
        removal_text(tree, key);
        remember();
    }

    // Inserts two times in three while growing, removes two times in three
    // while shrinking: a present key, an absent one, or the root's.
    void run(std::mt19937& rng, int operations)
    {
        for (int done = 0; done < operations; ++done) {
            const bool growing = (done / 60) % 2 == 0;
            if ((rng() % 3 != 0) == growing) {
                insert(random_key(rng));
            } else {
                remove_some(rng);
            }
        }
    }

    void remove_some(std::mt19937& rng)
    {
        const std::vector<int> keys = in_order(tree);
        const unsigned pick = rng() % 4;
        if (pick == 0 && tree.get_root() != nullptr) {
            remove(tree.get_root()->get_key());
        } else if (pick == 1 || keys.empty()) {
            remove(random_key(rng));
        } else {
            remove(keys[rng() % keys.size()]);
        }
    }

    void drain()
    {
        while (tree.get_root() != nullptr) {
            remove(tree.get_root()->get_key());
        }
        remove(0);
    }

    // The tree as it stood after operation `at` (0: before any).
    ::testing::AssertionResult is_state(std::size_t at) const
    {
        const std::string difference = snapshot_difference(snapshot_of(tree), states[at]);
        if (difference.empty()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "at operation " << at << ": " << difference;
    }

    // Undoes back to every mark, newest first, then redoes forward to every
    // one, checking the tree at each.
    void undo_and_redo_each()
    {
        for (std::size_t at = marks.size(); at-- > 0;) {
            log.undo(marks[at]);
            ASSERT_TRUE(is_state(at)) << "undoing";
        }
        for (std::size_t at = 0; at < marks.size(); ++at) {
            log.redo(marks[at]);
            ASSERT_TRUE(is_state(at)) << "redoing";
        }
    }

    WriteLog log;
    Tree tree;
    std::vector<WriteLog::Mark> marks;
    std::vector<Snapshot> states;
};

using Trees = ::testing::Types<RB, Textbook>;
TYPED_TEST_SUITE(Logged, Trees);

TYPED_TEST(Logged, UndoAndRedoGiveEveryEarlierTreeExactly)
{
    for (unsigned seed = 1; seed <= 4 && !this->HasFatalFailure(); ++seed) {
        std::mt19937 rng(seed);
        this->run(rng, 300);
        this->drain();
        this->run(rng, 100);
        this->undo_and_redo_each();
    }
    EXPECT_EQ(this->log.mark(), this->log.newest());
}

// Insert x, insert x + 1, remove x: RB's tree becomes a path, 2 at the
// bottom; then removals along it and at its foot.
TYPED_TEST(Logged, UndoAndRedoOnATallPath)
{
    for (int x = 1; x < 200; x += 2) {
        this->insert(x);
        this->insert(x + 1);
        this->remove(x);
    }
    for (const int key : {2, 100, 198, 4, 0, 199, 150}) {
        this->remove(key);
    }
    this->undo_and_redo_each();
}

TYPED_TEST(Logged, UndoAndRedoInterleaved)
{
    std::mt19937 rng(5);
    this->run(rng, 240);
    for (int jump = 0; jump < 400 && !this->HasFatalFailure(); ++jump) {
        const std::size_t at = rng() % this->marks.size();
        if (this->marks[at] < this->log.mark()) {
            this->log.undo(this->marks[at]);
        } else {
            this->log.redo(this->marks[at]);
        }
        ASSERT_TRUE(this->is_state(at)) << "jump " << jump;
    }
}

// What was undone cannot be made again once something new is written, and
// what is done before it is still taken back exactly.
TYPED_TEST(Logged, ANewWriteAfterAnUndoForgetsWhatWasUndone)
{
    std::mt19937 rng(6);
    this->run(rng, 120);
    const WriteLog::Mark end = this->log.newest();
    const std::size_t back_to = 50;
    this->log.undo(this->marks[back_to]);
    this->marks.resize(back_to + 1);
    this->states.resize(back_to + 1);
    this->insert(7);
    EXPECT_EQ(this->log.newest(), this->log.mark());
    EXPECT_LT(this->log.newest(), end);
    this->log.redo(end);
    EXPECT_TRUE(this->is_state(back_to + 1)) << "redo after a new write";
    this->remove(7);
    this->run(rng, 40);
    this->undo_and_redo_each();
}

TYPED_TEST(Logged, ForgettingTheFrontKeepsLaterUndoExact)
{
    std::mt19937 rng(7);
    this->run(rng, 200);
    const std::size_t kept_from = 80;
    const std::size_t before = this->log.size();
    this->log.forget_done(this->marks[kept_from]);
    EXPECT_EQ(this->log.oldest(), this->marks[kept_from]);
    EXPECT_EQ(this->log.size(), before - (this->marks[kept_from] - this->marks[0]));
    for (std::size_t at = this->marks.size(); at-- > kept_from;) {
        this->log.undo(this->marks[at]);
        ASSERT_TRUE(this->is_state(at));
    }
    // No further back than the oldest entry kept.
    this->log.undo(this->marks[0]);
    EXPECT_TRUE(this->is_state(kept_from));
    // Undone entries are not forgotten from the front.
    this->log.forget_done(this->marks.back());
    EXPECT_EQ(this->log.oldest(), this->marks[kept_from]);
    for (std::size_t at = kept_from; at < this->marks.size(); ++at) {
        this->log.redo(this->marks[at]);
        ASSERT_TRUE(this->is_state(at));
    }
}

TYPED_TEST(Logged, ForgettingUndoneEntriesKeepsTheTreeAsItIs)
{
    std::mt19937 rng(8);
    this->run(rng, 100);
    this->log.undo(this->marks[30]);
    this->log.forget_undone();
    EXPECT_EQ(this->log.newest(), this->marks[30]);
    EXPECT_TRUE(this->is_state(30));
    this->log.redo(this->marks.back());
    EXPECT_TRUE(this->is_state(30));
    this->log.undo(this->marks[10]);
    EXPECT_TRUE(this->is_state(10));
}

// An observer that throws stops the operation right after a step: the log
// holds exactly the writes made until then, so undoing them gives the tree
// before the operation, and redoing them the tree as it was stopped. The
// run goes on from either.
TYPED_TEST(Logged, AnOperationStoppedByAThrowingObserverIsTakenBackExactly)
{
    struct Stop {};
    std::mt19937 rng(9);
    this->run(rng, 40);
    std::size_t countdown = 0;
    std::set<Step::Kind> stopped_at;
    this->tree.set_observer([&](const Step& step) {
        if (--countdown == 0) {
            stopped_at.insert(step.kind);
            throw Stop{};
        }
    });
    for (int attempt = 0; attempt < 600 && !this->HasFatalFailure(); ++attempt) {
        const WriteLog::Mark before = this->log.mark();
        const Snapshot state_before = snapshot_of(this->tree);
        countdown = 1 + rng() % 6;
        const bool inserting = rng() % 2 == 0;
        const int key = inserting || this->tree.get_root() == nullptr
                            ? random_key(rng)
                            : this->tree.get_root()->get_key();
        bool stopped = false;
        try {
            if (inserting) {
                insert_key(this->tree, key);
            } else {
                removal_text(this->tree, key);
            }
        } catch (const Stop&) {
            stopped = true;
        }
        const WriteLog::Mark after = this->log.mark();
        const Snapshot state_after = snapshot_of(this->tree);
        ASSERT_EQ(link_fault(this->tree), "");
        this->log.undo(before);
        ASSERT_EQ(snapshot_difference(snapshot_of(this->tree), state_before), "")
            << "undoing attempt " << attempt << (stopped ? ", stopped" : "");
        if (rng() % 2 == 0) {
            this->log.redo(after);
            ASSERT_EQ(snapshot_difference(snapshot_of(this->tree), state_after), "")
                << "redoing attempt " << attempt;
        }
    }
    EXPECT_GE(stopped_at.size(), 6U) << "stopped at too few kinds of step";
    this->tree.set_observer({});
}

// The learner's moves in the shell: recolouring through the log, and the
// public rotations, which log while a log is set.
TYPED_TEST(Logged, MovesByHandAreTakenBackAndMadeAgain)
{
    insert_keys(this->tree, {41, 38, 31, 12, 19, 8, 50, 45, 60});
    this->remember();
    std::mt19937 rng(10);
    for (int move = 0; move < 200 && !this->HasFatalFailure(); ++move) {
        std::vector<Node*> nodes;
        for (NodeWalk walk(this->tree.get_root()); walk.node() != nullptr; walk.advance()) {
            nodes.push_back(const_cast<Node*>(walk.node()));
        }
        Node* node = nodes[rng() % nodes.size()];
        switch (rng() % 3) {
        case 0:
            this->log.set_color(node, node->get_color() == RED ? BLACK : RED);
            break;
        case 1:
            if (node->get_rchild() != nullptr) {
                this->tree.left_rot(node);
            }
            break;
        default:
            if (node->get_lchild() != nullptr) {
                this->tree.right_rot(node);
            }
            break;
        }
        ASSERT_EQ(link_fault(this->tree), "");
        this->remember();
    }
    this->undo_and_redo_each();
}

// A write that leaves its value as it was is not recorded: an absent key
// whose removal moves nothing, a colour set to what it is. An entry takes
// three words: a node, a tag and a value.
TYPED_TEST(Logged, WritesThatChangeNothingAreNotRecorded)
{
    insert_keys(this->tree, {2, 1, 3});
    const WriteLog::Mark before = this->log.newest();
    removal_text(this->tree, 5);
    this->log.set_color(this->tree.get_root(), BLACK);
    EXPECT_EQ(this->log.newest(), before);
    // Rotating 1 (2's left child, no children) up: 2 takes 1's right
    // child (none) as its left, 1 the root's place, 2 under it, and their
    // parents: five writes, all recorded.
    this->tree.right_rot(this->tree.get_root());
    EXPECT_EQ(this->log.newest(), before + 5);
    EXPECT_EQ(this->log.size(), this->log.newest());
    EXPECT_EQ(this->log.bytes(), this->log.size() * 3 * sizeof(void*));
}

} // namespace
