#include "session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <unordered_map>
#include <utility>

#include "Survey.h"
#include "history.h"
#include "trace.h"

namespace rbshell {

namespace {

constexpr std::string_view RED_ON = "\x1b[31m";
constexpr std::string_view COLOR_OFF = "\x1b[0m";

// A stream buffer that appends everything written to it to a string, so
// that what the tree library writes lands, in order, among the shell's own
// lines.
class StringSink : public std::streambuf {
public:
    void target(std::string* text) { out = text; }

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            out->push_back(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        out->append(text, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::string* out = nullptr;
};

// Keys drawn by `random`: a small, fixed generator (splitmix64), so that a
// seed gives the same keys on every platform.
class KeyStream {
public:
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as `random N SEED` reads, seed aside.
    KeyStream(std::uint64_t seed, std::uint32_t count) : state(seed)
    {
        span = std::max<std::uint64_t>(100, std::uint64_t{10} * count);
    }
    std::int32_t next()
    {
        state += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
        z ^= z >> 31U;
        return static_cast<std::int32_t>(z % span);
    }

private:
    std::uint64_t state;
    std::uint64_t span;
};

std::uint64_t fresh_seed()
{
    static std::uint64_t calls = 0;
    const auto now =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::uint64_t z = now + 0x9e3779b97f4a7c15ULL * ++calls;
    z = (z ^ (z >> 31U)) * 0xbf58476d1ce4e5b9ULL;
    return (z ^ (z >> 29U)) % 1'000'000'000ULL;
}

std::string tagged(const ShapeNode& node)
{
    return std::to_string(node.key) + (node.red ? "(R)" : "(B)");
}

std::string two_places(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string size_line(const Findings& found)
{
    std::string line = "size " + std::to_string(found.nodes) + ", height " +
                       std::to_string(found.height) + ", mean depth ";
    line += two_places(found.nodes == 0 ? 0.0
                                        : static_cast<double>(found.depth_sum) /
                                              static_cast<double>(found.nodes));
    return line + "\n";
}

std::string path_end(const TreeShape& tree, const BlackPath& path)
{
    return std::string(path.left ? "left of " : "right of ") +
           std::to_string(tree.nodes[static_cast<std::size_t>(path.at)].key);
}

std::string check_report(const TreeShape& tree)
{
    const Findings found = check_tree(tree);
    if (found.nodes == 0) {
        return "the tree is empty: every rule holds\n" + size_line(found);
    }
    const auto node = [&](std::int32_t place) {
        return tree.nodes[static_cast<std::size_t>(place)];
    };
    std::string text = "root is black: ";
    text += found.root_red ? "no, the root " + tagged(node(tree.root)) + " is red\n" : "yes\n";
    text += "no red node has a red child: ";
    const std::size_t pairs = found.red_pairs.size();
    if (pairs == 0) {
        text += "yes\n";
    } else {
        text += "no, " + std::to_string(pairs) + (pairs == 1 ? " pair: " : " pairs, such as ") +
                tagged(node(found.red_pairs.front().first)) + " above " +
                tagged(node(found.red_pairs.front().second)) + "\n";
    }
    text += "every path down meets as many black nodes: ";
    if (found.fewest.blacks == found.most.blacks) {
        text += "yes, " + std::to_string(found.fewest.blacks) + "\n";
    } else {
        text += "no, " + std::to_string(found.fewest.blacks) + " on the path that ends " +
                path_end(tree, found.fewest) + ", " + std::to_string(found.most.blacks) +
                " on the one that ends " + path_end(tree, found.most) + "\n";
    }
    return text + size_line(found);
}

// Paints the keys and tags of red nodes in a picture red. Every picture
// line ends in " KEY(R)" or " KEY(B)".
std::string colored(std::string_view picture)
{
    std::string text;
    text.reserve(picture.size());
    while (!picture.empty()) {
        const std::size_t end = picture.find('\n');
        const std::string_view line = picture.substr(0, end);
        const std::size_t key = line.rfind(' ');
        if (key != std::string_view::npos && line.size() > 3 &&
            line.substr(line.size() - 3) == "(R)") {
            text.append(line.substr(0, key + 1));
            text.append(RED_ON);
            text.append(line.substr(key + 1));
            text.append(COLOR_OFF);
        } else {
            text.append(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        text += '\n';
        picture.remove_prefix(end + 1);
    }
    return text;
}

} // namespace

class Session::Impl {
public:
    explicit Impl(Options options) : options(options), tree(std::make_unique<RB>()) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void run(std::string_view line, Result& result, const RunOptions& how);

    Options options;
    std::unique_ptr<RB> tree;
    std::size_t size = 0;
    bool steps = false;
    History history;

private:
    bool tracing() const { return steps || how.record_steps; }
    void fail(std::string message);
    void execute();
    bool room_for(std::size_t keys);
    void refuse_growth();
    void insert(const std::vector<KeyRange>& ranges);
    void remove(const std::vector<KeyRange>& ranges);
    void insert_random();
    void insert_key(std::int32_t key);
    void remove_key(std::int32_t key);
    void apply(const Op& op);
    void print();
    void report(std::int32_t key);
    void undo();
    void rebuild_before_last();
    void clear_tree();
    void changed(std::size_t work);
    // After a change: the picture, or the line that stands for it (none in
    // quiet mode, tested here as every line of a quiet script passes by).
    void auto_picture()
    {
        if (!options.quiet) {
            draw_after_change();
        }
    }
    void draw_after_change();
    void new_tree(std::unique_ptr<RB> replacement);
    void observe(const Step& step);
    bool within_trace_limit();
    void add_heading_within_limit();
    // The observer is set only while it is wanted, and changed only when
    // that changes, so that a run of plain insertions costs the tree nothing.
    void watch(bool on)
    {
        if (on != observing) {
            set_observing(on);
        }
    }
    void set_observing(bool on);

    Command command;
    std::vector<Op> ops;    // what the command did, for the history
    std::uint64_t seed = 0; // of the random op that follows
    std::string error;
    bool observing = false; // the observer is set on the tree
    Result* result = nullptr;
    RunOptions how;                // of the line being run
    StringSink sink;               // appends to the result's output
    std::ostream out{&sink};       // what the library writes for the line
    std::ostream discard{nullptr}; // the library's text while undo rebuilds a tree
    bool replaying = false;

    TracedKey traced;     // the key being inserted or removed, for the observer
    bool touched = false; // a removal of the command changed a link or a colour
};

void Session::Impl::run(std::string_view line, Result& out, const RunOptions& options_here)
{
    out.clear();
    result = &out;
    sink.target(&out.output);
    how = options_here;
    out.kept_line.assign(line);
    if (line.size() > MAX_LINE_BYTES) {
        fail("the line is longer than 16 MiB; nothing done");
        return;
    }
    if (!read_command(line, command, error)) {
        fail(error);
        return;
    }
    execute();
}

void Session::Impl::fail(std::string message)
{
    if (how.line_number != 0) {
        message.insert(0, "line " + std::to_string(how.line_number) + ": ");
    }
    result->errors.push_back(std::move(message));
}

void Session::Impl::execute()
{
    switch (command.verb) {
    case Verb::none:
        break;
    case Verb::insert:
        insert(command.keys);
        break;
    case Verb::remove:
        remove(command.keys);
        break;
    case Verb::random:
        insert_random();
        break;
    case Verb::print:
        print();
        break;
    case Verb::report:
        report(command.keys.front().first);
        break;
    case Verb::check:
        result->output += check_report(shape_of(*tree));
        break;
    case Verb::steps:
        steps = command.steps_on;
        result->output += steps ? "steps on\n" : "steps off\n";
        break;
    case Verb::undo:
        undo();
        break;
    case Verb::clear:
        clear_tree();
        break;
    case Verb::help:
        result->output += help_text();
        break;
    case Verb::quit:
        result->quit = true;
        break;
    }
}

// The check runs on every insertion command, the message rarely: it is a
// function of its own, so that the check stays small enough to be inlined.
bool Session::Impl::room_for(std::size_t keys)
{
    if (size + keys <= MAX_TREE_SIZE) {
        return true;
    }
    refuse_growth();
    return false;
}

void Session::Impl::refuse_growth()
{
    fail(std::string(verb_name(command.verb)) + " would take the tree past " +
         std::to_string(MAX_TREE_SIZE) + " keys (it holds " + std::to_string(size) +
         "); nothing done");
}

void Session::Impl::insert(const std::vector<KeyRange>& ranges)
{
    if (!room_for(command.key_count)) {
        return;
    }
    ops.clear();
    watch(tracing());
    for (const KeyRange& range : ranges) {
        const Op op{Op::Kind::insert, range.first, range.last};
        apply(op);
        ops.push_back(op);
    }
    changed(command.key_count);
}

void Session::Impl::remove(const std::vector<KeyRange>& ranges)
{
    ops.clear();
    const std::size_t before = size;
    touched = false;
    watch(tracing());
    for (const KeyRange& range : ranges) {
        // Built once for both uses: built twice in place, it was written
        // in parts and read back whole, which stalled every removal.
        const Op op{Op::Kind::remove, range.first, range.last};
        apply(op);
        ops.push_back(op);
    }
    if (size != before || touched) {
        changed(command.key_count);
    }
}

void Session::Impl::insert_random()
{
    if (!room_for(command.count)) {
        return;
    }
    const std::uint64_t seed = command.has_seed ? command.seed : fresh_seed();
    if (!command.has_seed) {
        result->kept_line = "random " + std::to_string(command.count) + " " + std::to_string(seed);
    }
    result->output += "random " + std::to_string(command.count) + " " + std::to_string(seed) +
                      ": keys from 0 to " +
                      std::to_string(std::max<std::uint64_t>(100, 10ULL * command.count) - 1) +
                      "\n";
    ops.assign(
        {Op::seed_of(seed), {Op::Kind::random, static_cast<std::int32_t>(command.count), 0}});
    watch(tracing());
    apply(ops[0]);
    apply(ops[1]);
    changed(command.count);
}

// Runs one change on the tree, key by key; the same code runs a command the
// first time and again when undo rebuilds a tree.
void Session::Impl::apply(const Op& op)
{
    traced.index = 0;
    switch (op.kind) {
    case Op::Kind::insert:
    case Op::Kind::remove: {
        const int step = op.first <= op.last ? 1 : -1;
        for (std::int64_t key = op.first;; key += step) {
            if (op.kind == Op::Kind::insert) {
                insert_key(static_cast<std::int32_t>(key));
            } else {
                remove_key(static_cast<std::int32_t>(key));
            }
            if (key == op.last) {
                break;
            }
        }
        break;
    }
    case Op::Kind::seed:
        seed = op.seed();
        break;
    case Op::Kind::random: {
        KeyStream keys(seed, static_cast<std::uint32_t>(op.first));
        for (std::int32_t i = 0; i < op.first; ++i) {
            insert_key(keys.next());
        }
        break;
    }
    case Op::Kind::clear:
        new_tree(std::make_unique<RB>());
        break;
    }
}

void Session::Impl::insert_key(std::int32_t key)
{
    const bool watching = tracing() && !replaying;
    if (watching) {
        traced.inserting = true;
        traced.key = key;
        add_heading_within_limit();
    }
    tree->ins(tree->get_root(), new Node(key));
    ++size;
    ++traced.index;
}

// Removing a key that is there always changes the tree; an absent key
// leaves the links alone, but the passes along its search path may still
// recolour and rotate, and the tree says whether they did.
void Session::Impl::remove_key(std::int32_t key)
{
    traced.inserting = false;
    traced.key = key;
    if (tracing() && !replaying) {
        add_heading_within_limit();
    }
    const Removal done = tree->del(tree->get_root(), key, replaying ? discard : out);
    ++traced.index;
    if (done.removed) {
        --size;
    }
    touched = touched || done.changed;
}

// A command of many keys would trace millions of steps: the trace stops
// at MAX_TRACED_STEPS, saying so once, and the command goes on.
bool Session::Impl::within_trace_limit()
{
    if (result->steps.size() < MAX_TRACED_STEPS) {
        return true;
    }
    if (result->steps.size() == MAX_TRACED_STEPS) {
        TraceStep note;
        note.text = "the trace stops here, after " + std::to_string(MAX_TRACED_STEPS) +
                    " lines; the command goes on";
        if (steps) {
            result->output += note.text + "\n";
        }
        result->steps.push_back(std::move(note));
    }
    return false;
}

void Session::Impl::add_heading_within_limit()
{
    if (within_trace_limit()) {
        add_heading(*result, steps, traced);
    }
}

void Session::Impl::set_observing(bool on)
{
    observing = on;
    if (on) {
        tree->set_observer([this](const Step& step) { observe(step); });
    } else {
        tree->set_observer({});
    }
}

void Session::Impl::observe(const Step& step)
{
    const bool with_tree = options.step_tree_limit > 0 && size <= options.step_tree_limit;
    if (within_trace_limit()) {
        add_step(*result, steps, step, *tree, traced, with_tree);
    }
}

void Session::Impl::changed(std::size_t work)
{
    result->changed = true;
    if (history.record(ops, std::max<std::size_t>(work, 1), size)) {
        history.add_checkpoint(take_snapshot(*tree, size));
    }
    auto_picture();
}

void Session::Impl::draw_after_change()
{
    if (size == 0) {
        result->output += "the tree is empty\n";
    } else if (size > AUTO_PICTURE_LIMIT) {
        const Survey found = survey(tree->get_root());
        result->output += std::to_string(found.nodes) + " keys, height " +
                          std::to_string(found.height) + " (print draws the tree)\n";
    } else {
        print();
    }
}

void Session::Impl::print()
{
    if (size > AUTO_PICTURE_LIMIT) {
        const Survey found = survey(tree->get_root());
        if (found.picture_bytes > MAX_PICTURE_BYTES) {
            fail("print: the picture would take more than 64 MiB (the tree is " +
                 std::to_string(found.height) + " levels deep); nothing drawn");
            return;
        }
    }
    if (!options.color) {
        tree->display(out, tree->get_root(), nullptr, false);
        return;
    }
    std::ostringstream picture;
    tree->display(picture, tree->get_root(), nullptr, false);
    result->output += colored(picture.str());
}

// The node removal's search would reach: the first holding the key on the
// way down from the root.
void Session::Impl::report(std::int32_t key)
{
    const Node* node = find_key(tree->get_root(), key);
    if (node == nullptr) {
        result->output += "no node holds " + std::to_string(key) + "\n";
    } else {
        node->print(out);
    }
}

// Goes back to the last tree that differs from the one now: a command that
// changed nothing (clearing an empty tree) is taken back along the way.
void Session::Impl::undo()
{
    const Snapshot now = take_snapshot(*tree, size);
    bool differs = false;
    while (!differs && history.undo_depth() > 0) {
        rebuild_before_last();
        const Snapshot then = take_snapshot(*tree, size);
        differs = then.keys != now.keys || then.flags != now.flags;
    }
    if (!differs) {
        result->output += "nothing to undo\n";
        return;
    }
    result->changed = true;
    result->output += "undone; " + std::to_string(history.undo_depth()) + " more can be undone\n";
    auto_picture();
}

// Rebuilds the tree as it was before the last recorded command, from the
// nearest copy before it, and forgets the command.
void Session::Impl::rebuild_before_last()
{
    History::Rebuild rebuild = history.undo();
    new_tree(restore(*rebuild.start));
    size = rebuild.start->keys.size();
    replaying = true;
    watch(false);
    for (std::size_t i = 0; i < rebuild.commands.size(); ++i) {
        for (const Op& op : rebuild.commands[i]) {
            apply(op);
        }
        if (history.replayed(rebuild.work[i], size)) {
            history.add_checkpoint_at(rebuild.first_state + i + 1, take_snapshot(*tree, size));
        }
    }
    replaying = false;
}

void Session::Impl::clear_tree()
{
    const std::size_t work = size;
    ops.assign(1, {Op::Kind::clear, 0, 0});
    apply(ops[0]);
    changed(work);
}

void Session::Impl::new_tree(std::unique_ptr<RB> replacement)
{
    tree = std::move(replacement);
    size = 0;
    observing = false;
}

Session::Session(Options options) : impl(std::make_unique<Impl>(options)) {}
Session::~Session() = default;

void Session::run(std::string_view line, Result& result, const RunOptions& how)
{
    impl->run(line, result, how);
}

Result Session::run(std::string_view line, const RunOptions& how)
{
    Result result;
    impl->run(line, result, how);
    return result;
}

const RB& Session::tree() const { return *impl->tree; }
std::size_t Session::size() const { return impl->size; }
bool Session::steps_on() const { return impl->steps; }
std::size_t Session::undo_depth() const { return impl->history.undo_depth(); }
TreeShape Session::shape() const { return shape_of(*impl->tree); }

Findings check_tree(const TreeShape& tree)
{
    struct Visit {
        std::int32_t place;
        std::size_t depth;
        std::size_t blacks; // black nodes from the root down to this one
    };
    const auto node = [&](std::int32_t place) {
        return tree.nodes[static_cast<std::size_t>(place)];
    };
    const auto count_path = [](BlackPath& path, bool fewer, const BlackPath& here) {
        if (path.at < 0 || fewer) {
            path = here;
        }
    };
    Findings found;
    std::vector<Visit> pending;
    if (tree.root >= 0) {
        found.root_red = node(tree.root).red;
        pending.push_back({tree.root, 0, found.root_red ? 0U : 1U});
    }
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        ++found.nodes;
        found.height = std::max(found.height, visit.depth);
        found.depth_sum += visit.depth;
        const ShapeNode& here = node(visit.place);
        for (const bool left : {true, false}) {
            const std::int32_t child = left ? here.left : here.right;
            if (child < 0) {
                const BlackPath path{visit.blacks, visit.place, left};
                count_path(found.fewest, visit.blacks < found.fewest.blacks, path);
                count_path(found.most, visit.blacks > found.most.blacks, path);
                continue;
            }
            if (here.red && node(child).red) {
                found.red_pairs.emplace_back(visit.place, child);
            }
            pending.push_back({child, visit.depth + 1, visit.blacks + (node(child).red ? 0 : 1)});
        }
    }
    return found;
}

std::string help_text()
{
    return "commands, one a line (# starts a comment):\n"
           "  insert K...     insert keys; K is a whole number or a range A..B\n"
           "  remove K...     remove keys, each the first met from the root\n"
           "  print           draw the whole tree sideways\n"
           "  report K        the node report of the node removal would reach for K\n"
           "  check           which red-black rules hold, with size and height\n"
           "  steps on|off    show every pass, case and rotation of insert and remove\n"
           "  random N [SEED] insert N keys drawn from 0 to max(99, 10N-1)\n"
           "  undo            take back the last command that changed the tree\n"
           "  clear           empty the tree\n"
           "  help            this text\n"
           "  quit            leave (so does the end of the input)\n"
           "keys run from -2147483648 to 2147483647; equal keys go to the right.\n"
           "limits: 1000000 keys a command, 2000000 in the tree; print draws at\n"
           "most 64 MiB; after a change the tree is drawn up to 100 keys, larger\n"
           "trees get one line with size and height (height counts edges, mean\n"
           "depth puts the root at 0). undo reaches back 1000 commands, or to the\n"
           "empty tree, while they changed at most 8000000 keys together; a\n"
           "command's step trace stops after 10000 lines.\n";
}

} // namespace rbshell
