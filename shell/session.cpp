#include "session.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <utility>

#include "Survey.h"
#include "command.h"
#include "history.h"
#include "removal_watch.h"
#include "rollback.h"

namespace rbshell {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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
    KeyStream(std::uint64_t seed, std::uint32_t count) : state(seed), span(span_for(count)) {}

    // Keys are drawn from 0 to span_for(count) - 1.
    static std::uint64_t span_for(std::uint32_t count)
    {
        return std::max<std::uint64_t>(100, std::uint64_t{10} * count);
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

// The most keys a tree can hold and still be drawn by print: every level
// full but the last, and every key one digit long, make the least picture.
std::size_t most_drawable_keys()
{
    std::size_t keys = 0;
    std::size_t bytes = 0;
    for (std::size_t depth = 0, level_keys = 1;; ++depth, level_keys *= 2) {
        const std::size_t line = picture_line_bytes(depth, 1);
        const std::size_t fit = (MAX_PICTURE_BYTES - bytes) / line;
        if (fit < level_keys) {
            return keys + fit;
        }
        keys += level_keys;
        bytes += level_keys * line;
    }
}

// The most keys a path (one key a level) can hold and still be drawn by
// print, every key one digit long.
std::size_t tallest_drawable_path()
{
    std::size_t bytes = 0;
    std::size_t depth = 0;
    while (bytes + picture_line_bytes(depth, 1) <= MAX_PICTURE_BYTES) {
        bytes += picture_line_bytes(depth, 1);
        ++depth;
    }
    return depth;
}

// What stands for the picture of a tree too large to draw after every
// change. It says what print will do without looking at the tree, so that
// a change costs no more than its own keys.
std::string summary_line(std::size_t keys)
{
    const std::string count = std::to_string(keys) + " keys";
    const std::string most = in_mebibytes(MAX_PICTURE_BYTES);
    if (keys > most_drawable_keys()) {
        return count + ": too many for print, as any tree this size makes a picture over " + most +
               "; check and report K work at any size\n";
    }
    return count + ": print draws them while the picture fits in " + most +
           ", about 4 bytes a key for each level of depth\n";
}

} // namespace

class Session::Impl {
public:
    explicit Impl(Options options) : options(options), tree(std::make_unique<RB>()) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void run(std::string_view text, Result& result, const RunOptions& how);

    Options options;
    std::unique_ptr<RB> tree;
    std::size_t size = 0;
    bool steps = false;
    History history;

private:
    bool tracing() const { return !replaying && (steps || how.record_steps); }
    void fail(std::string message);
    void execute();
    bool room_for(std::size_t keys);
    void insert();
    void remove();
    void insert_random();
    void clear_tree();
    void undo();
    void print();
    void report(std::int32_t key);

    void listen();
    bool stop_asked();
    void put_back();
    void say_stopped(std::size_t keys_done);
    void start_command();
    void apply(const Op& op);
    void begin_key(bool inserting, std::int32_t key);
    void insert_key(std::int32_t key);
    void remove_key(std::int32_t key);
    void new_tree();
    void finish_command(bool differs, bool drawn);
    Snapshot copy_tree();
    void rebuild(History::Rebuild& plan);
    void draw_after_change();
    void caption();

    void observe(const Step& step);
    bool within_trace_limit();
    void add_trace(TraceStep step, bool shown = true);

    Command command;
    std::string error;
    Result* result = nullptr;
    RunOptions how;                // of the line being run
    std::string_view line;         // the line being run
    StringSink sink;               // appends to the result's output
    std::ostream out{&sink};       // what the library writes for the line
    std::ostream discard{nullptr}; // the library's text while undo rebuilds a tree
    Rollback rollback;             // the tree before the line, should it be stopped
    Clock::time_point started;     // when the command's own keys began
    bool replaying = false;        // undo is running commands again
    bool listening = false;        // the line may be stopped now (RunOptions::stop)
    bool stopping = false;         // the line is being stopped

    std::vector<Op> ops;        // what the command did, for the history
    std::uint64_t seed = 0;     // of the random op that follows
    TracedKey traced;           // the key being inserted or removed, for the observer
    std::size_t keys_begun = 0; // keys of the command begun so far
    bool removed = false;       // a removal of the command unlinked a node
    bool touched = false;       // a removal of the command changed a link or a colour
    std::size_t absent = 0;     // keys of the command that were not in the tree
    RemovalWatch watch;         // what the removals of absent keys may have changed
    bool watching = false;      // the command's removals of absent keys are watched
};

void Session::Impl::run(std::string_view text, Result& line_result, const RunOptions& line_how)
{
    line_result.clear();
    result = &line_result;
    sink.target(&line_result.output);
    how = line_how;
    line = text;
    listening = false;
    stopping = false;
    line_result.kept_line.assign(line);
    if (line.size() > MAX_LINE_BYTES) {
        fail("the line is longer than " + in_mebibytes(MAX_LINE_BYTES) + "; nothing done");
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
        insert();
        break;
    case Verb::remove:
        remove();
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
        result->output += steps ? "steps on: insert and remove show every pass, case and rotation\n"
                                : "steps off: insert and remove show no steps\n";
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

bool Session::Impl::room_for(std::size_t keys)
{
    if (size + keys <= MAX_TREE_SIZE) {
        return true;
    }
    fail(std::string(verb_name(command.verb)) + " would take the tree past " +
         std::to_string(MAX_TREE_SIZE) + " keys (it holds " + std::to_string(size) +
         "); nothing done");
    return false;
}

void Session::Impl::insert()
{
    if (!room_for(command.key_count)) {
        return;
    }
    listen();
    start_command();
    for (const KeyRange& range : command.keys) {
        ops.push_back({Op::Kind::insert, range.first, range.last});
        apply(ops.back());
        if (stopping) {
            put_back();
            return;
        }
    }
    finish_command(true, true);
}

// A removal that unlinks a node changes the tree. One of an absent key may
// change it too, through its passes, and in a command of several keys the
// passes of later keys may put it back: what they may have changed is
// noted before each, and looked at once the command is done (see
// removal_watch.h). Once a node has gone that is needed no more.
void Session::Impl::remove()
{
    listen();
    start_command();
    removed = false;
    touched = false;
    absent = 0;
    watch.clear();
    watching = command.key_count > 1;
    for (const KeyRange& range : command.keys) {
        ops.push_back({Op::Kind::remove, range.first, range.last});
        apply(ops.back());
        if (stopping) {
            watching = false;
            put_back();
            return;
        }
    }
    const bool put_back = watching && !removed && watch.unchanged();
    watching = false;
    if (absent > MAX_ABSENT_LINES) {
        result->output += "(and " + with_thousands(absent - MAX_ABSENT_LINES) + " more key" +
                          (absent - MAX_ABSENT_LINES == 1 ? " was" : "s were") +
                          " not in the tree)\n";
    }
    finish_command(removed || (touched && !put_back), removed || touched);
}

void Session::Impl::insert_random()
{
    if (!room_for(command.count)) {
        return;
    }
    const std::uint64_t seed_used = command.has_seed ? command.seed : fresh_seed();
    const std::string named =
        "random " + std::to_string(command.count) + " " + std::to_string(seed_used);
    if (!command.has_seed) {
        result->kept_line = named;
    }
    result->output +=
        named + ": keys from 0 to " + std::to_string(KeyStream::span_for(command.count) - 1) + "\n";
    listen();
    start_command();
    ops.push_back(Op::seed_of(seed_used));
    ops.push_back({Op::Kind::random, static_cast<std::int32_t>(command.count), 0});
    for (const Op& op : ops) {
        apply(op);
    }
    if (stopping) {
        put_back();
        return;
    }
    finish_command(true, true);
}

// Clearing an empty tree changes nothing, but it is drawn all the same.
void Session::Impl::clear_tree()
{
    const std::size_t cleared = size;
    start_command();
    ops.push_back({Op::Kind::clear, static_cast<std::int32_t>(cleared), 0});
    apply(ops.back());
    finish_command(cleared > 0, true);
}

// The observer is set on the tree only while the steps are traced, so that
// the tree does no reporting work otherwise; the keys of the command are
// numbered from 0.
void Session::Impl::start_command()
{
    ops.clear();
    keys_begun = 0;
    started = Clock::now();
    if (tracing()) {
        tree->set_observer([this](const Step& step) { observe(step); });
    } else {
        tree->set_observer({});
    }
}

// Runs one change on the tree, key by key; the same code runs a command the
// first time and again when undo rebuilds a tree.
void Session::Impl::apply(const Op& op)
{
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
            if (stop_asked() || key == op.last) {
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
            if (stop_asked()) {
                break;
            }
        }
        break;
    }
    case Op::Kind::clear:
        result->cost.keys += size;
        new_tree();
        break;
    }
}

// Before each key of a command: the heading of its steps, when they are
// traced.
void Session::Impl::begin_key(bool inserting, std::int32_t key)
{
    if (tracing() && within_trace_limit()) {
        traced = {inserting, key, keys_begun};
        // Where the lines are shown as typed, the line names a command's
        // only key, and the heading would say it again.
        add_trace(heading(traced), !options.echoed || command.key_count > 1);
    }
    ++keys_begun;
}

void Session::Impl::insert_key(std::int32_t key)
{
    begin_key(true, key);
    tree->ins(tree->get_root(), new Node(key));
    ++size;
    ++result->cost.keys;
}

void Session::Impl::remove_key(std::int32_t key)
{
    begin_key(false, key);
    if (watching && !removed && find_key(tree->get_root(), key) == nullptr) {
        watch.note(*tree, key);
    }
    // The library's line for an absent key, up to MAX_ABSENT_LINES of them.
    const bool said = !replaying && absent < MAX_ABSENT_LINES;
    const Removal done = tree->del(tree->get_root(), key, said ? out : discard);
    ++result->cost.keys;
    if (done.removed) {
        --size;
    } else {
        ++absent;
    }
    removed = removed || done.removed;
    touched = touched || done.changed;
}

void Session::Impl::new_tree()
{
    tree = std::make_unique<RB>();
    size = 0;
}

// A command has run. If the tree is not what it was, undo can take it back;
// if it did anything, the tree is drawn.
void Session::Impl::finish_command(bool differs, bool drawn)
{
    listening = false;
    if (differs) {
        result->changed = true;
        if (how.stop != nullptr) {
            rollback.add(ops, seconds_since(started));
        } else {
            rollback.forget();
        }
        history.record(ops);
        if (history.copy_due(size)) {
            history.keep_copy(copy_tree());
        }
    }
    if (drawn && !options.quiet) {
        draw_after_change();
    }
}

Snapshot Session::Impl::copy_tree()
{
    result->cost.copied += size;
    return take_snapshot(*tree, size);
}

// Before a command that may be stopped: a copy of the tree, when one is
// due (see rollback.h).
void Session::Impl::listen()
{
    if (how.stop == nullptr) {
        return;
    }
    if (rollback.copy_due()) {
        const Clock::time_point begun = Clock::now();
        Snapshot copy = take_snapshot(*tree, size);
        rollback.keep(std::move(copy), seconds_since(begun));
    }
    listening = true;
}

// Whether the line is being stopped. It is looked at after every key while
// the line may be stopped: while a command's own keys run, and while undo
// runs commands again.
bool Session::Impl::stop_asked()
{
    if (!listening) {
        return false; // the keys must run to the end: the tree is being put back
    }
    if (*how.stop != 0) {
        stopping = true;
    }
    return stopping;
}

// A command was stopped half-way: the tree as it was before it, from the
// last copy and the changes since, which run to the end.
void Session::Impl::put_back()
{
    listening = false;
    const std::size_t done = keys_begun; // running the changes again counts on
    tree = restore(rollback.copy());
    size = rollback.copy().keys.size();
    replaying = true;
    for (const Op& op : rollback.changes()) {
        apply(op);
    }
    replaying = false;
    say_stopped(done);
}

// What a stopped line shows: one line, and no steps.
void Session::Impl::say_stopped(std::size_t keys_done)
{
    std::string done;
    if (command.verb != Verb::undo) {
        done = " after " + with_thousands(keys_done) + " of its " +
               with_thousands(command.key_count) + " keys";
    }
    result->output = "interrupted: " + std::string(verb_name(command.verb)) + " stopped" + done +
                     "; the tree is as it was before it\n";
    result->steps.clear();
    result->changed = false;
    result->stopped = true;
}

// Every command kept in the history changed the tree, so the tree before
// the last one differs from the tree now: one step back is always a change.
// The tree now is kept until the rebuild is done, should it be stopped.
void Session::Impl::undo()
{
    if (history.undo_depth() == 0) {
        result->output += "nothing to undo\n";
        return;
    }
    std::unique_ptr<RB> before = std::move(tree);
    const std::size_t before_size = size;
    History::Rebuild plan = history.plan_undo();
    listening = how.stop != nullptr;
    rebuild(plan);
    listening = false;
    if (stopping) {
        tree = std::move(before);
        size = before_size;
        say_stopped(0);
        return;
    }
    before.reset();
    history.finish_undo(std::move(plan));
    rollback.forget();
    result->changed = true;
    result->output += "undone; " + std::to_string(history.undo_depth()) + " more can be undone\n";
    if (!options.quiet) {
        draw_after_change();
    }
}

// Rebuilds the tree the plan leads to, from the copy it starts from, by
// running the commands since again; copies are kept on the way.
void Session::Impl::rebuild(History::Rebuild& plan)
{
    tree = restore(*plan.start);
    size = plan.start->keys.size();
    result->cost.copied += size;
    replaying = true;
    for (std::size_t made = plan.from + 1; made <= plan.to && !stopping; ++made) {
        history.ops_of(made, ops);
        for (const Op& op : ops) {
            apply(op);
        }
        if (!stopping && history.replay_copy_due(plan, made, size)) {
            History::keep_copy_at(plan, made, copy_tree());
        }
    }
    replaying = false;
}

// After a change: the picture, or the line that stands for it.
void Session::Impl::draw_after_change()
{
    if (size > AUTO_PICTURE_LIMIT) {
        caption();
        result->output += summary_line(size);
    } else {
        print();
    }
}

// An empty tree's picture has no lines: unless quiet, the shell says so.
void Session::Impl::print()
{
    if (size == 0) {
        if (!options.quiet) {
            caption();
            result->output += "the tree is empty\n";
        }
        return;
    }
    const Survey found = survey(tree->get_root());
    if (found.picture_bytes > MAX_PICTURE_BYTES) {
        fail("print: the picture would take " + with_thousands(found.picture_bytes) +
             " bytes, over the " + in_mebibytes(MAX_PICTURE_BYTES) + " print draws (" +
             std::to_string(found.nodes) + " keys, height " + std::to_string(found.height) +
             "); nothing drawn: check and report K work at any size");
        return;
    }
    caption();
    if (!options.color) {
        tree->display(out, tree->get_root(), nullptr, false);
        return;
    }
    std::ostringstream picture;
    tree->display(picture, tree->get_root(), nullptr, false);
    result->output += colored(picture.str());
}

// Heads a picture, or what stands for it, with the line that drew it.
void Session::Impl::caption()
{
    if (options.captions && how.line_number != 0) {
        result->output +=
            "line " + std::to_string(how.line_number) + ", " + shown_line(line) + ":\n";
    }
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

void Session::Impl::observe(const Step& step)
{
    if (within_trace_limit()) {
        const bool with_tree = options.step_tree_limit > 0 && size <= options.step_tree_limit;
        add_trace(traced_step(step, *tree, traced, with_tree));
    }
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
        add_trace(std::move(note));
    }
    return false;
}

void Session::Impl::add_trace(TraceStep step, bool shown)
{
    if (steps && shown) {
        result->output += trace_line(step);
    }
    result->steps.push_back(std::move(step));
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

std::string help_text()
{
    const auto number = [](std::size_t value) { return std::to_string(value); };
    return std::string("commands, one a line (# starts a comment):\n"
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
                       "  quit            leave (so does the end of the input)\n") +
           "keys run from " + std::to_string(std::numeric_limits<std::int32_t>::min()) + " to " +
           std::to_string(std::numeric_limits<std::int32_t>::max()) +
           "; equal keys go to the right.\n"
           "limits: " +
           number(MAX_KEYS_PER_COMMAND) + " keys a command, " + number(MAX_TREE_SIZE) +
           " in the tree. print draws at\nmost " + in_mebibytes(MAX_PICTURE_BYTES) +
           ", a line a key and 4 bytes a line for each level of depth:\nat most " +
           with_thousands(most_drawable_keys()) + " keys at the least depth, or a path of " +
           with_thousands(tallest_drawable_path()) +
           " keys; check\nand report K work at any size. After a change the tree is drawn\nup to " +
           number(AUTO_PICTURE_LIMIT) +
           " keys, larger trees get a line. Height counts edges, mean\n"
           "depth puts the root at 0. undo reaches back " +
           number(UNDO_COMMANDS) + " commands, or to the\nempty tree, while they changed at most " +
           number(UNDO_KEYS) + " keys together; a command's\nstep trace stops after " +
           number(MAX_TRACED_STEPS) + " lines.\n";
}

} // namespace rbshell
