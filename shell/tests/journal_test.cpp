// The journal of one tree, driven directly: commands kept as their writes
// or as the tree before them, undone and made again, taken back, and
// forgotten from the oldest. Each case is held against the tree's picture
// after each command, for both tree classes.

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Red-Black.h"
#include "Textbook.h"
#include "session/journal.h"
#include "tree_check.h"

namespace {

using rbshell::Journal;

// One command: keys to insert (positive) or remove (negative: -k removes k).
using Keys = std::vector<int>;

template <typename Tree> void run(Journal<Tree>& journal, const Keys& keys)
{
    journal.begin(keys.size());
    std::ostringstream absent;
    for (const int key : keys) {
        if (key >= 0) {
            journal.tree().ins(journal.tree().get_root(), new Node(key));
            journal.added();
        } else if (journal.tree().del(journal.tree().get_root(), -key, absent).removed) {
            journal.lost();
        }
    }
}

template <typename Tree> class JournalTest : public testing::Test {
};
using TreeClasses = testing::Types<RB, Textbook>;
TYPED_TEST_SUITE(JournalTest, TreeClasses);

// Commands of every size: small ones kept as their writes, large ones (a
// quarter of the tree's keys or more) run on a copy and kept as the tree
// before. Undo goes back through every picture, redo forward again.
TYPED_TEST(JournalTest, UndoAndRedoGoThroughEveryTreeKept)
{
    const std::vector<Keys> commands{
        {50, 20, 80, 10, 30, 70, 90, 60, 40}, // into the empty tree: a copy
        {35},                                 // a few keys: writes
        {-20, -90},
        {-99},                                    // absent
        {65, 66, 67, 68, 69, 71, 72, 73, 74, 75}, // as many as the tree: a copy
        {-35, 36},
    };
    Journal<TypeParam> journal;
    std::vector<std::string> pictures{picture(journal.tree())};
    std::vector<std::size_t> sizes{0};
    for (const Keys& keys : commands) {
        run(journal, keys);
        journal.keep();
        pictures.push_back(picture(journal.tree()));
        sizes.push_back(journal.size());
    }
    ASSERT_EQ(journal.done(), commands.size());
    for (std::size_t at = commands.size(); at > 0; --at) {
        ASSERT_TRUE(journal.undo(nullptr));
        EXPECT_EQ(picture(journal.tree()), pictures[at - 1]) << at;
        EXPECT_EQ(journal.size(), sizes[at - 1]) << at;
    }
    EXPECT_EQ(journal.undone(), commands.size());
    for (std::size_t at = 1; at <= commands.size(); ++at) {
        ASSERT_TRUE(journal.redo(nullptr));
        EXPECT_EQ(picture(journal.tree()), pictures[at]) << at;
        EXPECT_EQ(journal.size(), sizes[at]) << at;
    }
    EXPECT_EQ(journal.undone(), 0U);
}

// A command kept as its writes is written back as many writes as it made;
// one run on a copy writes none and copies the tree it began on.
TYPED_TEST(JournalTest, UndoWritesBackWhatTheCommandWrote)
{
    Journal<TypeParam> journal;
    run(journal, Keys{5, 3, 8, 1, 4, 7, 9, 2, 6});
    journal.keep();
    EXPECT_EQ(journal.written(), 0U);
    run(journal, Keys{10});
    EXPECT_EQ(journal.copied(), 0U);
    journal.keep();
    const std::size_t wrote = journal.written();
    EXPECT_GT(wrote, 0U);
    ASSERT_TRUE(journal.undo(nullptr));
    EXPECT_EQ(journal.written(), wrote);
    run(journal, Keys{-1, -2, -3, -4, -5});
    EXPECT_EQ(journal.copied(), 9U);
}

// A command that changed nothing, or was stopped, is taken back: the tree,
// and what was undone, to be made again, are as they were, whether it wrote
// or not. A command kept forgets what was undone.
TYPED_TEST(JournalTest, TakingBackLeavesTheTreeAndRedoAsTheyWere)
{
    Journal<TypeParam> journal;
    run(journal, Keys{1, 2, 3, 4, 5, 6, 7, 8});
    journal.keep();
    run(journal, Keys{9});
    journal.keep();
    const std::string nine = picture(journal.tree());
    ASSERT_TRUE(journal.undo(nullptr));
    const std::string eight = picture(journal.tree());

    run(journal, Keys{}); // wrote nothing
    journal.take_back();
    EXPECT_EQ(picture(journal.tree()), eight);
    EXPECT_EQ(journal.undone(), 1U);

    run(journal, Keys{20}); // wrote, then stopped
    journal.take_back();
    EXPECT_EQ(picture(journal.tree()), eight);
    EXPECT_EQ(journal.size(), 8U);
    EXPECT_EQ(journal.undone(), 1U);
    EXPECT_EQ(journal.done(), 1U);
    ASSERT_TRUE(journal.redo(nullptr));
    EXPECT_EQ(picture(journal.tree()), nine);
    ASSERT_TRUE(journal.undo(nullptr));

    run(journal, Keys{30});
    journal.keep();
    EXPECT_EQ(journal.undone(), 0U);
    EXPECT_EQ(journal.done(), 2U);
}

// Clear and a learner's tree put in are commands of their own, undone and
// made again by an exchange of trees.
TYPED_TEST(JournalTest, ClearAndAReplacedTreeAreCommandsOfTheirOwn)
{
    Journal<TypeParam> journal;
    run(journal, Keys{4, 2, 6, 1, 3, 5, 7});
    journal.keep();
    const std::string built = picture(journal.tree());
    journal.clear();
    EXPECT_EQ(journal.size(), 0U);
    EXPECT_EQ(picture(journal.tree()), "");
    auto other = std::make_unique<TypeParam>();
    other->ins(nullptr, new Node(42));
    const std::string learners = picture(*other);
    journal.replace(std::move(other), 1);
    EXPECT_EQ(picture(journal.tree()), learners);
    ASSERT_TRUE(journal.undo(nullptr));
    EXPECT_EQ(picture(journal.tree()), "");
    ASSERT_TRUE(journal.undo(nullptr));
    EXPECT_EQ(picture(journal.tree()), built);
    EXPECT_EQ(journal.size(), 7U);
    ASSERT_TRUE(journal.redo(nullptr));
    ASSERT_TRUE(journal.redo(nullptr));
    EXPECT_EQ(picture(journal.tree()), learners);
    EXPECT_EQ(journal.size(), 1U);
}

// The oldest commands can be forgotten, and what is kept shrinks with
// them; undo still goes back exactly through the rest.
TYPED_TEST(JournalTest, ForgettingTheOldestKeepsTheRestExact)
{
    Journal<TypeParam> journal;
    std::vector<std::string> pictures;
    run(journal, Keys{10, 20, 30, 40, 50, 60, 70, 80});
    journal.keep();
    for (int i = 0; i < 6; ++i) {
        pictures.push_back(picture(journal.tree()));
        run(journal, Keys{i % 2 == 0 ? 100 + i : -(10 * i)});
        journal.keep();
    }
    const std::size_t before = journal.bytes();
    journal.forget_oldest();
    journal.forget_oldest();
    EXPECT_LT(journal.bytes(), before);
    EXPECT_EQ(journal.done(), 5U);
    for (std::size_t at = pictures.size(); at > 1; --at) {
        ASSERT_TRUE(journal.undo(nullptr));
        EXPECT_EQ(picture(journal.tree()), pictures[at - 1]) << at;
    }
}

// A stop asked for before a write back begins leaves everything as it
// was; a command kept whole is exchanged, which is not stopped.
TYPED_TEST(JournalTest, AStoppedUndoLeavesEverythingAsItWas)
{
    static volatile std::sig_atomic_t pressed = 1;
    Journal<TypeParam> journal;
    run(journal, Keys{1, 2, 3, 4, 5, 6, 7, 8});
    journal.keep();
    run(journal, Keys{9});
    journal.keep();
    const std::string nine = picture(journal.tree());
    EXPECT_FALSE(journal.undo(&pressed));
    EXPECT_EQ(picture(journal.tree()), nine);
    EXPECT_EQ(journal.done(), 2U);
    ASSERT_TRUE(journal.undo(nullptr));
    EXPECT_FALSE(journal.redo(&pressed));
    EXPECT_EQ(journal.undone(), 1U);
    ASSERT_TRUE(journal.redo(nullptr));
    EXPECT_EQ(picture(journal.tree()), nine);
}

} // namespace
