// What undo, redo and Ctrl-C keep of one tree: the tree, the log of every
// write the commands made to it (WriteLog, in the library), and the
// commands kept, each as the stretch of the log it wrote or, for a command
// of many keys against the tree's size, the tree as it was before it. A
// cursor parts the commands done from those undone.
//
//     journal.begin(keys);          // a command of `keys` keys begins
//     ... insert and remove through journal.tree() ...
//     if (changed) journal.keep(); else journal.take_back();
//     journal.undo(stop);           // the last command kept, taken back
//     journal.redo(stop);           // and made again
//
// Taking a command back writes back what it wrote, newest first, so it
// costs about what the command cost, whatever the tree's size; making it
// again writes it once more. A command of at least a quarter as many keys
// as the tree holds runs on a copy of the tree instead, the tree as it was
// kept whole: the copy costs at most four times the command's own keys,
// and undo and redo are then an exchange of the two. So is `clear`, whose
// copy is the empty tree.
//
// A command that changed nothing, or was stopped (Ctrl-C), is taken back:
// the tree and the commands that can be made again are as they were when
// it began. A command kept forgets the commands undone.

#ifndef RED_BLACK_SHELL_JOURNAL_H
#define RED_BLACK_SHELL_JOURNAL_H

#include <csignal>
#include <cstddef>
#include <deque>
#include <memory>

#include "Red-Black.h"
#include "Textbook.h"
#include "WriteLog.h"

namespace rbshell {

// Tree is RB or Textbook.
template <typename Tree> class Journal {
public:
    Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal();

    Tree& tree() { return *live; }
    const Tree& tree() const { return *live; }
    // The keys the tree holds.
    std::size_t size() const { return keys; }
    // The tree took a key in, or let one go.
    void added() { ++keys; }
    void lost() { --keys; }

    // A command that may change up to `changes` keys begins.
    void begin(std::size_t changes);
    // A try begins: a command whose writes are all logged, never run on a
    // copy, so that each move can be written back (learn/workbench.h).
    void begin_try();
    // The log the tree writes to, for a try's moves.
    WriteLog& writes() { return log; }
    // The command changed the tree: it is kept, newest, and the commands
    // undone are forgotten.
    void keep();
    // The command changed nothing, or was stopped: the tree is as it was
    // when it began, and nothing is kept.
    void take_back();
    // `clear`, a command of its own: the tree is replaced by an empty one.
    void clear();
    // The tree is replaced by `other` (a learner's, after a try), which
    // holds `other_keys` keys: a command of its own.
    void replace(std::unique_ptr<Tree> other, std::size_t other_keys);

    // How many commands are done and can be taken back, and how many were
    // taken back and can be made again.
    std::size_t done() const { return cursor; }
    std::size_t undone() const { return kept.size() - cursor; }
    // Takes back the newest command done, or makes again the oldest undone.
    // Once *stop is set (Ctrl-C) the work stops, is taken back, and false
    // is returned; the tree and the commands are as they were.
    bool undo(const volatile std::sig_atomic_t* stop);
    bool redo(const volatile std::sig_atomic_t* stop);
    // Forgets the oldest command done; there must be one.
    void forget_oldest();

    // What is kept: the log's entries and the trees held, in bytes.
    std::size_t bytes() const;
    // The writes the last command kept made, or the last undo, redo or
    // take-back wrote back; and the nodes the last command copied.
    std::size_t written() const { return last_written; }
    std::size_t copied() const { return last_copied; }

    // Entries written back at a time between looks at the stop flag.
    static constexpr std::size_t STOP_STRIDE = 1U << 14U;

private:
    struct Command {
        WriteLog::Mark begin = 0; // the log's stretch, when the command wrote through it
        WriteLog::Mark end = 0;
        std::unique_ptr<Tree> held; // the tree as it was before (done) or after (undone)
        std::size_t keys_before = 0;
        std::size_t keys_after = 0;
    };

    void attach();
    void set_aside(std::unique_ptr<Tree> next);
    void exchange(Command& command);
    bool write_back(WriteLog::Mark to, bool backwards, const volatile std::sig_atomic_t* stop);
    void forget_undone();

    WriteLog log;
    std::unique_ptr<Tree> live;
    std::size_t keys = 0;
    std::deque<Command> kept; // oldest first
    std::size_t cursor = 0;   // kept[0, cursor) are done
    std::size_t held_nodes = 0;
    // The command going on: where its writes begin, and the tree as it was
    // before it when it runs on a copy.
    WriteLog::Mark began = 0;
    std::size_t keys_at_begin = 0;
    std::unique_ptr<Tree> original;
    WriteLog::SetAside undone_writes; // of the commands undone, while it goes on
    std::size_t last_written = 0;
    std::size_t last_copied = 0;
};

extern template class Journal<RB>;
extern template class Journal<Textbook>;

} // namespace rbshell

#endif
