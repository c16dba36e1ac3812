// libFuzzer target: the input bytes are a sequence of operations on one tree
// (insert, remove, display, report a node), checked after every operation
// against a std::multiset and against the plain recursive form of the
// algorithm, both run beside it. From the first operation on the write log,
// the tree writes through a log, and operations are also undone and redone
// through it, each time checked against the tree as it stood at that point:
// the same node objects, links and colours. Any breach aborts.
//
// Encoding, one operation after another until the bytes run out:
//   op byte: bits 4-7 zero: bits 0-1 pick the operation (0 insert,
//            1 remove, 2 display, 3 report), bits 2-3 pick how an insert or
//            remove key is read:
//            0 one byte, narrowed to -8..7 so equal keys are common;
//            1 one signed byte; 2 four bytes, little-endian;
//            3 one byte choosing INT_MIN, INT_MAX, -1 or 0.
//            bits 4-7 not zero: an operation on the log, by their value
//            modulo 4, with one byte n after it: 1 undo n operations, 2 redo
//            n, 3 forget all but n of the done ones; 0 stop the next
//            insertion or removal at its step n % 16 + 1, by an observer
//            that throws, and take it back.
//   report: one byte choosing the node, by in-order position.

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

#include "WriteLog.h"
#include "reference_tree.h"
#include "snapshot.h"
#include "tree_check.h"

namespace {

// The tree is kept small enough for the checks after every step to stay fast.
constexpr std::size_t MAX_NODES = 1024;
// The operations that can be undone at once: the log forgets older ones.
constexpr std::size_t MAX_UNDOABLE = 64;

// The five trunk segments a picture line is made of.
const std::string BLANK = "    ";
const std::string BAR = "   |";
const std::string ROOT = "\u2014\u2014\u2014";
const std::string RIGHT = ".\u2014\u2014\u2014";
const std::string LEFT = "`\u2014\u2014\u2014";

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

// The nodes in order, each with the turns from the root down to it
// (true for a step to the right).
struct Placed {
    const Node* node;
    std::vector<bool> path;
};

std::vector<Placed> placed_nodes(const RB& tree)
{
    std::vector<Placed> nodes;
    for (NodeWalk walk(tree.get_root()); walk.node() != nullptr; walk.advance()) {
        std::vector<bool> path;
        for (std::size_t depth = 1; depth <= walk.depth(); ++depth) {
            path.push_back(walk.went_right(depth));
        }
        nodes.push_back({walk.node(), path});
    }
    return nodes;
}

void check_structure(const RB& tree, const reference::Tree& oracle, const std::multiset<int>& model)
{
    require(in_order(tree) == std::vector<int>(model.begin(), model.end()),
            "in-order keys differ from the model");
    const std::string fault = link_fault(tree);
    require(fault.empty(), fault);
    const std::string difference = shape_difference(tree.get_root(), oracle.get_root());
    require(difference.empty(), "differs from the oracle: " + difference);
}

// Splits a picture line into its trunk segments and the node text after them.
bool split_line(const std::string& line, std::vector<std::string>& segments, std::string& rest)
{
    std::size_t pos = 0;
    for (;;) {
        bool matched = false;
        for (const std::string& kind : {BLANK, BAR, ROOT, RIGHT, LEFT}) {
            if (line.compare(pos, kind.size(), kind) == 0) {
                segments.push_back(kind);
                pos += kind.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            break;
        }
    }
    rest = line.substr(pos);
    return !segments.empty();
}

// One line per node, reverse in-order. A line holds one segment per level
// down to the node: at the node's own level the root, right-child or
// left-child segment; above it a bar where the path turns (the line lies
// between a child's line and its parent's), else a blank. Then " key(R)"
// or " key(B)".
void check_picture(const RB& tree, const std::string& text)
{
    const std::vector<Placed> nodes = placed_nodes(tree);
    std::istringstream lines(text);
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        require(count < nodes.size(), "more picture lines than nodes");
        const Placed& p = nodes[nodes.size() - 1 - count];
        ++count;
        std::vector<std::string> segments;
        std::string rest;
        require(split_line(line, segments, rest), "line without trunk: " + line);
        require(segments.size() == p.path.size() + 1, "wrong depth on line: " + line);
        for (std::size_t level = 0; level + 1 < p.path.size(); ++level) {
            const bool turns = p.path[level] != p.path[level + 1];
            require(segments[level] == (turns ? BAR : BLANK), "wrong trunk on line: " + line);
        }
        if (!p.path.empty()) {
            require(segments[p.path.size() - 1] == BLANK, "bar beside a child: " + line);
        }
        const std::string& own = p.path.empty() ? ROOT : p.path.back() ? RIGHT : LEFT;
        require(segments.back() == own, "wrong segment for the node's side: " + line);
        const char tag = p.node->get_color() == RED ? 'R' : 'B';
        require(rest == " " + std::to_string(p.node->get_key()) + "(" + tag + ")",
                "wrong node text: " + line);
    }
    require(count == nodes.size(), "fewer picture lines than nodes");
    require(text.empty() || text.back() == '\n', "picture does not end with a newline");
}

std::string key_or_null(const Node* node)
{
    return node == nullptr ? "NULL" : std::to_string(node->get_key());
}

void check_report(const RB& tree, std::uint8_t choice)
{
    const std::vector<Placed> nodes = placed_nodes(tree);
    if (nodes.empty()) {
        return;
    }
    const Node* node = nodes[choice % nodes.size()].node;
    const std::string expected = "Node:\n   Value: " + std::to_string(node->get_key()) +
                                 "\n   Color: " + (node->get_color() == RED ? "red" : "black") +
                                 "\n   Parent: " + key_or_null(node->get_parent()) +
                                 "\n   Left Child: " + key_or_null(node->get_lchild()) +
                                 "\n   Right Child: " + key_or_null(node->get_rchild()) + "\n";
    std::ostringstream report;
    node->print(report);
    require(report.str() == expected, "wrong node report");
}

// One insertion or removal, as done.
struct Done {
    bool insert;
    int key;
};

struct Stop {};

// The tree, the oracle and the model beside it, and, once a log is set,
// the mark and exact state after each operation that can still be undone.
class Run {
public:
    void insert(int key)
    {
        if (model.size() >= MAX_NODES) {
            return;
        }
        begin();
        const WriteLog::Mark before = log ? log->mark() : 0;
        if (stopped([&] { insert_key(tree, key); })) {
            take_back(before);
            return;
        }
        insert_key(*oracle, key);
        model.insert(key);
        finish({true, key});
    }

    void remove(int key)
    {
        begin();
        const auto found = model.find(key);
        const bool present = found != model.end();
        const std::string before = picture(tree);
        const WriteLog::Mark mark = log ? log->mark() : 0;
        std::ostringstream out;
        Removal done;
        if (stopped([&] { done = tree.del(tree.get_root(), key, out); })) {
            take_back(mark);
            return;
        }
        require(out.str() == (present ? "" : ABSENT_KEY_LINE),
                "absent-key line wrong for " + std::to_string(key));
        require(out.str() == removal_text(*oracle, key),
                "removal wrote other text than the oracle");
        require(done.removed == present, "removal misreports whether it found the key");
        require(done.changed == (picture(tree) != before),
                "removal misreports whether the tree changed");
        if (present) {
            model.erase(found);
        }
        finish({false, key});
    }

    void display() const { check_picture(tree, picture(tree)); }
    void report(std::uint8_t choice) const { check_report(tree, choice); }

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
        switch (kind) {
        case 1:
            go_to(history_at - std::min<std::size_t>(count, history_at - floor));
            break;
        case 2:
            go_to(history_at + std::min<std::size_t>(count, history.size() - history_at));
            break;
        case 3:
            forget_before(history_at - std::min<std::size_t>(count, history_at - floor));
            break;
        default:
            stop_at = count % 16 + 1;
            break;
        }
    }

    void check() const
    {
        check_structure(tree, *oracle, model);
        require(picture(tree) == picture(*oracle), "the picture differs from the oracle's");
    }

private:
    // A new operation forgets the ones undone, as the log does.
    void begin()
    {
        history.resize(history_at);
        if (log) {
            states.resize(history_at - floor + 1);
        }
    }

    void finish(Done done)
    {
        history.push_back(done);
        history_at = history.size();
        if (log) {
            remember();
            if (history_at - floor > MAX_UNDOABLE) {
                forget_before(history_at - MAX_UNDOABLE);
            }
        }
    }

    void remember() { states.push_back({log->mark(), snapshot_of(tree)}); }

    // Runs `operation`, with an observer that throws at step `stop_at` if
    // that is set; tells whether it threw.
    template <typename Operation> bool stopped(Operation operation)
    {
        if (stop_at == 0 || !log) {
            operation();
            return false;
        }
        std::size_t countdown = stop_at;
        stop_at = 0;
        tree.set_observer([&countdown](const Step&) {
            if (--countdown == 0) {
                throw Stop{};
            }
        });
        bool threw = false;
        try {
            operation();
        } catch (const Stop&) {
            threw = true;
        }
        tree.set_observer({});
        return threw;
    }

    // An operation stopped part way: undone, it leaves the tree as it was;
    // redone, as it was stopped; and undone again, for the run goes on
    // without it.
    void take_back(WriteLog::Mark before)
    {
        const WriteLog::Mark after = log->mark();
        const Snapshot stopped_state = snapshot_of(tree);
        require(link_fault(tree).empty(), "a stopped operation left the links inconsistent");
        log->undo(before);
        require_state(history_at, "undoing a stopped operation");
        log->redo(after);
        require(snapshot_difference(snapshot_of(tree), stopped_state).empty(),
                "redoing a stopped operation");
        log->undo(before);
    }

    // Undoes or redoes to just after operation `target`, and rebuilds the
    // oracle and the model by doing the operations again.
    void go_to(std::size_t target)
    {
        if (target < history_at) {
            log->undo(states[target - floor].mark);
        } else {
            log->redo(states[target - floor].mark);
        }
        history_at = target;
        require_state(target, "undoing or redoing to operation " + std::to_string(target));
        oracle = std::make_unique<reference::Tree>();
        model.clear();
        for (std::size_t at = 0; at < history_at; ++at) {
            const Done& done = history[at];
            if (done.insert) {
                insert_key(*oracle, done.key);
                model.insert(done.key);
            } else {
                removal_text(*oracle, done.key);
                const auto found = model.find(done.key);
                if (found != model.end()) {
                    model.erase(found);
                }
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
    };

    // The log is destroyed after the tree, which does not write to it as it
    // goes.
    std::unique_ptr<WriteLog> log;
    RB tree;
    std::unique_ptr<reference::Tree> oracle = std::make_unique<reference::Tree>();
    std::multiset<int> model;
    std::vector<Done> history;  // every operation done, and those undone after them
    std::size_t history_at = 0; // the operations done: the first history_at
    std::size_t floor = 0;      // the first operation that can be undone
    std::vector<State> states;  // after operations floor, floor + 1, ...: the first
                                // before any operation the log recorded
    std::size_t stop_at = 0;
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
        } else {
            switch (op % 4) {
            case 0:
                run.insert(in.key((op >> 2) % 4));
                break;
            case 1:
                run.remove(in.key((op >> 2) % 4));
                break;
            case 2:
                run.display();
                break;
            default:
                run.report(in.byte());
                break;
            }
        }
        run.check();
    }
    return 0;
}
