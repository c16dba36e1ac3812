/*
 * Turns the recorded steps of one insertion or removal into questions and runs the quiz that asks
 * them. A single walk over the log builds the list of questions, each with its true answer, its
 * reason and the number of steps to show first. The quiz then keeps two cursors, one over the step
 * texts and one over the questions, and both only move forward. A caller begins with start(), then
 * passes each line to answer(), which reads it, judges it, and shows the steps up to the next
 * question or to the end. Menus and true answers are tied together only by position, so the order
 * of a menu's entries matters.
 */
#include "learn/predict.h"

#include <array>
#include <charconv>
#include <utility>

#include "Removal.h"
#include "commands/words.h"
#include "core/shell_limits.h"
#include "show/trace.h"

namespace rbshell {

namespace {

using Kind = Step::Kind;

std::string key_of(const NodeMark& node) { return std::to_string(node.key); }

// A node with a colour tag, "7(R)": by default the colour the log saw.
std::string tagged(const NodeMark& node, bool red) { return tag_of(node.key, red); }
std::string tagged(const NodeMark& node) { return tagged(node, node.red); }

// --- The menus ---

std::vector<Choice> pass_choices()
{
    // ask_pass() writes the true answer as an index into this list, 0 for yes and 1 for no, so the
    // two entries cannot change places on their own.
    return {{"yes", "yes: it recolours or rotates"}, {"no", "no: it changes nothing"}};
}

std::vector<Choice> round_choices(const std::string& work)
{
    // The order is that of round_truth(): red uncle 0, inner child 1, outer child 2, and the end
    // 3. `work` is "pass" or "fix-up", so the last entry reads, for example, "the pass ends".
    return {{"uncle", "red uncle: recolour"},
            {"inner", "inner child: rotate at the parent"},
            {"outer", "outer child: recolour and rotate at the grandparent"},
            {"ends", "the " + work + " ends"}};
}

std::vector<Choice> extra_black_choices()
{
    // The order must match the array in extra_black_truth(), whose index becomes the true answer.
    // Moving an entry here alone would mark right answers wrong without an error.
    return {{"red", "red sibling: recolour and rotate at the parent"},
            {"black", "black sibling with black children: recolour, the extra black moves up"},
            {"near", "near child red: recolour and rotate at the sibling"},
            {"far", "far child red: recolour and rotate at the parent, the extra black is gone"},
            {"absorbed", "absorbed: the extra black sits on a red node, made black"},
            {"root", "at the root: the extra black is dropped"}};
}

std::vector<Choice> removal_choices(TreeKind algorithm, const std::string& key)
{
    // The two algorithms split the cases differently, yet both menus keep four entries in an order
    // that serves removal_truth(): entry 0 covers a node without children, 1 a left child alone, 2
    // a successor and 3 an absent key. In the textbook menu, entry 0 also covers a node with only
    // a right child.
    if (algorithm == TreeKind::variant) {
        return {{"leaf", "a leaf: cut off its parent"},
                {"left", "only a left child: the left child takes its place"},
                {"successor", "a right child: its successor takes its place"},
                {"absent", "no node holds " + key}};
    }
    return {{"right", "no left child: its right child, or none, takes its place"},
            {"left", "no right child: its left child takes its place"},
            {"successor", "two children: its successor takes its place and colour"},
            {"absent", "no node holds " + key}};
}

// --- Why the tree took its step ---

std::string pass_reason(const StepRecord& step)
{
    const std::string node = key_of(step.node);
    if (step.kind == Kind::pass) {
        if (step.node_parent.red) {
            return "the parent " + tagged(step.node_parent) + " of " + node +
                   " is red, so the pass has work to do";
        }
        // Reached when a pass has work but the parent is not red, which leaves a red root as its
        // cause.
        return "the root " + tagged(step.root) + " is red, so the pass makes it black";
    }
    // A settled step may speak for later passes too. With `last` 4, number 3 adds "nor does pass 4
    // after it", number 2 adds "nor do passes 3 to 4 after it", and number 4 adds nothing.
    std::string nothing = "so the pass changes nothing";
    if (step.number + 1 == step.last) {
        nothing += ", nor does pass " + std::to_string(step.last) + " after it";
    } else if (step.number < step.last) {
        nothing += ", nor do passes " + std::to_string(step.number + 1) + " to " +
                   std::to_string(step.last) + " after it";
    }
    // The root has no parent to name, so it gets a sentence of its own before the parent's fields
    // are read.
    if (!step.node_parent.present) {
        return node + " is the root, and it is black, " + nothing;
    }
    return "the parent " + tagged(step.node_parent) + " of " + node + " is black and the root " +
           tagged(step.root) + " is black, " + nothing;
}

// The black uncle, and the word that joins what follows.
std::string uncle_reason(const StepRecord& step)
{
    // An absent child counts as black in a red-black tree, so both forms give the same case. The
    // colour is passed as false rather than read from the mark, so the text states the colour the
    // case depends on.
    return step.uncle.present ? "the uncle " + tagged(step.uncle, false) + " is black and "
                              : "the uncle is absent, so black, and ";
}

std::string ends_reason(const Standing& where, const std::string& work)
{
    const std::string node = key_of(where.at);
    // The tests run from the most special reason to the least: no parent, then a black parent.
    // What remains is a red parent that is itself the root.
    if (!where.parent.present) {
        return node + " is the root, so the " + work + " ends";
    }
    if (!where.parent.red) {
        return "the parent " + tagged(where.parent) + " of " + node + " is black, so the " + work +
               " ends";
    }
    // A red parent ends the round only when it is the root, which the tree
    // then makes black.
    return "the parent " + tagged(where.parent) + " of " + node + " is the root, so the " + work +
           " ends";
}

// The case steps are told once their colours have changed; the colours the
// round found are those the case is named for.
std::string case_reason(const StepRecord& step)
{
    // The parent is tagged red by hand in each branch, because its mark may already hold the new
    // colour. The node's own tag is taken from its mark, as these cases do not recolour it.
    const std::string parent = key_of(step.parent);
    const std::string grandparent = key_of(step.grandparent);
    if (step.kind == Kind::red_uncle) {
        return "the parent " + tagged(step.parent, true) + " and the uncle " +
               tagged(step.uncle, true) + " of " + key_of(step.node) +
               " are both red, so both are made black and the grandparent " + grandparent +
               " made red";
    }
    if (step.kind == Kind::inner_child) {
        return uncle_reason(step) + tagged(step.node) + " is the inner child of " +
               tagged(step.parent, true) + ", so the parent " + parent + " rotates";
    }
    return uncle_reason(step) + tagged(step.node) + " is the outer child of " +
           tagged(step.parent, true) + ", so " + parent + " is made black, the grandparent " +
           grandparent + " red, and " + grandparent + " rotates";
}

std::string far_child_black(const StepRecord& step)
{
    return step.far_child.present ? "its far child " + tagged(step.far_child) + " is black"
                                  : "its far child is absent, so black";
}

std::string extra_black_reason(const StepRecord& step)
{
    const std::string sibling = key_of(step.sibling);
    const std::string parent = key_of(step.parent);
    // ask_round() calls this only after extra_black_truth() has accepted the kind, so the default
    // branch stands for the one kind left of the six.
    switch (step.kind) {
    case Kind::sibling_red:
        return "the sibling " + tagged(step.sibling, true) + " is red, so " + sibling +
               " is made black, the parent " + parent + " red, and " + parent + " rotates";
    case Kind::sibling_children_black:
        // With no sibling there is nothing to make red and no key to print, so the sentence tells
        // only of the extra black moving up.
        if (!step.sibling.present) {
            return "the sibling is absent, so the extra black moves up to " + parent;
        }
        return "the sibling " + tagged(step.sibling, false) +
               " is black and has no red child, so " + sibling +
               " is made red and the extra black moves up to " + parent;
    case Kind::near_child_red:
        // The far child is mentioned although the near one rotates, because this case applies only
        // while the far child is black; a red far child is the next case.
        return "the sibling " + tagged(step.sibling, false) + " is black, " +
               far_child_black(step) + ", and its near child " + tagged(step.near_child, true) +
               " is red, so " + key_of(step.near_child) + " is made black, " + sibling +
               " red, and " + sibling + " rotates";
    case Kind::far_child_red:
        return "the sibling " + tagged(step.sibling, false) + " is black and its far child " +
               tagged(step.far_child, true) + " is red, so " + sibling +
               " takes the colour of the parent " + parent + ", " + parent + " and " +
               key_of(step.far_child) + " are made black, " + parent +
               " rotates, and the extra black is gone";
    case Kind::extra_black_absorbed:
        return "the extra black sits on " + tagged(step.node, true) +
               ", which is red: it is made black, and the fix-up ends";
    default: // extra_black_at_root
        return "the extra black sits on the root " + tagged(step.node) +
               ": it is dropped, and the fix-up ends";
    }
}

// Shared by the variant's leaf case and by the textbook's right-child case when that child is
// absent. The parent is tested first, since a node with neither parent nor children is the whole
// tree.
std::string only_node_or_leaf(const Doomed& doomed, const std::string& key)
{
    if (!doomed.parent.present) {
        return key + " is the only node, so the tree becomes empty";
    }
    return key + " has no children, so it is cut off its parent " + key_of(doomed.parent);
}

// `doomed` describes the node and its neighbours as they were before the removal, which is where
// the children named here come from; `step` gives the case and the key.
std::string removal_reason(const StepRecord& step, const Doomed& doomed)
{
    const std::string key = std::to_string(step.key);
    switch (step.kind) {
    case Kind::absent:
        return "no node holds " + key;
    case Kind::removed_leaf:
        return only_node_or_leaf(doomed, key);
    case Kind::removed_left:
    case Kind::replaced_by_left:
        return key + " has a left child, " + key_of(doomed.left) +
               ", and no right child, so the left child takes its place";
    case Kind::removed_successor:
        return key + " has a right child, " + key_of(doomed.right) +
               ", so its successor takes its place";
    case Kind::replaced_by_right:
        // The textbook treats a missing left child as one case, whether or not a right child
        // exists. With no right child the node is a leaf, and the leaf's wording is used.
        if (!doomed.right.present) {
            return only_node_or_leaf(doomed, key);
        }
        return key + " has no left child, so its right child " + key_of(doomed.right) +
               " takes its place";
    default: // replaced_by_successor
        return key + " has two children, " + key_of(doomed.left) + " and " + key_of(doomed.right) +
               ", so its successor takes its place and colour";
    }
}

std::string place_reason(const StepRecord& step)
{
    const std::string key = std::to_string(step.key);
    // In the step that takes a node out, `step.node` is the node that moves into its place, not
    // the one removed. ask_removal() calls this only when that node is present.
    const std::string heir = key_of(step.node);
    switch (step.kind) {
    case Kind::removed_left:
    case Kind::replaced_by_left:
        return "the left child " + heir + " of " + key + " takes its place";
    case Kind::replaced_by_right:
        return "the right child " + heir + " of " + key + " takes its place";
    default: // the successor
        return "the successor of " + key + ", the leftmost node of its right subtree, is " + heir;
    }
}

// Where the extra black sits, as a mark: on a node, or on an empty place
// beside its parent.
PictureMark extra_black_mark(const Standing& where)
{
    // An empty place has no position of its own, so the mark borrows the parent's position and
    // tells the side by its kind.
    if (where.at.present) {
        return {PictureMark::Kind::extra_black, where.at.position};
    }
    return {where.right ? PictureMark::Kind::extra_black_right
                        : PictureMark::Kind::extra_black_left,
            where.parent.position};
}

// --- Which questions, where ---

// The menu entry of a round that takes `kind`, counting from 0; for an
// insertion's round, any kind that is no case is the end of the pass.
std::size_t round_truth(Kind kind)
{
    switch (kind) {
    case Kind::red_uncle:
        return 0;
    case Kind::inner_child:
        return 1;
    case Kind::outer_child:
        return 2;
    default:
        return 3;
    }
}

// The same for the extra black's rounds; false for a kind that is none.
bool extra_black_truth(Kind kind, std::size_t& truth)
{
    const std::array<Kind, 6> order{Kind::sibling_red,          Kind::sibling_children_black,
                                    Kind::near_child_red,       Kind::far_child_red,
                                    Kind::extra_black_absorbed, Kind::extra_black_at_root};
    // `truth` is written only when the kind is found, so a caller must not use it after a false
    // return.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == kind) {
            truth = i;
            return true;
        }
    }
    return false;
}

// The questions, found in one walk over the steps: a pass (or a run of
// settled passes) is asked about before it, a removal's case and heir
// before the step that takes the node out, and a round question is due
// before the step after each point where a round may begin: the start of a
// pass or fix-up, a red uncle, black children, a rotation.
class Schedule {
public:
    // `steps` refers into the log and `log` is a reference too, so the log must outlive this
    // object. Only a removal from the textbook tree has extra black rounds; the rounds of its
    // insertions and of the variant's passes share the other menu.
    Schedule(TreeKind algorithm, const StepLog& log)
        : algorithm(algorithm), log(log), steps(log.steps()),
          extra_black_rounds(algorithm == TreeKind::textbook && !log.inserting()),
          work(algorithm == TreeKind::variant ? "pass" : "fix-up")
    {
    }

    std::vector<Question> make()
    {
        // A flag raised by step i is spent at step i + 1, so ask_round() is never called with 0
        // and may look at the step before. The round question also comes before visit(): where a
        // pass ends and another starts, the learner is first asked what ends the old one and then
        // about the new one.
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (round_due) {
                round_due = false;
                ask_round(i);
            }
            visit(i);
        }
        // A round may end without a step to show it, so its question is put after the last step.
        // When the log was cut short, what came next is unknown, and no true answer could be
        // given.
        if (round_due && !log.cut_short()) {
            ask_round(steps.size());
        }
        // The list is moved out, so make() serves one call per Schedule.
        return std::move(questions);
    }

private:
    // What a step asks before it, and whether a round question is due
    // after it.
    void visit(std::size_t i)
    {
        const Kind kind = steps[i].kind;
        if (kind == Kind::pass || kind == Kind::settled) {
            ask_pass(i);
        } else if (kind == Kind::absent || takes_out(kind)) {
            ask_removal(i);
        }
        // The inner, outer, near and far child cases and the red sibling do not raise the flag
        // themselves; the rotation steps do, so the next question waits until the tree has its new
        // shape.
        switch (kind) {
        case Kind::pass:
        case Kind::extra_black:
        case Kind::red_uncle:
        case Kind::sibling_children_black:
            round_due = true;
            break;
        case Kind::linked:
            // In the textbook tree the fix-up starts from the new node as soon as it is linked. In
            // the variant, rounds start with a pass step instead.
            round_due = algorithm == TreeKind::textbook;
            break;
        case Kind::rotated_left:
        case Kind::rotated_right:
            // After the far child's rotation nothing follows: the extra
            // black's fix-up is over, and no question is asked past the end.
            round_due = true;
            break;
        default:
            break;
        }
    }

    // Asked of one pass, even where the passes from here on change nothing
    // and are shown together: a question in the plural would say so.
    void ask_pass(std::size_t i)
    {
        const StepRecord& step = steps[i];
        Question question;
        question.prompt = "pass " + std::to_string(step.number) + " of " +
                          std::to_string(step.count) + " from " + key_of(step.node) +
                          ": does it change anything?";
        question.choices = pass_choices();
        question.truth = step.kind == Kind::pass ? 0 : 1;
        question.reason = pass_reason(step);
        question.step = i;
        // A pass changes nothing as it starts: the tree before it has the
        // node where the pass's record places it.
        question.marks = {{PictureMark::Kind::asked, step.node.position}};
        questions.push_back(std::move(question));
    }

    // A round question about step `i`, or about the end after the last.
    void ask_round(std::size_t i)
    {
        const Standing& before = steps[i - 1].after;
        // Past the last step, `pass` serves as a kind that is no case: round_truth() turns it into
        // 3, the end, and extra_black_truth() refuses it.
        const Kind kind = i < steps.size() ? steps[i].kind : Kind::pass;
        Question question;
        question.step = i;
        if (extra_black_rounds) {
            // Rejecting the kind here drops the question altogether, and also keeps steps[i] below
            // from being read when i is past the last step.
            if (!extra_black_truth(kind, question.truth)) {
                return;
            }
            question.prompt = "the extra black sits on " +
                              extra_black_place(before.at, before.parent, before.right) +
                              ": what does the fix-up do next?";
            question.choices = extra_black_choices();
            question.reason = extra_black_reason(steps[i]);
            question.marks = {extra_black_mark(before)};
        } else {
            question.prompt =
                "the " + work + " goes on from " + tagged(before.at) + ": what does it do next?";
            question.choices = round_choices(work);
            question.truth = round_truth(kind);
            // A truth below 3 comes only from a real case step, so steps[i] exists whenever it is
            // read. For the end, the reason comes from where the previous step left the node.
            question.reason =
                question.truth < 3 ? case_reason(steps[i]) : ends_reason(before, work);
            question.marks = {{PictureMark::Kind::asked, before.at.position}};
        }
        questions.push_back(std::move(question));
    }

    void ask_removal(std::size_t i)
    {
        const StepRecord& step = steps[i];
        const std::string key = std::to_string(step.key);
        Question question;
        question.prompt = "remove " + key + ": how is it taken out?";
        question.choices = removal_choices(algorithm, key);
        question.truth = removal_truth(step.kind);
        question.reason = removal_reason(step, log.doomed());
        question.step = i;
        // The doomed node's place is known in the tree before the removal.
        if (i == 0) {
            // Positions belong to the tree as it stands when the question is asked. With steps
            // before this one, the position noted before the removal might point at another node,
            // so the question then has no mark.
            question.marks = {{PictureMark::Kind::asked, log.doomed().node.position}};
        }
        // Copied before the question is moved into the list, because the second question marks the
        // same place.
        const std::vector<PictureMark> marks = question.marks;
        questions.push_back(std::move(question));
        // A second question makes sense only if some node moves into the gap. An absent key or a
        // removed leaf leaves nothing to ask.
        if (step.kind == Kind::absent || !step.node.present) {
            return;
        }
        // Its menu stays empty, which is how read() and question_text() know that a key is wanted.
        // It has the same step as the question before it, so no step is shown between the two and
        // the heir is not given away.
        Question place;
        place.prompt = "which node takes the place of " + key + "?";
        place.key = step.node.key;
        place.reason = place_reason(step);
        place.step = i;
        place.marks = marks;
        questions.push_back(std::move(place));
    }

    static std::size_t removal_truth(Kind kind)
    {
        // The variant's kinds and the textbook's share indices, because each menu has its matching
        // entry at the same place.
        switch (kind) {
        case Kind::removed_leaf:
        case Kind::replaced_by_right:
            return 0;
        case Kind::removed_left:
        case Kind::replaced_by_left:
            return 1;
        case Kind::removed_successor:
        case Kind::replaced_by_successor:
            return 2;
        default: // absent
            return 3;
        }
    }

    TreeKind algorithm;
    const StepLog& log;
    const std::vector<StepRecord>& steps;
    bool extra_black_rounds; // the rounds are the extra black's
    std::string work;        // what a round belongs to: "pass" or "fix-up"
    std::vector<Question> questions;
    bool round_due = false;
};

// A whole decimal number that fits `value`, and nothing else.
bool whole_number(std::string_view word, std::int64_t& value)
{
    return read_number(word, value) == Number::ok;
}

} // namespace

std::vector<Question> questions_of(TreeKind algorithm, const StepLog& log)
{
    return Schedule(algorithm, log).make();
}

// The quiz keeps a pointer to the log, which tree_at() reads later, so the log must live as long
// as the quiz. The texts hold one entry per step, so a question's step number is also an index
// into them.
Quiz::Quiz(TreeKind algorithm, const StepLog& log)
    : log(&log), asked(questions_of(algorithm, log)), cut_short(log.cut_short())
{
    texts.reserve(log.steps().size());
    for (const StepRecord& step : log.steps()) {
        // The tree's own line for a key no node holds comes with the step
        // that finds it absent, as in the trace, not after the score.
        std::string line =
            step.kind == Kind::absent ? std::string(ABSENT_KEY_MESSAGE) + "\n" : std::string();
        line += trace_line(step);
        // Only the final character goes. For an absent key, the newline between the tree's message
        // and the trace line stays, so that entry holds two lines.
        line.pop_back();
        texts.push_back(std::move(line));
    }
}

const TreeShape* Quiz::tree_at(const Question& question) const
{
    // A question is asked before its own step is shown, so its tree is the one left by the step
    // before, or the starting tree for step 0. The result is null when that step kept no tree.
    if (question.step == 0) {
        return log->before();
    }
    const StepRecord& last = log->steps().at(question.step - 1);
    return last.has_tree ? &last.tree : nullptr;
}

Quiz::Turn Quiz::start()
{
    // With no questions to ask, this first turn already shows the whole log and ends the quiz.
    Turn turn;
    show_until_question(turn);
    return turn;
}

Quiz::Turn Quiz::answer(std::string_view line)
{
    Turn turn;
    // After the end no question is left at `next_question`, so this test must come before read(),
    // which would index past the list.
    if (finished) {
        turn.problem = "the quiz is over";
        turn.score = score();
        turn.over = true;
        return turn;
    }
    std::int64_t value = 0;
    std::string error;
    switch (read(trimmed(line), value, error)) {
    case Reading::stop:
        return stop();
    case Reading::unreadable:
        // An unreadable line costs nothing at first: the same question is put again with the
        // problem named. When the count reaches the limit the question is judged wrong and the
        // quiz moves on, so it cannot stay on one question forever.
        if (++unreadable < MAX_UNREADABLE) {
            turn.problem = error;
            turn.question = question_text();
            return turn;
        }
        judge({Verdict::Kind::wrong, asked[next_question].reason, true}, turn);
        return turn;
    case Reading::answer:
        break;
    }
    const Question& question = asked[next_question];
    // read() has already put `value` in the form needed here: the key itself when there is no
    // menu, otherwise the choice's index from 0.
    const bool right_answer = question.choices.empty()
                                  ? value == question.key
                                  : value == static_cast<std::int64_t>(question.truth);
    judge(right_answer ? Verdict{Verdict::Kind::right, {}, false}
                       : Verdict{Verdict::Kind::wrong, question.reason, false},
          turn);
    return turn;
}

Quiz::Turn Quiz::stop()
{
    Turn turn;
    // The remaining steps are still shown, but `next_question` stays where it is, so the questions
    // not reached count as unanswered rather than wrong.
    for (; next_step < texts.size(); ++next_step) {
        turn.steps.push_back(texts[next_step]);
    }
    finish(turn);
    return turn;
}

// An answer: the number of a choice (as its index) or its word, or a key.
Quiz::Reading Quiz::read(std::string_view word, std::int64_t& value, std::string& error) const
{
    const std::string lower = lower_case(word);
    // Tested before the menu, so stop works at each question; a choice with that word could never
    // be picked.
    if (lower == "stop") {
        return Reading::stop;
    }
    const Question& question = asked[next_question];
    const std::string found = word.empty() ? "nothing" : quoted(word);
    if (question.choices.empty()) {
        // The cast refuses numbers outside the range of a key. 4294967303, for example, does not
        // survive it, and is reported as unreadable instead of being judged a wrong answer.
        if (whole_number(word, value) && value == static_cast<std::int32_t>(value)) {
            return Reading::answer;
        }
        error = "expected the key of a node, such as 7, or stop; found " + found;
        return Reading::unreadable;
    }
    const std::size_t count = question.choices.size();
    if (whole_number(word, value) && value >= 1 && value <= static_cast<std::int64_t>(count)) {
        // The menu is numbered from 1 and `truth` from 0, so answer 1 becomes index 0.
        --value;
        return Reading::answer;
    }
    // Gathers the words passed over, for use in the error if none matches. For the pass menu the
    // message reads "expected 1 to 2, or yes, no, or stop; found nothing" on an empty line. The
    // comparison uses the lower-cased word, so "YES" is accepted too.
    std::string words;
    for (std::size_t i = 0; i < count; ++i) {
        if (question.choices[i].word == lower) {
            value = static_cast<std::int64_t>(i);
            return Reading::answer;
        }
        words += question.choices[i].word + ", ";
    }
    error = "expected 1 to " + std::to_string(count) + ", or " + words + "or stop; found " + found;
    return Reading::unreadable;
}

void Quiz::judge(Verdict verdict, Turn& turn)
{
    if (verdict.kind == Verdict::Kind::right) {
        ++right_count;
    }
    turn.verdict = std::move(verdict);
    // Must advance before show_until_question(), which looks up the question to ask next. The
    // count of unreadable lines starts afresh, as it belongs to one question.
    ++next_question;
    unreadable = 0;
    show_until_question(turn);
}

// Shows the steps up to the next question's, then asks it; or, with no
// question left, shows the rest and ends.
void Quiz::show_until_question(Turn& turn)
{
    const bool asking = next_question < asked.size();
    // Questions are stored in the order of their steps, so this bound never falls behind
    // `next_step`. Two questions on the same step give an empty loop, and the second follows at
    // once.
    const std::size_t until = asking ? asked[next_question].step : texts.size();
    for (; next_step < until; ++next_step) {
        turn.steps.push_back(texts[next_step]);
    }
    if (asking) {
        turn.question = question_text();
    } else {
        finish(turn);
    }
}

void Quiz::finish(Turn& turn)
{
    // The note goes into this turn only, after the last step shown, and not into `texts`, whose
    // entries must keep matching the log's steps.
    if (cut_short) {
        turn.steps.push_back("the log keeps only the first " + with_thousands(StepLog::MAX_STEPS) +
                             " steps: no more are shown");
    }
    finished = true;
    turn.over = true;
    turn.score = score();
}

std::string Quiz::question_text() const
{
    const Question& question = asked[next_question];
    std::string text = question.prompt + "\n";
    if (question.choices.empty()) {
        return text + "answer with its key\n";
    }
    // Lists the words for the closing line while the numbered entries are written. The pass menu
    // ends with "answer 1 to 2, or yes, no".
    std::string words;
    for (std::size_t i = 0; i < question.choices.size(); ++i) {
        const Choice& choice = question.choices[i];
        text += "  " + std::to_string(i + 1) + " " + choice.text + "\n";
        words += (i == 0 ? "" : ", ") + choice.word;
    }
    return text + "answer 1 to " + std::to_string(question.choices.size()) + ", or " + words + "\n";
}

// `next_question` is also the number of questions judged. With 5 questions, 2 judged and 1 of them
// right, this gives 1, 2 and 3 unanswered.
Score Quiz::score() const { return {right_count, next_question, asked.size() - next_question}; }

std::string verdict_text(const Verdict& verdict)
{
    switch (verdict.kind) {
    case Verdict::Kind::right:
        return "right";
    case Verdict::Kind::wrong:
        // The reason is given in both forms, so a learner whose answers could not be read still
        // sees why the tree took its step.
        return verdict.unreadable ? "wrong, as " + std::to_string(Quiz::MAX_UNREADABLE) +
                                        " answers in a row could not be read: " + verdict.reason
                                  : "wrong: " + verdict.reason;
    case Verdict::Kind::none:
        break;
    }
    return {};
}

std::string score_text(const Score& score)
{
    std::string text =
        std::to_string(score.right) + " of " + std::to_string(score.answered) + " right";
    // The second part appears only when the quiz stopped early: right 3, answered 4 and unanswered
    // 1 give "3 of 4 right; 1 question not answered".
    if (score.unanswered > 0) {
        text += "; " + std::to_string(score.unanswered) +
                (score.unanswered == 1 ? " question" : " questions") + " not answered";
    }
    return text;
}

} // namespace rbshell
