#include "session/runner.h"

#include <algorithm>
#include <utility>

#include "Survey.h"
#include "commands/table.h"
#include "commands/words.h"
#include "core/shell_limits.h"
#include "core/tree_copy.h"
#include "show/fit_to_width.h"
#include "show/marked_picture.h"
#include "show/shown_trees.h"
#include "show/two_three_four_render.h"

namespace rbshell {

namespace {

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

StringSink::int_type StringSink::overflow(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        out->push_back(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
}

std::streamsize StringSink::xsputn(const char* text, std::streamsize count)
{
    out->append(text, static_cast<std::size_t>(count));
    return count;
}

void Runner::run(std::string_view text, Result& line_result, const RunOptions& line_how)
{
    line_result.clear();
    result = &line_result;
    sink.target(&line_result.output);
    how = line_how;
    line = text;
    listening = false;
    stopping = false;
    headed = false;
    spent = {};
    line_result.kept_line.assign(line);
    if (sliced) {
        fail("a command is still running in slices: go on with it, or stop it");
        return;
    }
    take_line();
    grade_instance();
    if (headed) {
        line_result.output.insert(0, fit_to_width(caption_text(), width()));
    }
    note_cost();
}

void Runner::note_cost()
{
    result->cost = {std::max(spent[0].keys, spent[1].keys),
                    std::max(spent[0].copied, spent[1].copied),
                    std::max(spent[0].written, spent[1].written)};
}

// The line goes to what waits for it: an exercise's own words, the quiz's
// question, the try, or else the command it names.
void Runner::take_line()
{
    if (line.size() > MAX_LINE_BYTES) {
        fail("the line is longer than " + in_mebibytes(MAX_LINE_BYTES) + "; nothing done");
        return;
    }
    if (exercise_words()) {
        return;
    }
    if (quizzes.asking()) {
        answer_quiz(line);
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
    if (command.verb != Verb::none) {
        (this->*spec_of(command.verb).handler)(command);
    }
}

void Runner::answer_quiz(std::string_view text)
{
    if (show_quizzed_tree(text)) {
        return;
    }
    quizzes.set_width(width());
    const LineReply reply = quizzes.answer(text);
    if (!reply.error.empty()) {
        fail(reply.error);
    }
    result->output += reply.output;
    result->quit = reply.quit;
    result->quiz = reply.quiz;
}

// print, check and report K at answer>: the tree the question is asked on,
// as it stands then, and no answer. The tree itself has run the whole
// command, so it is the log's tree they show, while the log kept it.
bool Runner::show_quizzed_tree(std::string_view text)
{
    const CommandSpec* named = command_named(Words(text).next());
    if (named == nullptr || named->during != During::quiz_and_try || named->verb == Verb::help ||
        named->verb == Verb::quit) {
        return false; // help and quit are the quiz's own
    }
    Command read;
    if (!read_command(text, read, error)) {
        fail(error);
        return true;
    }
    const TreeShape* standing = quizzes.standing_tree();
    if (standing == nullptr) {
        fail("the quiz keeps the tree as each question finds it only up to " +
             std::to_string(AUTO_PICTURE_LIMIT) + " keys: answer, or stop");
        return true;
    }
    const TreeKind tree = quizzes.waiting().tree;
    const std::unique_ptr<RB> copy = tree_of<RB>(copy_of(*standing));
    TreeRoots roots;
    (tree == TreeKind::variant ? roots.variant : roots.textbook) = copy->get_root();
    const Shown alone = tree == TreeKind::variant ? Shown::variant : Shown::textbook;
    switch (read.verb) {
    case Verb::print:
        if (standing->nodes.empty()) {
            say("the tree is empty\n");
        } else if (read.two_three_four) {
            result->output += trees_234(roots, alone, how.width, false);
        } else {
            result->output += marked_picture(*standing, quizzes.standing_marks(), options.color);
        }
        break;
    case Verb::check:
        say(check_text(roots, alone));
        break;
    default: // report
        write_reports(out, roots, alone, read.keys.front().first);
        break;
    }
    return true;
}

void Runner::fail(std::string message)
{
    if (how.line_number != 0) {
        message.insert(0, "line " + std::to_string(how.line_number) + ": ");
    }
    result->errors.push_back(std::move(message));
}

bool Runner::room_for(std::size_t keys)
{
    if (size() + keys <= MAX_TREE_SIZE) {
        return true;
    }
    fail(std::string(verb_name(command.verb)) + " would take the tree past " +
         std::to_string(MAX_TREE_SIZE) + " keys (it holds " + std::to_string(size()) +
         "); nothing done");
    return false;
}

// After a change: the picture, or the line that stands for it.
void Runner::draw_after_change()
{
    if (keys_shown() > AUTO_PICTURE_LIMIT) {
        caption();
        say(summary_line(keys_shown()));
    } else {
        draw_in_view();
    }
}

// An empty tree's picture has no lines: unless quiet, the shell says so.
void Runner::draw_picture()
{
    if (keys_shown() == 0) {
        if (!options.quiet) {
            caption();
            say(shown == Shown::both ? "both trees are empty\n" : "the tree is empty\n");
        }
        return;
    }
    for (const TreeKind tree : shown_trees(shown)) {
        if (!picture_fits(tree)) {
            return;
        }
    }
    caption();
    write_pictures(out, roots(), shown, {options.color, width()});
}

void Runner::print(const Command& command)
{
    if (command.two_three_four) {
        draw_234(false);
    } else {
        draw_picture();
    }
}

// Whether print may draw the tree's picture; if not, says why.
bool Runner::picture_fits(TreeKind tree)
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

void Runner::report(const Command& command)
{
    write_reports(out, roots(), shown, command.keys.front().first);
}

void Runner::check(const Command& /*command*/) { say(check_text(roots(), shown)); }

void Runner::steps_switch(const Command& command)
{
    steps = command.on;
    say(steps ? "steps on: insert and remove show every pass, case and rotation\n"
              : "steps off: insert and remove show no steps\n");
}

void Runner::predict_switch(const Command& command)
{
    predicting = command.on;
    say(predicting ? "predict on: an insert or remove of one key asks before "
                     "each step what comes next\n"
                   : "predict off: insert and remove ask nothing\n");
}

// The commands show the trees now chosen, which are drawn.
void Runner::choose_tree(const Command& chosen)
{
    shown = chosen.shown;
    switch (shown) {
    case Shown::variant:
        say("tree variant: the commands show the variant, this library's tree; the textbook tree "
            "takes them too, unseen\n");
        break;
    case Shown::textbook:
        say("tree textbook: the commands show the textbook tree; the variant takes them too, "
            "unseen\n");
        break;
    case Shown::both:
        say("tree both: the commands show both trees, and where they first differ\n");
        break;
    }
    if (!options.quiet) {
        draw_after_change();
    }
}

void Runner::help(const Command& command) { say(help_text(command.topic)); }

void Runner::quit(const Command& /*command*/) { result->quit = true; }

// A picture, or what stands for it, is headed with the line that drew it:
// the heading goes first, above all the line shows (run() puts it there).
void Runner::caption() { headed = true; }

// The shell's own lines, fitted to the width of the line's screen.
void Runner::say(std::string_view text) { result->output += fit_to_width(text, width()); }

std::size_t Runner::width() const { return how.width != 0 ? how.width : options.width; }

std::string Runner::caption_text() const
{
    if (options.captions && how.line_number != 0) {
        return "line " + std::to_string(how.line_number) + ", " + shown_line(line) + ":\n";
    }
    return {};
}

// What a try says as it is given up is fitted to the last line's width.
void Runner::abandon(Result& line_result, Abandon why)
{
    line_result.clear();
    result = &line_result;
    if (confirming) {
        confirming = false;
        line_result.output = "the record is kept as it was\n";
        return;
    }
    if (sliced) {
        sink.target(&line_result.output);
        put_back(sliced->change);
        sliced.reset();
        return;
    }
    if (quizzes.asking()) {
        quizzes.set_width(width());
        const LineReply reply = quizzes.stop(why);
        line_result.output = reply.output;
        line_result.quiz = reply.quiz;
    } else if (attempt.trying()) {
        say(attempt.give_up(why).output);
        take_back_try();
    }
    grade_instance();
}

Waiting Runner::waiting() const
{
    if (confirming) {
        Waiting waiting;
        waiting.what = Awaiting::confirm;
        waiting.question = reset_question();
        return waiting;
    }
    return quizzes.asking() ? quizzes.waiting() : attempt.waiting();
}

Awaiting Runner::awaiting() const
{
    return confirming         ? Awaiting::confirm
           : quizzes.asking() ? Awaiting::answer
           : attempt.trying() ? Awaiting::move
                              : Awaiting::command;
}

std::size_t Runner::keys_shown() const { return attempt.trying() ? attempt.size() : size(); }

TreeRoots Runner::roots() const { return {root(TreeKind::variant), root(TreeKind::textbook)}; }

const Node* Runner::root(TreeKind tree) const { return trees.root(tree); }

} // namespace rbshell
