// libFuzzer target for the textbook tree: the input bytes are a sequence of
// operations on one tree, checked after every operation against a
// std::multiset and the red-black rules, and, while an observer watches,
// after every step it is told. The observer may be set to throw, which
// leaves the colours half repaired; from then on the rules are required
// again only once the tree keeps them. From the first operation on the
// write log, the tree writes through a log, and operations are also undone
// and redone through it, each time checked against the tree as it stood at
// that point: the same node objects, links and colours. An operation
// stopped by the observer is then also undone and redone at once. Any
// breach aborts.
//
// Encoding, one operation after another until the bytes run out:
//   op byte: bits 4-7 zero: bits 0-1 pick the operation (0 insert, 1 remove,
//            2 remove the root's key, 3 watch), bits 2-3 how an insert or
//            remove key is read: 0 one byte, narrowed to -8..7 so equal
//            keys are common; 1 one signed byte; 2 four bytes,
//            little-endian; 3 one byte choosing INT_MIN, INT_MAX, -1 or 0.
//            bits 4-7 not zero: an operation on the log, by their value
//            modulo 4, with one byte n after it: 1 undo n operations, 2 redo
//            n, 3 forget all but n of the done ones; 0 undo every operation
//            that can be, one at a time, and redo them all.
//   watch: one byte n. The observer checks every step from now on; if
//          n % 16 is not 0, it throws at step n % 16 of the next operation.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Textbook.h"
#include "WriteLog.h"
#include "snapshot.h"
#include "tree_check.h"

namespace {

// The tree is kept small enough for the checks after every step to stay fast.
constexpr std::size_t MAX_NODES = 1024;
// The operations that can be undone at once: the log forgets older ones.
constexpr std::size_t MAX_UNDOABLE = 64;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool empty() const { return pos == size; }
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }

    int key(unsigned form)
    {
        switch (form) {
        case 0:
            return static_cast<std::int8_t>(byte()) >> 4;
        case 1:
            return static_cast<std::int8_t>(byte());
        case 2: {
            std::uint32_t bits = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                bits |= static_cast<std::uint32_t>(byte()) << shift;
            }
            return static_cast<std::int32_t>(bits);
        }
        default: {
            const int extremes[] = {INT_MIN, INT_MAX, -1, 0};
            return extremes[byte() % 4];
        }
        }
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

void require(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "breach: %s\n", what.c_str());
        std::abort();
    }
}

struct Stop {};

// One insertion or removal, as done.
struct Done {
    bool insert;
    int key;
};

// One tree, the model beside it, and what the observer is to do; once a
// log is set, the mark and exact state after each operation that can
// still be undone.
class Run {
public:
    void insert(int key)
    {
        if (model.size() >= MAX_NODES) {
            threw = false;
            return;
        }
        begin();
        model.insert(key);
        attempt([&] { insert_key(tree, key); });
        history.push_back({true, key});
    }

    void remove(int key)
    {
        begin();
        const auto found = model.find(key);
        const bool present = found != model.end();
        if (present) {
            model.erase(found);
        }
        const std::string before = present ? "" : picture(tree);
        std::ostringstream out;
        Removal done;
        attempt([&] { done = tree.del(tree.get_root(), key, out); });
        require(out.str() == (present ? "" : ABSENT_KEY_LINE),
                "absent-key line wrong for " + std::to_string(key));
        if (!threw) {
            require(done.removed == present && done.changed == present,
                    "removal misreports what it did");
        }
        require(present || picture(tree) == before, "removing an absent key changed the tree");
        history.push_back({false, key});
    }

    void remove_root()
    {
        if (tree.get_root() != nullptr) {
            remove(tree.get_root()->get_key());
        }
    }

    // Watches from now on, throwing at step `throw_at` of the next
    // operation unless it is 0.
    void watch(std::size_t throw_at)
    {
        countdown = throw_at;
        tree.set_observer([this](const Step&) {
            require(link_fault(tree).empty(), "links inconsistent at a step: " + link_fault(tree));
            if (countdown > 0 && --countdown == 0) {
                throw Stop{};
            }
        });
    }

    // An operation on the log; the first sets it.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the kind, then its byte, as read.
    void on_log(unsigned kind, std::uint8_t count)
    {
        if (!log) {
            log = std::make_unique<WriteLog>();
            tree.set_write_log(log.get());
            floor = history.size();
            remember();
        }
        const std::size_t at = history.size() - undone;
        switch (kind) {
        case 1:
            go_to(at - std::min<std::size_t>(count, at - floor));
            break;
        case 2:
            go_to(at + std::min<std::size_t>(count, undone));
            break;
        case 3:
            forget_before(at - std::min<std::size_t>(count, at - floor));
            break;
        default:
            for (std::size_t back = at; back-- > floor;) {
                go_to(back);
            }
            for (std::size_t forth = floor + 1; forth <= at; ++forth) {
                go_to(forth);
            }
            break;
        }
        threw = false;
    }

    // After every operation: the keys and links always; the rules and the
    // height whenever the tree kept the rules before an operation that ran
    // to its end. Then, with a log set, the tree is remembered.
    void check()
    {
        require(in_order(tree) == std::vector<int>(model.begin(), model.end()),
                "in-order keys differ from the model");
        const std::string fault = link_fault(tree);
        require(fault.empty(), fault);
        const std::string broken = rule_fault(tree.get_root());
        require(broken.empty() || threw || !kept_rules, "a rule broke: " + broken);
        require(!broken.empty() || height_within_bound(tree), "too tall for its size");
        kept_rules = broken.empty();
        if (log && states.size() + floor < history.size() - undone + 1) {
            remember();
            if (history.size() - floor > MAX_UNDOABLE) {
                forget_before(history.size() - MAX_UNDOABLE);
            }
        }
    }

private:
    // A new operation forgets the ones undone, as the log does.
    void begin()
    {
        history.resize(history.size() - undone);
        undone = 0;
        if (log) {
            states.resize(history.size() - floor + 1);
        }
    }

    void remember() { states.push_back({log->mark(), snapshot_of(tree), kept_rules}); }

    template <typename Operation> void attempt(Operation operation)
    {
        threw = false;
        const WriteLog::Mark before = log ? log->mark() : 0;
        try {
            operation();
        } catch (const Stop&) {
            threw = true;
        }
        countdown = 0;
        if (threw && log) {
            take_back_and_again(before);
        }
    }

    // An operation stopped part way: undone, it leaves the tree as it was;
    // redone, as it was stopped, which the run goes on from.
    void take_back_and_again(WriteLog::Mark before)
    {
        const WriteLog::Mark after = log->mark();
        const Snapshot stopped = snapshot_of(tree);
        log->undo(before);
        require_state(history.size(), "undoing a stopped operation");
        log->redo(after);
        require(snapshot_difference(snapshot_of(tree), stopped).empty(),
                "redoing a stopped operation");
    }

    // Undoes or redoes to just after operation `target`, and rebuilds the
    // model by doing the operations again.
    void go_to(std::size_t target)
    {
        const std::size_t at = history.size() - undone;
        const State& state = states[target - floor];
        if (target < at) {
            log->undo(state.mark);
        } else {
            log->redo(state.mark);
        }
        undone = history.size() - target;
        require_state(target, "undoing or redoing to operation " + std::to_string(target));
        kept_rules = state.kept_rules;
        model.clear();
        for (std::size_t done = 0; done < target; ++done) {
            if (history[done].insert) {
                model.insert(history[done].key);
            } else if (const auto found = model.find(history[done].key); found != model.end()) {
                model.erase(found);
            }
        }
    }

    void forget_before(std::size_t target)
    {
        log->forget_done(states[target - floor].mark);
        require(log->oldest() == states[target - floor].mark,
                "the log forgot too much or too little");
        states.erase(states.begin(), states.begin() + static_cast<std::ptrdiff_t>(target - floor));
        floor = target;
    }

    void require_state(std::size_t at, const std::string& what) const
    {
        const std::string difference =
            snapshot_difference(snapshot_of(tree), states[at - floor].tree);
        require(difference.empty(), what + ": " + difference);
    }

    struct State {
        WriteLog::Mark mark;
        Snapshot tree;
        bool kept_rules;
    };

    // The log is destroyed after the tree, which does not write to it as it
    // goes.
    std::unique_ptr<WriteLog> log;
    Textbook tree;
    std::multiset<int> model;
    std::size_t countdown = 0;
    bool threw = false;
    bool kept_rules = true;
    std::vector<Done> history; // every operation done, then those undone
    std::size_t undone = 0;    // the operations at the end of history undone
    std::size_t floor = 0;     // the first operation that can be undone
    std::vector<State> states; // after operations floor, floor + 1, ...: the first
                               // before any operation the log recorded
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    Run run;
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        if (op >> 4 != 0) {
            run.on_log((op >> 4) % 4, in.byte());
            run.check();
            continue;
        }
        switch (op % 4) {
        case 0:
            run.insert(in.key((op >> 2) % 4));
            break;
        case 1:
            run.remove(in.key((op >> 2) % 4));
            break;
        case 2:
            run.remove_root();
            break;
        default:
            run.watch(in.byte() % 16);
            continue;
        }
        run.check();
    }
    return 0;
}
