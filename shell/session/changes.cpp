#include "session/runner.h"

#include <chrono>
#include <utility>

#include "Survey.h"
#include "core/shell_limits.h"
#include "session/random_keys.h"
#include "show/departure.h"
#include "show/shown_trees.h"

namespace rbshell {

std::uint64_t fresh_seed()
{
    static std::uint64_t calls = 0;
    const auto now =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::uint64_t z = now + 0x9e3779b97f4a7c15ULL * ++calls;
    z = (z ^ (z >> 31U)) * 0xbf58476d1ce4e5b9ULL;
    return (z ^ (z >> 29U)) % 1'000'000'000ULL;
}

void Runner::insert(const Command& command) { run_keys(command, &Runner::insert_keys); }

void Runner::remove(const Command& command) { run_keys(command, &Runner::remove_keys); }

void Runner::insert_random(const Command& command)
{
    run_keys(command, &Runner::insert_random_keys);
}

// A command of keys runs whole; or, where the line is run in slices, its
// first slice, the rest waiting in `sliced` for go_on(). A command of one
// key is quizzed with predict on; a random one never is.
void Runner::run_keys(const Command& command, void (Runner::*keys)(Change&))
{
    if (how.slice_keys == 0) {
        Change change(command);
        first_slice(change, keys);
        return;
    }
    sliced = std::make_unique<Sliced>(command, line, how);
    sliced->keys = keys;
    first_slice(sliced->change, keys);
    if (result->going_on) {
        sliced->kept_line = result->kept_line;
    } else {
        sliced.reset();
    }
}

void Runner::first_slice(Change& change, void (Runner::*keys)(Change&))
{
    if (keys == &Runner::insert_random_keys) {
        insert_random_keys(change);
        note_unquizzed();
    } else {
        change_keys(change, keys);
    }
}

void Runner::go_on(Result& line_result, std::size_t slice_keys)
{
    line_result.clear();
    result = &line_result;
    if (!sliced) {
        return;
    }
    sink.target(&line_result.output);
    how = sliced->how;
    how.slice_keys = slice_keys;
    line = sliced->line;
    listening = how.stop != nullptr;
    stopping = false;
    headed = false;
    spent = {};
    line_result.kept_line = sliced->kept_line;
    sliced->change.this_slice = 0;
    (this->*sliced->keys)(sliced->change);
    if (!result->going_on) {
        sliced.reset();
    }
    note_cost();
}

// Each key's turn in a slice: false once the slice has run its keys, and
// the result then says the command goes on.
bool Runner::in_slice(Change& change)
{
    if (how.slice_keys == 0 || change.this_slice < how.slice_keys) {
        ++change.this_slice;
        return true;
    }
    result->going_on = true;
    result->keys_done = change.keys_begun;
    result->keys_total = change.command.key_count;
    return false;
}

void Runner::insert_keys(Change& change)
{
    if (!change.begun) {
        if (!room_for(change.command.key_count)) {
            return;
        }
        start_command(change, change.command.key_count);
        change.begun = true;
    }
    if (run_ranges(change, &Runner::insert_key)) {
        finish_command(change, true, true);
    }
}

// A removal that unlinks a node changes the tree. One of an absent key may
// change it too, through its passes, and in a command of several keys the
// passes of later keys may put it back: what they may have changed is
// noted before each, and looked at once the command is done (see
// removal_watch.h). Once a node has gone that is needed no more.
void Runner::remove_keys(Change& change)
{
    if (!change.begun) {
        start_command(change, change.command.key_count);
        change.watching = change.command.key_count > 1;
        change.begun = true;
    }
    if (!run_ranges(change, &Runner::remove_key)) {
        return;
    }
    const bool put_back = change.watching && !change.removed && change.watch.unchanged();
    const std::size_t absent = change.absent;
    if (absent > MAX_ABSENT_LINES) {
        say("(and " + with_thousands(absent - MAX_ABSENT_LINES) + " more key" +
            (absent - MAX_ABSENT_LINES == 1 ? " was" : "s were") + " not in the tree)\n");
    }
    finish_command(change, change.removed || (change.touched && !put_back),
                   change.removed || change.touched);
}

// Every key of every range, in order, from where the command stands: true
// once all have run; false if the line was stopped (the trees are put back)
// or the slice is over.
bool Runner::run_ranges(Change& change, void (Runner::*one)(Change&, std::int32_t))
{
    const std::vector<KeyRange>& ranges = change.command.keys;
    for (; change.range < ranges.size(); ++change.range, change.in_range = false) {
        const KeyRange& range = ranges[change.range];
        const int step = range.first <= range.last ? 1 : -1;
        if (!change.in_range) {
            change.next_key = range.first;
            change.in_range = true;
        }
        for (;; change.next_key += step) {
            if (!in_slice(change)) {
                return false;
            }
            (this->*one)(change, static_cast<std::int32_t>(change.next_key));
            if (stop_asked()) {
                put_back(change);
                return false;
            }
            if (change.next_key == range.last) {
                break;
            }
        }
    }
    return true;
}

void Runner::insert_random_keys(Change& change)
{
    const Command& command = change.command;
    if (!change.begun) {
        if (!room_for(command.key_count)) {
            return;
        }
        const std::uint64_t seed_used = command.has_seed ? command.seed : fresh_seed();
        const std::string named =
            "random " + std::to_string(command.key_count) + " " + std::to_string(seed_used);
        if (!command.has_seed) {
            result->kept_line = named;
        }
        say(named + ": keys from 0 to " +
            std::to_string(KeyStream::span_for(command.key_count) - 1) + "\n");
        start_command(change, command.key_count);
        kept.seed_is(seed_used);
        change.stream.emplace(seed_used, static_cast<std::uint32_t>(command.key_count));
        change.begun = true;
    }
    for (; change.drawn < command.key_count; ++change.drawn) {
        if (!in_slice(change)) {
            return;
        }
        insert_key(change, change.stream->next());
        if (stop_asked()) {
            put_back(change);
            return;
        }
    }
    finish_command(change, true, true);
}

// Clearing an empty tree changes nothing, but it is drawn all the same.
void Runner::clear(const Command& /*command*/)
{
    const std::size_t cleared = size();
    if (cleared > 0) {
        kept.changed_without_steps(change_line());
        trees.each([](auto& journal) { journal.clear(); });
        spent[0].keys = cleared;
        spent[1].keys = cleared;
        result->changed = true;
        keep_within_budget();
    }
    if (!options.quiet) {
        draw_after_change();
    }
}

// The keys of the command are numbered from 0. Each tree's journal is told
// that the command begins, which may set a copy of the tree in its place;
// then the rules are watched on each tree traced or quizzed, from what
// holds now. With both trees shown, and alike, the steps of each key on the
// two trees are compared until they first differ.
void Runner::start_command(Change& change, std::size_t changes)
{
    listening = how.stop != nullptr;
    trees.each([changes](auto& journal) { journal.begin(changes); });
    spent[0].copied = trees.variant.copied();
    spent[1].copied = trees.textbook.copied();
    kept.begin(change.command, size() + (change.command.verb == Verb::remove ? 0 : changes),
               {trees.root(TreeKind::variant), trees.root(TreeKind::textbook)}, size());
    // Once the trees differ, later commands say nothing more of it until
    // they are alike again.
    change.comparing =
        shown == Shown::both &&
        !first_node_difference(trees.root(TreeKind::variant), trees.root(TreeKind::textbook)).found;
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        if (traced(tree) || logging(change, tree)) {
            rules.at(index_of(tree)).start(trees.root(tree));
        }
    }
    set_observers(change);
}

// An observer is set on a tree only while its steps are traced, compared
// or logged for a quiz, so that the tree does no reporting work otherwise;
// it sees the change only while the change runs.
void Runner::set_observers(Change& change)
{
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        const bool observed = traced(tree) || change.comparing || logging(change, tree);
        if (observed) {
            trees.set_observer(
                tree, [this, &change, tree](const Step& step) { observe(change, tree, step); });
        } else if (change.observed.at(index_of(tree))) {
            trees.set_observer(tree, {});
        }
        change.observed.at(index_of(tree)) = observed;
    }
}

void Runner::clear_observers(Change& change)
{
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        if (change.observed.at(index_of(tree))) {
            trees.set_observer(tree, {});
            change.observed.at(index_of(tree)) = false;
        }
    }
}

void Runner::begin_key(Change& change, bool inserting, std::int32_t key)
{
    change.key_now = {inserting, key, change.keys_begun};
    ++change.keys_begun;
}

// Before a tree takes the key: the heading of its steps, when they are
// traced. With both trees shown it names the tree. Else, where the lines
// are shown as typed, the line names a command's only key, and the heading
// would say it again.
void Runner::open_steps(Change& change, TreeKind tree)
{
    if (logging(change, tree)) {
        quizzes.begin_key(tree, trees.root(tree), change.key_now, quiz_draws(tree));
    }
    begin_234(tree);
    if (traced(tree) && within_trace_limit(change)) {
        const bool named = shown == Shown::both;
        add_trace(change, heading(change.key_now, tree, named),
                  named || !options.echoed || change.command.key_count > 1);
    }
}

void Runner::insert_key(Change& change, std::int32_t key)
{
    begin_key(change, true, key);
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        open_steps(change, tree);
        trees.insert(tree, key);
        ++spend(tree).keys;
    }
    end_key(change);
}

// Both trees hold the same keys, so a key is absent from both or neither.
// The tree chosen (the variant, when both are) writes the line for an
// absent key, up to MAX_ABSENT_LINES of them, unless a quiz shows it. Only the variant's removal of
// an absent key changes anything, and only it is watched for that.
void Runner::remove_key(Change& change, std::int32_t key)
{
    begin_key(change, false, key);
    if (change.watching && !change.removed &&
        find_key(trees.root(TreeKind::variant), key) == nullptr) {
        change.watch.note(trees.variant.tree(), key);
    }
    // A quiz shows the line with the step that finds the key absent.
    const bool said = change.absent < MAX_ABSENT_LINES && !change.quizzed;
    const TreeKind says = chosen();
    Removal done;
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        open_steps(change, tree);
        const Removal made = trees.remove(tree, key, said && tree == says ? out : discard);
        ++spend(tree).keys;
        done.removed = made.removed;
        done.changed = done.changed || made.changed;
    }
    change.absent += done.removed ? 0 : 1;
    change.removed = change.removed || done.removed;
    change.touched = change.touched || done.changed;
    end_key(change);
}

// Both trees have taken the key. Once its steps on the two differ, the
// comparing ends for the command; unless the trees differed already where
// the steps went apart, the result says where the trees now differ and why.
void Runner::end_key(Change& change)
{
    if (!change.comparing) {
        return;
    }
    Comparison compared = compare_steps(change.records[0], change.records[1]);
    change.records[0].clear();
    change.records[1].clear();
    if (!compared.steps_differ) {
        return;
    }
    change.comparing = false;
    set_observers(change);
    if (compared.departure != Departure::trees_differed) {
        compared.node =
            first_node_difference(trees.root(TreeKind::variant), trees.root(TreeKind::textbook));
        result->difference = departure_line(compared);
    }
}

// A command has run. If the tree is not what it was, undo can take it back;
// else it is taken back, which puts back what its writes may have moved
// and made good again. If it did anything, the tree is drawn.
void Runner::finish_command(Change& change, bool differs, bool drawn)
{
    listening = false;
    change.comparing = false;
    clear_observers(change);
    if (!result->difference.empty()) {
        say(result->difference + "\n");
    }
    if (differs) {
        result->changed = true;
        keep_command();
    } else {
        kept.drop();
        trees.each([](auto& journal) { journal.take_back(); });
    }
    if (drawn && !options.quiet) {
        draw_after_change();
    }
}

void Runner::keep_command()
{
    kept.keep(change_line());
    trees.each([](auto& journal) { journal.keep(); });
    spent[0].written = trees.variant.written();
    spent[1].written = trees.textbook.written();
    keep_within_budget();
}

// A quiz draws the tree before each question while it is small enough to
// be drawn after a change: its log keeps the tree at each step.
bool Runner::quiz_draws(TreeKind tree) const { return trees.size(tree) <= AUTO_PICTURE_LIMIT; }

// Each step of a traced tree is traced, with the rules it broke; the steps
// of each key are kept while the trees' steps are compared, and logged with
// the rules they broke for a quiz. One record serves them all.
void Runner::observe(Change& change, TreeKind tree, const Step& step)
{
    const Node* root = trees.root(tree);
    const bool tracing = traced(tree) && within_trace_limit(change);
    const bool logged = logging(change, tree);
    std::vector<RuleBreak> breaks;
    if (tracing || logged) {
        breaks = rules.at(index_of(tree)).after(step, root);
    }
    const bool with_tree =
        (tracing && step_tree_keys() > 0 && trees.size(tree) <= step_tree_keys()) ||
        (logged && quiz_draws(tree));
    StepRecord record = record_step(step, tree, root, change.key_now, with_tree, breaks);
    if (tracing || logged) {
        put_in_words(record);
    }
    if (logged) {
        quizzes.add(tree, step, record);
    }
    if (change.comparing) {
        change.records.at(index_of(tree)).push_back(record);
    }
    if (tracing) {
        add_trace(change, std::move(record));
    }
}

// A command of many keys would trace millions of steps: the trace stops
// at MAX_TRACED_STEPS, saying so once, and the command goes on.
bool Runner::within_trace_limit(Change& change)
{
    if (result->steps.size() < MAX_TRACED_STEPS) {
        return true;
    }
    if (result->steps.size() == MAX_TRACED_STEPS) {
        StepRecord note;
        note.text = "the trace stops here, after " + std::to_string(MAX_TRACED_STEPS) +
                    " lines; the command goes on";
        add_trace(change, std::move(note));
    }
    return false;
}

void Runner::add_trace(const Change& change, StepRecord step, bool shown)
{
    if (steps && shown && !change.trace_hidden) {
        say(trace_line(step));
    }
    if (draws_234(view)) {
        trace_234(change, step, shown);
    }
    result->steps.push_back(std::move(step));
}

} // namespace rbshell
