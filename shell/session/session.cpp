#include "session/session.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <streambuf>
#include <utility>

#include "Survey.h"
#include "commands/command.h"
#include "show/departure.h"
#include "session/history.h"
#include "session/missed.h"
#include "learn/quiz_driver.h"
#include "session/removal_watch.h"
#include "session/rollback.h"
#include "learn/rule_watch.h"
#include "show/shown_trees.h"
#include "show/step_record.h"
#include "session/trees.h"
#include "learn/try_driver.h"

namespace rbshell {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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

std::size_t index_of(TreeKind tree) { return tree == TreeKind::variant ? 0 : 1; }

// The choice of one tree alone.
Shown alone(TreeKind tree) { return tree == TreeKind::variant ? Shown::variant : Shown::textbook; }

// Whether a node of the tree under `root` holds any of the keys.
bool holds_any(const Node* root, const std::vector<KeyRange>& keys)
{
    for (const KeyRange& range : keys) {
        const int step = range.first <= range.last ? 1 : -1;
        for (std::int64_t key = range.first;; key += step) {
            if (find_key(root, static_cast<std::int32_t>(key)) != nullptr) {
                return true;
            }
            if (key == range.last) {
                break;
            }
        }
    }
    return false;
}

// What the session keeps of each tree besides the tree itself. A tree not
// chosen runs no command as it comes: the command waits in `missed` until
// the tree is chosen again, read, or has too many waiting.
struct Lane {
    std::size_t size = 0; // the keys the tree holds
    History history;      // the commands it has run, for undo
    Missed missed;        // the commands it has yet to run, oldest first
    Rollback rollback;    // the tree before the line, should the line be stopped
};

} // namespace

class Session::Impl {
public:
    explicit Impl(Options options) : options(options) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void run(std::string_view text, Result& result, const RunOptions& how);
    // The keys the trees hold, as the tree chosen holds them.
    std::size_t size() const { return lane(chosen()).size; }
    std::size_t undo_depth() const;
    // Runs the commands the tree missed, quietly and to the end.
    void bring_up_to_date(TreeKind tree);
    void abandon(Result& result, Abandon why);
    Waiting waiting() const;

    Options options;
    Trees trees;
    bool steps = false;
    bool predicting = false; // predict on
    Shown shown = Shown::variant;
    QuizDriver quizzes; // of the last command, while it asks
    TryDriver attempt;  // the try going on, if any

private:
    // A tree chosen, which has run every command.
    TreeKind chosen() const
    {
        return shown == Shown::textbook ? TreeKind::textbook : TreeKind::variant;
    }
    Lane& lane(TreeKind tree) { return lanes.at(index_of(tree)); }
    const Lane& lane(TreeKind tree) const { return lanes.at(index_of(tree)); }
    Cost& spend(TreeKind tree) { return spent.at(index_of(tree)); }
    bool tracing() const { return !replaying && (steps || how.record_steps); }
    bool traced(TreeKind tree) const { return tracing() && shows(shown, tree); }
    void fail(std::string message);
    void execute();
    bool room_for(std::size_t keys);
    void insert();
    void remove();
    void insert_random();
    void clear_tree();
    void choose_tree();
    void undo();
    bool rebuild_for_undo(Trees& before, std::array<History::Rebuild, 2>& plans);
    void print();
    bool picture_fits(TreeKind tree);

    Shown runs_on() const;
    Shown removal_runs() const;
    bool ready(Shown runs, std::size_t changes);
    void catch_up(TreeKind tree);
    void run_missed(TreeKind tree);
    void say_choice_stopped(TreeKind tree);

    void listen();
    void keep_rollback_copy(TreeKind tree);
    bool stop_asked();
    void put_back();
    void put_back(TreeKind tree);
    void say_stopped(std::size_t keys_done);
    void start_command();
    void set_observers();
    void apply(const Op& op);
    void begin_key(bool inserting, std::int32_t key);
    void open_steps(TreeKind tree);
    void insert_key(std::int32_t key);
    void remove_key(std::int32_t key);
    void end_key();
    void finish_command(bool differs, bool drawn);
    // `learners`: the tree is the learner's, kept with done keep.
    void keep_command(TreeKind tree, const std::vector<Op>& done, Clock::time_point begun,
                      bool learners = false);
    TreeCopy copy_tree(TreeKind tree);
    void rebuild(TreeKind tree, History::Rebuild& plan);
    void draw_after_change();
    void caption();

    void change_keys(void (Impl::*change)());
    void note_unquizzed();
    bool logging(TreeKind tree) const;
    void start_try();
    void take_move();
    void finish_try();
    std::optional<TreeKind> put_learners_tree();
    TryDriver::Showing showing() const;
    std::string caption_text() const;

    void observe(TreeKind tree, const Step& step);
    bool within_trace_limit();
    void add_trace(TraceStep step, bool shown = true);

    std::array<Lane, 2> lanes; // the variant's, then the textbook tree's
    std::array<Cost, 2> spent; // the line's work on each tree

    Command command;
    std::string error;
    Result* result = nullptr;
    RunOptions how;                // of the line being run
    std::string_view line;         // the line being run
    StringSink sink;               // appends to the result's output
    std::ostream out{&sink};       // what the library writes for the line
    std::ostream discard{nullptr}; // the library's text for a tree not shown, or run again
    Clock::time_point started;     // when the command's own keys began
    bool replaying = false;        // commands run again, or late, on a tree
    bool listening = false;        // the line may be stopped now (RunOptions::stop)
    bool stopping = false;         // the line is being stopped
    // The trees the keys go to now: those a command runs on, or the one
    // catching up or being rebuilt.
    Shown running = Shown::variant;

    std::vector<Op> ops;        // what the command did, for the history
    std::vector<Op> rerun;      // a command a tree runs again, or late
    std::uint64_t seed = 0;     // of the random op that follows
    TracedKey key_now;          // the key being inserted or removed, for the observers
    std::size_t keys_begun = 0; // keys of the command begun so far
    bool removed = false;       // a removal of the command unlinked a node
    bool touched = false;       // a removal of the command changed a link or a colour
    std::size_t absent = 0;     // keys of the command that were not in the tree
    RemovalWatch watch;         // what the removals of absent keys may have changed
    bool watching = false;      // the command's removals of absent keys are watched

    std::array<RuleWatch, 2> rules;                 // over each traced tree's steps
    std::array<std::vector<StepRecord>, 2> records; // of the key being compared
    bool comparing = false;                         // each key's steps on the two trees

    bool quizzing = false;       // the command's steps are logged for a quiz
    bool trace_hidden = false;   // the trace stays out of the output: the quiz, or the verdict
                                 // of a try, shows the steps
    TryDriver::Outcome learners; // done keep: the learner's tree, put in as the command ends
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
    spent = {};
    line_result.kept_line.assign(line);
    if (line.size() > MAX_LINE_BYTES) {
        fail("the line is longer than " + in_mebibytes(MAX_LINE_BYTES) + "; nothing done");
        return;
    }
    if (quizzes.asking()) {
        const LineReply reply = quizzes.answer(line);
        if (!reply.error.empty()) {
            fail(reply.error);
        }
        result->output += reply.output;
        result->quit = reply.quit;
        return;
    }
    if (attempt.trying()) {
        take_move();
        return;
    }
    if (!read_command(line, command, error)) {
        fail(error);
        return;
    }
    execute();
    line_result.cost = {std::max(spent[0].keys, spent[1].keys),
                        std::max(spent[0].copied, spent[1].copied)};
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
        change_keys(&Impl::insert);
        break;
    case Verb::remove:
        change_keys(&Impl::remove);
        break;
    case Verb::random:
        insert_random();
        note_unquizzed();
        break;
    case Verb::print:
        print();
        break;
    case Verb::report:
        write_reports(out, trees, shown, command.keys.front().first);
        break;
    case Verb::check:
        result->output += check_text(trees, shown);
        break;
    case Verb::steps:
        steps = command.steps_on;
        result->output += steps ? "steps on: insert and remove show every pass, case and rotation\n"
                                : "steps off: insert and remove show no steps\n";
        break;
    case Verb::predict:
        predicting = command.predict_on;
        result->output += predicting ? "predict on: an insert or remove of one key asks before "
                                       "each step what comes next\n"
                                     : "predict off: insert and remove ask nothing\n";
        break;
    case Verb::attempt:
        start_try();
        break;
    case Verb::tree:
        choose_tree();
        break;
    case Verb::undo:
        undo();
        break;
    case Verb::clear:
        clear_tree();
        break;
    case Verb::help:
        result->output += help_text(command.topic);
        break;
    case Verb::quit:
        result->quit = true;
        break;
    }
}

bool Session::Impl::room_for(std::size_t keys)
{
    if (size() + keys <= MAX_TREE_SIZE) {
        return true;
    }
    fail(std::string(verb_name(command.verb)) + " would take the tree past " +
         std::to_string(MAX_TREE_SIZE) + " keys (it holds " + std::to_string(size()) +
         "); nothing done");
    return false;
}

void Session::Impl::insert()
{
    if (!room_for(command.key_count) || !ready(runs_on(), command.keys.size())) {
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
    if (!ready(removal_runs(), command.keys.size())) {
        return;
    }
    listen();
    start_command();
    removed = false;
    touched = false;
    absent = 0;
    watch.clear();
    watching = command.key_count > 1 && shows(running, TreeKind::variant);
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
    if (!ready(runs_on(), 2)) {
        return;
    }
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
    if (!ready(runs_on(), 1)) {
        return;
    }
    const std::size_t cleared = size();
    start_command();
    ops.push_back({Op::Kind::clear, static_cast<std::int32_t>(cleared), 0});
    apply(ops.back());
    finish_command(cleared > 0, true);
}

// The keys of the command are numbered from 0. With both trees shown, the
// steps of each key on the two trees are compared until they first differ.
// The rules are watched on each tree traced or quizzed, from what holds now.
void Session::Impl::start_command()
{
    ops.clear();
    keys_begun = 0;
    started = Clock::now();
    comparing = shown == Shown::both && !replaying;
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        records.at(index_of(tree)).clear();
        if (traced(tree) || logging(tree)) {
            rules.at(index_of(tree)).start(trees.root(tree));
        }
    }
    set_observers();
}

// An observer is set on a tree only while its steps are traced, compared
// or logged for a quiz, so that the tree does no reporting work otherwise.
// A command sets them on the trees it runs on; a tree catching up has its
// own taken off first, and a tree rebuilt or put back starts without one.
void Session::Impl::set_observers()
{
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        if (shows(running, tree)) {
            const bool observed = traced(tree) || comparing || logging(tree);
            trees.set_observer(tree, observed
                                         ? [this, tree](const Step& step) { observe(tree, step); }
                                         : std::function<void(const Step&)>());
        }
    }
}

// Runs one change on the trees being run, key by key; the same code runs a
// command the first time, late on a tree catching up, and again when undo
// or a stop rebuilds a tree.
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
        for (const TreeKind tree : shown_trees(running)) {
            spend(tree).keys += lane(tree).size;
            trees.empty(tree);
            lane(tree).size = 0;
        }
        break;
    }
}

void Session::Impl::begin_key(bool inserting, std::int32_t key)
{
    key_now = {inserting, key, keys_begun};
    ++keys_begun;
}

// Before a tree takes the key: the heading of its steps, when they are
// traced. With both trees shown it names the tree. Else, where the lines
// are shown as typed, the line names a command's only key, and the heading
// would say it again.
void Session::Impl::open_steps(TreeKind tree)
{
    if (logging(tree)) {
        quizzes.begin_key(tree, trees.root(tree), key_now);
    }
    if (traced(tree) && within_trace_limit()) {
        const bool named = shown == Shown::both;
        add_trace(heading(key_now, tree, named), named || !options.echoed || command.key_count > 1);
    }
}

void Session::Impl::insert_key(std::int32_t key)
{
    begin_key(true, key);
    for (const TreeKind tree : shown_trees(running)) {
        open_steps(tree);
        trees.insert(tree, key);
        ++lane(tree).size;
        ++spend(tree).keys;
    }
    end_key();
}

// Both trees hold the same keys, so a key is absent from both or neither.
// The tree chosen (the variant, when both are) writes the line for an
// absent key, up to MAX_ABSENT_LINES of them. Only the variant's removal of
// an absent key changes anything, and only it is watched for that.
void Session::Impl::remove_key(std::int32_t key)
{
    begin_key(false, key);
    if (watching && !removed && find_key(trees.variant->get_root(), key) == nullptr) {
        watch.note(*trees.variant, key);
    }
    const bool said = !replaying && absent < MAX_ABSENT_LINES;
    const TreeKind says = chosen();
    Removal done;
    for (const TreeKind tree : shown_trees(running)) {
        open_steps(tree);
        const Removal made = trees.remove(tree, key, said && tree == says ? out : discard);
        lane(tree).size -= made.removed ? 1 : 0;
        ++spend(tree).keys;
        done.removed = made.removed;
        done.changed = done.changed || made.changed;
    }
    absent += done.removed ? 0 : 1;
    removed = removed || done.removed;
    touched = touched || done.changed;
    end_key();
}

// Both trees have taken the key. Once its steps on the two differ, the
// comparing ends for the command; unless the trees differed already where
// the steps went apart, the result says where the trees now differ and why.
void Session::Impl::end_key()
{
    if (!comparing) {
        return;
    }
    Comparison compared = compare_steps(records[0], records[1]);
    records[0].clear();
    records[1].clear();
    if (!compared.steps_differ) {
        return;
    }
    comparing = false;
    set_observers();
    if (compared.departure != Departure::trees_differed) {
        compared.node =
            first_node_difference(trees.variant->get_root(), trees.textbook->get_root());
        result->difference = departure_line(compared);
    }
}

// A command has run. If the tree is not what it was, undo can take it back;
// if it did anything, the tree is drawn.
void Session::Impl::finish_command(bool differs, bool drawn)
{
    listening = false;
    comparing = false;
    if (!result->difference.empty()) {
        result->output += result->difference + "\n";
    }
    const std::optional<TreeKind> kept = put_learners_tree();
    if (differs) {
        result->changed = true;
        for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
            if (shows(running, tree)) {
                keep_command(tree, ops, started, kept == tree);
            } else {
                lane(tree).missed.push(ops);
            }
        }
    }
    if (drawn && !options.quiet) {
        draw_after_change();
    }
}

// A command that changed the trees has run on `tree`, from `begun` until
// now: undo can take it back, and a stop later puts the tree back with it.
void Session::Impl::keep_command(TreeKind tree, const std::vector<Op>& done,
                                 Clock::time_point begun, bool learners)
{
    Lane& kept = lane(tree);
    if (how.stop != nullptr && !learners) {
        kept.rollback.add(done, seconds_since(begun));
    } else {
        kept.rollback.forget();
    }
    kept.history.record(done);
    if (learners || kept.history.copy_due(kept.size)) {
        kept.history.keep_copy(copy_tree(tree));
    }
}

TreeCopy Session::Impl::copy_tree(TreeKind tree)
{
    spend(tree).copied += lane(tree).size;
    return trees.copy(tree, lane(tree).size);
}

// Before a command that may be stopped: a copy of each tree it runs on,
// when one is due (see rollback.h).
void Session::Impl::listen()
{
    if (how.stop == nullptr) {
        return;
    }
    for (const TreeKind tree : shown_trees(running)) {
        keep_rollback_copy(tree);
    }
    listening = true;
}

void Session::Impl::keep_rollback_copy(TreeKind tree)
{
    Lane& kept = lane(tree);
    if (kept.rollback.copy_due()) {
        const Clock::time_point begun = Clock::now();
        TreeCopy copy = trees.copy(tree, kept.size);
        kept.rollback.keep(std::move(copy), seconds_since(begun));
    }
}

// Whether the line is being stopped. It is looked at after every key while
// the line may be stopped: while a command's own keys run, while undo runs
// commands again, and while a tree catches up.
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

// A command was stopped half-way: the trees it ran on as they were before
// it.
void Session::Impl::put_back()
{
    listening = false;
    const std::size_t done = keys_begun; // running the changes again counts on
    comparing = false;
    for (const TreeKind tree : shown_trees(running)) {
        put_back(tree);
    }
    say_stopped(done);
}

// One tree as it was before the line, or before the command it was
// catching up with: its last copy, and the changes since, which run to the
// end.
void Session::Impl::put_back(TreeKind tree)
{
    const Shown runs = running;
    const Rollback& kept = lane(tree).rollback;
    trees.restore(tree, kept.copy());
    lane(tree).size = kept.copy().size();
    running = alone(tree);
    replaying = true;
    for (const Op& op : kept.changes()) {
        apply(op);
    }
    replaying = false;
    running = runs;
}

// What a stopped line shows: one line, and no steps.
void Session::Impl::say_stopped(std::size_t keys_done)
{
    std::string done;
    if (command.verb != Verb::undo && command.verb != Verb::clear) {
        done = " after " + with_thousands(keys_done) + " of its " +
               with_thousands(command.key_count) + " keys";
    }
    result->output = "interrupted: " + std::string(verb_name(command.verb)) + " stopped" + done +
                     "; the tree is as it was before it\n";
    result->steps.clear();
    result->difference.clear();
    result->changed = false;
    result->stopped = true;
}

// Every command kept in the histories changed the trees, so the trees
// before the last one differ from the trees now: one step back is always a
// change. A tree behind drops the last command it missed, and runs nothing;
// a tree up to date is rebuilt.
void Session::Impl::undo()
{
    if (undo_depth() == 0) {
        result->output += "nothing to undo\n";
        return;
    }
    Trees before;
    std::array<History::Rebuild, 2> plans;
    if (!rebuild_for_undo(before, plans)) {
        say_stopped(0);
        return;
    }
    before = Trees{};
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        Lane& back = lane(tree);
        if (back.missed.empty()) {
            back.history.finish_undo(std::move(plans.at(index_of(tree))));
            back.rollback.forget();
        } else {
            back.missed.drop_newest();
        }
    }
    result->changed = true;
    result->output += "undone; " + std::to_string(undo_depth()) + " more can be undone\n";
    if (!options.quiet) {
        draw_after_change();
    }
}

// Rebuilds each tree that has missed no command, as it was before the last
// one; the tree now is kept in `before` until every rebuild is done. If the
// line is stopped, every tree is put back from there, and the histories
// are as they were.
bool Session::Impl::rebuild_for_undo(Trees& before, std::array<History::Rebuild, 2>& plans)
{
    const std::array<std::size_t, 2> sizes{lanes[0].size, lanes[1].size};
    std::array<bool, 2> rebuilt{};
    listening = how.stop != nullptr;
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        const std::size_t i = index_of(tree);
        if (lane(tree).missed.empty() && !stopping) {
            trees.exchange(tree, before);
            rebuilt.at(i) = true;
            plans.at(i) = lane(tree).history.plan_undo();
            rebuild(tree, plans.at(i));
        }
    }
    listening = false;
    if (!stopping) {
        return true;
    }
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        if (rebuilt.at(index_of(tree))) {
            trees.exchange(tree, before);
            lane(tree).size = sizes.at(index_of(tree));
        }
    }
    return false;
}

// Rebuilds the tree the plan leads to, from the copy it starts from, by
// running the commands since again; copies are kept on the way.
void Session::Impl::rebuild(TreeKind tree, History::Rebuild& plan)
{
    Lane& built = lane(tree);
    trees.restore(tree, *plan.start);
    built.size = plan.start->size();
    spend(tree).copied += built.size;
    running = alone(tree);
    replaying = true;
    for (std::size_t made = plan.from + 1; made <= plan.to && !stopping; ++made) {
        built.history.ops_of(made, rerun);
        for (const Op& op : rerun) {
            apply(op);
        }
        if (!stopping && built.history.replay_copy_due(plan, made, built.size)) {
            History::keep_copy_at(plan, made, copy_tree(tree));
        }
    }
    replaying = false;
}

// After a change: the picture, or the line that stands for it.
void Session::Impl::draw_after_change()
{
    if (size() > AUTO_PICTURE_LIMIT) {
        caption();
        result->output += summary_line(size());
    } else {
        print();
    }
}

// An empty tree's picture has no lines: unless quiet, the shell says so.
void Session::Impl::print()
{
    if (size() == 0) {
        if (!options.quiet) {
            caption();
            result->output +=
                shown == Shown::both ? "both trees are empty\n" : "the tree is empty\n";
        }
        return;
    }
    for (const TreeKind tree : shown_trees(shown)) {
        if (!picture_fits(tree)) {
            return;
        }
    }
    caption();
    write_pictures(out, trees, shown, {options.color, how.width != 0 ? how.width : options.width});
}

// Whether print may draw the tree's picture; if not, says why.
bool Session::Impl::picture_fits(TreeKind tree)
{
    const Survey found = survey(trees.root(tree));
    if (found.picture_bytes <= MAX_PICTURE_BYTES) {
        return true;
    }
    const std::string whose = shown == Shown::variant ? std::string("the picture")
                              : tree == TreeKind::variant
                                  ? std::string("the variant's picture")
                                  : std::string("the textbook tree's picture");
    fail(picture_refusal(whose, found));
    return false;
}

// The trees now chosen first run the commands they missed, then the
// commands run on them and show them; the trees now shown are drawn. If
// the line is stopped, the choice stays as it was.
void Session::Impl::choose_tree()
{
    for (const TreeKind tree : shown_trees(command.shown)) {
        catch_up(tree);
        if (stopping) {
            say_choice_stopped(tree);
            return;
        }
    }
    shown = command.shown;
    switch (shown) {
    case Shown::variant:
        result->output += "tree variant: the commands show the variant, this library's tree; "
                          "the textbook tree takes them too, unseen\n";
        break;
    case Shown::textbook:
        result->output += "tree textbook: the commands show the textbook tree; the variant "
                          "takes them too, unseen\n";
        break;
    case Shown::both:
        result->output += "tree both: the commands show both trees, and where they first differ\n";
        break;
    }
    if (!options.quiet) {
        draw_after_change();
    }
}

// A command runs on the trees shown (Options::every_tree: on both).
Shown Session::Impl::runs_on() const { return options.every_tree ? Shown::both : shown; }

// Only the variant's passes can tell whether a removal that finds none of
// its keys changes anything, so when the textbook tree alone is run, such
// a removal runs on the variant too.
Shown Session::Impl::removal_runs() const
{
    const Shown runs = runs_on();
    if (runs != Shown::textbook || holds_any(trees.textbook->get_root(), command.keys)) {
        return runs;
    }
    return Shown::both;
}

// Before a command that changes the trees, run on `runs`: those trees run
// the commands they missed, and each other tree has room for the
// command's `changes`, or runs those it missed. The line may be stopped
// there, before the command's first key; what ran stays run.
bool Session::Impl::ready(Shown runs, std::size_t changes)
{
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        const Missed& waiting = lane(tree).missed;
        if (!waiting.empty() &&
            (shows(runs, tree) || waiting.ops() + changes > options.missed_limit)) {
            catch_up(tree);
        }
    }
    running = runs;
    if (stopping) {
        say_stopped(0);
        return false;
    }
    return true;
}

// Runs on `tree` the commands it missed, oldest first and quietly, each
// kept in its history as if it had run in its turn. A stop leaves the
// commands run so far run and the rest waiting.
void Session::Impl::catch_up(TreeKind tree)
{
    const Shown runs = running;
    running = alone(tree);
    trees.set_observer(tree, {});
    listening = how.stop != nullptr;
    while (!lane(tree).missed.empty() && !stopping) {
        run_missed(tree);
    }
    listening = false;
    running = runs;
}

// The oldest command `tree` missed runs on it. Stopped half-way, the tree
// is put back as it was before it, and the command waits still.
void Session::Impl::run_missed(TreeKind tree)
{
    Lane& behind = lane(tree);
    if (how.stop != nullptr) {
        keep_rollback_copy(tree);
    }
    const Clock::time_point begun = Clock::now();
    behind.missed.oldest(rerun);
    replaying = true;
    for (const Op& op : rerun) {
        apply(op);
        if (stopping) {
            break;
        }
    }
    replaying = false;
    if (stopping) {
        listening = false;
        put_back(tree);
        return;
    }
    keep_command(tree, rerun, begun);
    behind.missed.drop_oldest();
}

void Session::Impl::say_choice_stopped(TreeKind tree)
{
    const std::string whose =
        tree == TreeKind::variant ? std::string("the variant") : std::string("the textbook tree");
    result->output = "interrupted: tree stopped before " + whose +
                     " had run the commands given while it was not chosen; still tree " +
                     std::string(shown_name(shown)) +
                     ", and choosing it again goes on from there\n";
    result->stopped = true;
}

// A tree behind can take back each command it missed, then those in its
// history. Each history forgets its oldest commands by the same rule as the
// commands reach it, and every command reaches one of them as it comes, so
// the fewest either tree can take back is what one history of every
// command would allow.
std::size_t Session::Impl::undo_depth() const
{
    std::size_t depth = std::numeric_limits<std::size_t>::max();
    for (const Lane& each : lanes) {
        depth = std::min(depth, each.history.undo_depth() + each.missed.commands());
    }
    return depth;
}

// Outside any line: nothing may stop it, and nothing of a line's result is
// touched, as the catch-up is quiet.
void Session::Impl::bring_up_to_date(TreeKind tree)
{
    if (lane(tree).missed.empty()) {
        return;
    }
    how = {};
    stopping = false;
    catch_up(tree);
}

// With predict on, an insert or remove of one key is quizzed: the steps of
// each tree shown are logged as it runs, the trace stays out of the output
// (the quiz shows the steps), and what the command showed waits until the
// quiz is over. The command has run whole before the first question, so a
// quiz broken off leaves nothing half-changed, and undo takes the command
// back as any other.
void Session::Impl::change_keys(void (Impl::*change)())
{
    quizzing = predicting && command.key_count == 1;
    if (quizzing) {
        quizzes.begin(shown, !options.echoed, options.echoed);
    }
    trace_hidden = quizzing;
    (this->*change)();
    trace_hidden = false;
    if (quizzing && result->errors.empty() && !result->stopped) {
        result->output = quizzes.start(std::move(result->output)).output;
    }
    if (!quizzing) {
        note_unquizzed();
    }
    quizzing = false;
}

// With predict on, a command of more keys than one runs without questions,
// and says so first, lest the learner wait for them.
void Session::Impl::note_unquizzed()
{
    if (predicting && result->errors.empty() && !result->stopped) {
        result->output.insert(0, "predict asks about one key at a time: this command ran without "
                                 "questions\n");
    }
}

bool Session::Impl::logging(TreeKind tree) const
{
    return quizzing && !replaying && quizzes.logs(tree);
}

// try insert K, try remove K: the tree shown, copied for the learner to
// repair; the session's own trees stay as they are until done.
void Session::Impl::start_try()
{
    if (shown == Shown::both) {
        fail("try repairs one tree at a time: choose it first with tree variant or tree "
             "textbook");
        return;
    }
    if (command.inserting && !room_for(1)) {
        return;
    }
    const TreeKind tree = shown == Shown::variant ? TreeKind::variant : TreeKind::textbook;
    result->cost.copied += lane(tree).size;
    const LineReply reply = attempt.start(tree, trees.root(tree), lane(tree).size,
                                          command.inserting, command.keys.front().first, showing());
    if (!reply.error.empty()) {
        fail(reply.error);
        return;
    }
    result->output += reply.output;
}

void Session::Impl::take_move()
{
    const LineReply reply = attempt.take(line, showing());
    if (!reply.error.empty()) {
        fail(reply.error);
        return;
    }
    result->output += reply.output;
    result->quit = reply.quit;
    if (attempt.done()) {
        finish_try();
    }
}

// done: the try's command runs as an ordinary insert or remove on the
// trees as they were before the try, without its trace (the verdict has
// told the steps). With done keep, the learner's tree then takes the
// tried tree's place as the command ends (put_learners_tree).
void Session::Impl::finish_try()
{
    learners = attempt.finish();
    command.verb = learners.inserting ? Verb::insert : Verb::remove;
    command.keys.assign(1, KeyRange{learners.key, learners.key});
    command.key_count = 1;
    trace_hidden = true;
    if (learners.inserting) {
        insert();
    } else {
        remove();
    }
    trace_hidden = false;
    learners = {};
}

// done keep: no command makes the learner's tree, so undo must not make it
// again by running one; the caller keeps a copy of the trees as they now
// stand, and Ctrl-C's copy is taken afresh before the next line.
std::optional<TreeKind> Session::Impl::put_learners_tree()
{
    if (learners.variant != nullptr) {
        trees.variant = std::move(learners.variant);
        return TreeKind::variant;
    }
    if (learners.textbook != nullptr) {
        trees.textbook = std::move(learners.textbook);
        return TreeKind::textbook;
    }
    return std::nullopt;
}

TryDriver::Showing Session::Impl::showing() const
{
    return {
        options.quiet, {options.color, how.width != 0 ? how.width : options.width}, caption_text()};
}

void Session::Impl::abandon(Result& line_result, Abandon why)
{
    line_result.clear();
    line_result.output = quizzes.asking() ? quizzes.stop(why).output : attempt.give_up(why).output;
}

Waiting Session::Impl::waiting() const
{
    return quizzes.asking() ? quizzes.waiting() : attempt.waiting();
}

// Heads a picture, or what stands for it, with the line that drew it.
void Session::Impl::caption() { result->output += caption_text(); }

std::string Session::Impl::caption_text() const
{
    if (options.captions && how.line_number != 0) {
        return "line " + std::to_string(how.line_number) + ", " + shown_line(line) + ":\n";
    }
    return {};
}

// Each step of a traced tree is traced, with the rules it broke; the steps
// of each key are kept while the trees' steps are compared, and logged with
// the rules they broke for a quiz.
void Session::Impl::observe(TreeKind tree, const Step& step)
{
    const Node* root = trees.root(tree);
    const bool tracing = traced(tree) && within_trace_limit();
    const bool logged = logging(tree);
    std::vector<std::string> broken;
    if (tracing || logged) {
        for (RuleBreak& rule : rules.at(index_of(tree)).after(step, root)) {
            broken.push_back(std::move(rule.witness));
        }
    }
    if (logged) {
        quizzes.add(tree, step, root, broken);
    }
    if (comparing) {
        records.at(index_of(tree)).push_back(record_step(step, key_now));
    }
    if (tracing) {
        const bool with_tree =
            options.step_tree_limit > 0 && lane(tree).size <= options.step_tree_limit;
        TraceStep record = traced_step(step, tree, root, key_now, with_tree);
        record.broken = std::move(broken);
        add_trace(std::move(record));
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
    if (steps && shown && !trace_hidden) {
        result->output += trace_line(step);
    }
    result->steps.push_back(std::move(step));
}

Session::Session(Options options) : impl(std::make_unique<Impl>(options)) {}
Session::~Session() = default;

void Session::run(std::string_view line, Result& result, const RunOptions& how)
{
    impl->run(line, result, how);
    result.waiting = impl->waiting();
}

Result Session::run(std::string_view line, const RunOptions& how)
{
    Result result;
    run(line, result, how);
    return result;
}

void Session::abandon(Result& result, Abandon why)
{
    impl->abandon(result, why);
    result.waiting = impl->waiting();
}

// During a try, the tree tried is the learner's; a tree not chosen is
// brought up to date first.
const RB& Session::tree() const
{
    if (impl->attempt.trying() && impl->attempt.tree() == TreeKind::variant) {
        return impl->attempt.variant();
    }
    impl->bring_up_to_date(TreeKind::variant);
    return *impl->trees.variant;
}

const Textbook& Session::textbook() const
{
    if (impl->attempt.trying() && impl->attempt.tree() == TreeKind::textbook) {
        return impl->attempt.textbook();
    }
    impl->bring_up_to_date(TreeKind::textbook);
    return *impl->trees.textbook;
}

const Node* Session::root(TreeKind which) const
{
    if (impl->attempt.trying() && impl->attempt.tree() == which) {
        return impl->attempt.root();
    }
    impl->bring_up_to_date(which);
    return impl->trees.root(which);
}

std::size_t Session::size() const { return impl->size(); }
bool Session::steps_on() const { return impl->steps; }
bool Session::predicting() const { return impl->predicting; }
Shown Session::shown() const { return impl->shown; }
std::size_t Session::undo_depth() const { return impl->undo_depth(); }
Awaiting Session::awaiting() const
{
    return impl->quizzes.asking()   ? Awaiting::answer
           : impl->attempt.trying() ? Awaiting::move
                                    : Awaiting::command;
}
Waiting Session::waiting() const { return impl->waiting(); }
TreeShape Session::shape(TreeKind which) const { return shape_of(root(which)); }

std::string help_text(HelpTopic topic)
{
    if (topic == HelpTopic::predict) {
        return QuizDriver::help();
    }
    if (topic == HelpTopic::attempt) {
        return TryDriver::help();
    }
    const auto number = [](std::size_t value) { return std::to_string(value); };
    return std::string(
               "This is not the textbook red-black tree (tree textbook shows that one): its\n"
               "insertion runs the fix-up pass once per node the new key was compared with,\n"
               "and the pass's cases run from black nodes too; removal moves nodes with their\n"
               "colours, runs the same pass from the node that took the place, then along the\n"
               "search path, and never repairs a lost black. So both can break the rules; the\n"
               "smallest examples: insert 1 2 3 6 7 5 4; insert 41 38 31 12 19 8, remove 12.\n"
               "commands, one a line (# starts a comment; quit, or the input's end, leaves):\n"
               "  insert K...     insert keys; K is a whole number or a range A..B\n"
               "  remove K...     remove keys, each the first met from the root\n"
               "  print           draw the whole tree sideways\n"
               "  report K        the node report of the node removal would reach for K\n"
               "  check           which red-black rules hold, with size and height\n"
               "  steps on|off    show every pass, case and rotation of insert and remove\n"
               "  predict on|off  an insert or remove of one key asks what each step will be\n"
               "  try insert K, try remove K  then repair the tree yourself, move by move\n"
               "  tree variant|textbook|both  show this tree, the textbook tree, or both\n"
               "  random N [SEED] insert N keys drawn from 0 to max(99, 10N-1)\n"
               "  undo, clear     take back the last command that changed the tree; empty it\n"
               "  help [predict|try]  this text, or how a quiz or a try goes\n") +
           "limits: " + number(MAX_KEYS_PER_COMMAND) + " keys a command, " + number(MAX_TREE_SIZE) +
           " in the tree (keys from " + std::to_string(std::numeric_limits<std::int32_t>::min()) +
           " to\n" + std::to_string(std::numeric_limits<std::int32_t>::max()) +
           ", equal keys to the right); print draws at most " + in_mebibytes(MAX_PICTURE_BYTES) +
           ": " + with_thousands(most_drawable_keys()) + " keys\nat the least depth, a path of " +
           with_thousands(tallest_drawable_path()) + ". A change draws the tree up to " +
           number(AUTO_PICTURE_LIMIT) + " keys.\nundo reaches back " + number(UNDO_COMMANDS) +
           " commands, or to the empty tree, while those commands\nchanged at most " +
           number(UNDO_KEYS) + " keys together; the trace stops after " + number(MAX_TRACED_STEPS) +
           " lines.\n";
}

} // namespace rbshell
