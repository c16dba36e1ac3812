/*
 * Words an exercise for the reader and reads the list of kinds a worksheet is asked for. Names are
 * matched against the same function that prints them, so reading and writing a kind cannot drift
 * apart. The task and the way to check it both branch on the exercise's kind and only read the
 * exercise, so its keys, steps and script must be filled in before either is called.
 */
#include <algorithm>
#include <array>

#include "commands/words.h"
#include "worksheet/worksheet.h"

namespace rbshell {

namespace {

// The kinds read_kinds can find. A kind left out here would be refused even though kind_name has a
// word for it.
constexpr std::array<ExerciseKind, 4> KINDS{ExerciseKind::insert, ExerciseKind::remove,
                                            ExerciseKind::cases, ExerciseKind::repair};

std::string listed(const std::vector<std::int32_t>& keys)
{
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The first key is tested for before the last, so a single key gets no " and ": 4, 7, 9
        // gives "4, 7 and 9", while 4 alone gives "4".
        text += (i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ") + std::to_string(keys[i]);
    }
    return text;
}

std::string whose(TreeKind tree)
{
    return tree == TreeKind::textbook ? "the textbook's red-black tree"
                                      : "this program's variant of the red-black tree";
}

// The script's lines as a reader types them: "tree textbook, then insert
// 1 2 3, then remove 2".
std::string typed(const std::string& script)
{
    std::string text;
    std::size_t start = 0;
    while (start <= script.size()) {
        // After the last separator find gives npos, which min turns into the script's end. For "a;
        // b" the pieces run from 0 to 1 and from 3 to 4; start then becomes 6, past the size of 4,
        // and the loop ends.
        const std::size_t end = std::min(script.find("; ", start), script.size());
        text += (start == 0 ? "" : ", then ") + script.substr(start, end - start);
        start = end + 2;
    }
    return text;
}

} // namespace

std::string_view kind_name(ExerciseKind kind)
{
    switch (kind) {
    case ExerciseKind::remove:
        return "remove";
    case ExerciseKind::cases:
        return "cases";
    case ExerciseKind::repair:
        return "repair";
    // Breaks to the return after the switch, so there is a result on every path without a default
    // label.
    case ExerciseKind::insert:
        break;
    }
    return "insert";
}

bool read_kinds(std::string_view word, std::vector<ExerciseKind>& kinds, std::string& error)
{
    kinds.clear();
    while (true) {
        const std::size_t comma = word.find(',');
        const std::string_view name = word.substr(0, comma);
        const auto* found = std::find_if(KINDS.begin(), KINDS.end(), [name](ExerciseKind kind) {
            return kind_name(kind) == name;
        });
        // An empty name matches no kind, so "insert," is refused here, as are an empty word and
        // "cases,cases". On failure kinds still holds the names accepted before the bad one, so
        // use it only when true is returned.
        if (found == KINDS.end() || std::find(kinds.begin(), kinds.end(), *found) != kinds.end()) {
            error = "--kinds takes insert, remove, cases and repair, each at most once, "
                    "separated by commas, found " +
                    quoted(name);
            return false;
        }
        kinds.push_back(*found);
        if (comma == std::string_view::npos) {
            return true;
        }
        // Drops the name with its comma: in "insert,cases" the comma is at 6, so 7 characters go
        // and "cases" is left.
        word.remove_prefix(comma + 1);
    }
}

std::string task_text(const Exercise& exercise, TreeKind tree)
{
    const std::string key = std::to_string(exercise.key);
    const std::string operation =
        exercise.inserting ? "Insert " + key + " into" : "Remove " + key + " from";
    switch (exercise.kind) {
    case ExerciseKind::insert:
        return "Insert the keys " + listed(exercise.built) +
               ", in this order, into an empty tree. Draw the tree after the last of them, "
               "each node with its colour.";
    case ExerciseKind::remove:
        return "This tree is what inserting " + listed(exercise.built) + " gives. Remove " + key +
               " and draw the tree it leaves, each node with its colour.";
    // The number of steps is the size of the list from which the sheets rule their blank lines, so
    // the two agree.
    case ExerciseKind::cases:
        return operation + " this tree. Name, in order, each step its " +
               (exercise.inserting ? "insertion" : "removal") + " takes (" +
               std::to_string(exercise.steps.size()) +
               " steps): the case met, the colours changed, the rotations.";
    // The algorithm is named here because the two trees can end in different shapes from the same
    // keys.
    case ExerciseKind::repair:
        return exercise.inserting
                   ? key +
                         " has just been linked into the tree below as a red leaf. Repair the "
                         "tree, recolouring and rotating as " +
                         whose(tree) + " does, and draw the tree at the end."
                   : key +
                         " has just been taken out of the tree below. Repair the tree, "
                         "recolouring and rotating as " +
                         whose(tree) + " does, and draw the tree at the end.";
    }
    return "";
}

std::string how_to_check(const Exercise& exercise)
{
    const std::string lines = "at red-black-shell type " + typed(exercise.script);
    switch (exercise.kind) {
    // Both scripts end with the operation asked about, as in "tree textbook; insert 4 7 9; remove
    // 7", so the last drawing is the answer.
    case ExerciseKind::insert:
    case ExerciseKind::remove:
        return "To check it, " + lines + ": the tree drawn last is the answer.";
    case ExerciseKind::cases:
        return "To check it, " + lines + ": the steps it lists are the answer.";
    case ExerciseKind::repair:
        return "To check it, " + lines +
               ", and make the repair move by move (help try); done compares your tree with "
               "the algorithm's.";
    }
    return "";
}

} // namespace rbshell
