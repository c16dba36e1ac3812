// What the trees and the write log release, counted in the normal build:
// this program replaces the global operator new and delete with ones that
// count the blocks live, and among them the blocks of a node's size, so
// that a node left unreleased fails a test here, not only under the
// sanitizers. They can also be told to fail, to see the log run out of
// memory.

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Textbook.h"
#include "WriteLog.h"
#include "snapshot.h"
#include "tree_check.h"

namespace {

std::atomic<std::int64_t> live_blocks{0};
std::atomic<std::int64_t> live_nodes{0}; // blocks of sizeof(Node) bytes
// When positive, the allocation this many from now fails.
std::atomic<std::int64_t> fail_countdown{0};

// Each block starts with its size, so that a release knows what it was.
struct alignas(std::max_align_t) Header {
    std::size_t size;
};

} // namespace

void* operator new(std::size_t size)
{
    if (fail_countdown > 0 && --fail_countdown == 0) {
        throw std::bad_alloc();
    }
    void* raw = std::malloc(sizeof(Header) + size);
    if (raw == nullptr) {
        throw std::bad_alloc();
    }
    static_cast<Header*>(raw)->size = size;
    ++live_blocks;
    live_nodes += size == sizeof(Node) ? 1 : 0;
    return static_cast<char*>(raw) + sizeof(Header);
}

// GCC, seeing this inlined where a block from operator new is released,
// takes the free for a mismatch; the block came from malloc, above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* block) noexcept
{
    if (block != nullptr) {
        auto* header = reinterpret_cast<Header*>(static_cast<char*>(block) - sizeof(Header));
        --live_blocks;
        live_nodes -= header->size == sizeof(Node) ? 1 : 0;
        std::free(header);
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void operator delete(void* block, std::size_t /*size*/) noexcept { operator delete(block); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { operator delete(block); }

namespace {

std::int64_t live() { return live_blocks; }
std::int64_t nodes() { return live_nodes; }

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the seed, then how many.
std::vector<int> random_keys(unsigned seed, std::size_t count)
{
    std::mt19937 rng(seed);
    std::vector<int> keys(count);
    for (int& key : keys) {
        key = static_cast<int>(rng() % 40) - 20;
    }
    return keys;
}

template <typename Tree> class Released : public ::testing::Test {
};

using Trees = ::testing::Types<RB, Textbook>;
TYPED_TEST_SUITE(Released, Trees);

// Every key of a tree removed in turn from a fresh copy (so every removal
// case, the root's and a leaf's among them), then an absent key: a removal
// releases exactly the node it unlinks, and the tree the rest.
TYPED_TEST(Released, ARemovalReleasesTheNodeItUnlinks)
{
    const std::int64_t at_start = live();
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::vector<int> keys = random_keys(seed, std::size_t{5} * seed);
        for (std::size_t at = 0; at <= keys.size(); ++at) {
            TypeParam tree;
            insert_keys(tree, keys);
            const bool absent = at == keys.size();
            const int key = absent ? 1000 : keys[at];
            std::ostringstream out;
            const std::int64_t before = nodes();
            tree.del(tree.get_root(), key, out);
            EXPECT_EQ(nodes(), before - (absent ? 0 : 1))
                << "removing " << key << " from the tree of seed " << seed;
        }
    }
    {
        TypeParam tree;
        insert_keys(tree, random_keys(7, 30));
        while (tree.get_root() != nullptr) {
            const std::int64_t before = nodes();
            std::ostringstream out;
            tree.del(tree.get_root(), tree.get_root()->get_key(), out);
            ASSERT_EQ(nodes(), before - 1) << "removing the root";
        }
    }
    EXPECT_EQ(live(), at_start);
}

// Runs a tree with a log for a while, undoing part of the way now and then
// and writing on, forgetting the front, and destroys both, the tree first
// or the log first.
template <typename Tree> void run_and_destroy(bool tree_first)
{
    auto log = std::make_unique<WriteLog>();
    auto tree = std::make_unique<Tree>();
    tree->set_write_log(log.get());
    std::mt19937 rng(tree_first ? 1 : 2);
    std::vector<WriteLog::Mark> marks;
    for (int step = 0; step < 400; ++step) {
        marks.push_back(log->mark());
        const int key = static_cast<int>(rng() % 30);
        if (rng() % 3 == 0) {
            removal_text(*tree, key);
        } else {
            insert_key(*tree, key);
        }
        if (step % 50 == 49) {
            log->undo(marks[marks.size() - 20]);
            marks.resize(marks.size() - 20);
        }
        if (step % 70 == 69) {
            log->forget_done(marks[marks.size() / 2]);
        }
    }
    log->undo(marks[marks.size() / 3]);
    if (tree_first) {
        tree.reset();
        log.reset();
    } else {
        log.reset();
        tree.reset();
    }
}

// A tree with a log, run for a while, undone part of the way, written to
// again, its front forgotten: whichever of the two goes first, nothing is
// left when both are gone.
TYPED_TEST(Released, TheLogReleasesWhatItOwnsWhicheverGoesFirst)
{
    for (const bool tree_first : {true, false}) {
        const std::int64_t at_start = live();
        run_and_destroy<TypeParam>(tree_first);
        EXPECT_EQ(live(), at_start) << (tree_first ? "tree first" : "log first");
    }
}

// Where each node belongs, step by step: a removal's node stays while its
// entry is done, and goes once forgotten; an insertion's node is released
// when its undone entry is forgotten.
TYPED_TEST(Released, ANodeGoesWhenTheEntryThatHoldsItIsForgotten)
{
    WriteLog log;
    TypeParam tree;
    tree.set_write_log(&log);
    insert_keys(tree, {5, 3, 8});
    const WriteLog::Mark before_removal = log.mark();
    std::int64_t count = nodes();
    removal_text(tree, 3);
    EXPECT_EQ(nodes(), count) << "the log holds the node removed";
    log.undo(before_removal);
    log.redo(log.newest());
    log.forget_done(log.mark());
    EXPECT_EQ(nodes(), count - 1) << "forgetting the removal releases its node";

    const WriteLog::Mark before_insertion = log.mark();
    insert_key(tree, 9);
    count = nodes();
    log.undo(before_insertion);
    EXPECT_EQ(nodes(), count) << "the log holds the node taken back";
    removal_text(tree, 5); // a new write: the insertion can no longer be made again
    EXPECT_EQ(nodes(), count - 1) << "forgetting the insertion releases its node";
    tree.set_write_log(nullptr);
    removal_text(tree, 8);
    EXPECT_EQ(nodes(), count - 2) << "with no log, a removal releases its node at once";
}

// Should the log fail to grow, the write it was to record is not made:
// undoing to the operation's mark puts the tree back exactly, a node the
// tree was to take in is released, and nothing leaks. The next allocation
// is made to fail during each operation; most make none, the ones whose
// entries fill the log's current block fail at whatever write they reach,
// the note of the node taken among them.
TYPED_TEST(Released, ALogThatCannotGrowLeavesWhatUndoPutsRight)
{
    const std::int64_t at_start = live();
    std::size_t failed = 0;
    std::size_t failed_at_taken = 0;
    {
        WriteLog log;
        TypeParam tree;
        tree.set_write_log(&log);
        std::mt19937 rng(3);
        for (int step = 0; step < 3000; ++step) {
            const WriteLog::Mark before = log.mark();
            const Snapshot state = snapshot_of(tree);
            const int key = static_cast<int>(rng() % 200);
            const bool inserting = rng() % 3 != 0;
            Node* node = inserting ? new Node(key) : nullptr;
            std::ostringstream out;
            fail_countdown = 1;
            try {
                if (inserting) {
                    tree.ins(tree.get_root(), node);
                } else {
                    tree.del(tree.get_root(), key, out);
                }
                fail_countdown = 0;
            } catch (const std::bad_alloc&) {
                fail_countdown = 0;
                ++failed;
                failed_at_taken += inserting && log.newest() == before ? 1 : 0;
                log.undo(before);
                ASSERT_EQ(snapshot_difference(snapshot_of(tree), state), "") << "step " << step;
                log.forget_undone();
            }
        }
    }
    EXPECT_GT(failed, 100U);
    EXPECT_GT(failed_at_taken, 10U);
    EXPECT_EQ(live(), at_start);
}

} // namespace
