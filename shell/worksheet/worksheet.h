// Worksheets for teachers: exercises on one tree, made from a seed, with
// their answer key. Every tree and step on them is one the session's own
// trees made (the shell's commands run on them), so the sheet and its key
// are what the shell shows; the same seed gives the same exercises.

#ifndef RED_BLACK_SHELL_WORKSHEET_H
#define RED_BLACK_SHELL_WORKSHEET_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/shape.h"
#include "core/which_tree.h"
#include "export/document.h"

namespace rbshell {

// What an exercise asks: draw the tree after inserting keys into the empty
// tree; draw it after removing a key from a given tree; name the case at
// each step of an insertion or a removal; repair a tree after a key is
// linked in or taken out.
enum class ExerciseKind { insert, remove, cases, repair };

// "insert", "remove", "cases", "repair", as --kinds takes them.
std::string_view kind_name(ExerciseKind kind);
// The kinds a --kinds word names, "insert,cases", each once, in order;
// false with a message naming the word at fault.
bool read_kinds(std::string_view word, std::vector<ExerciseKind>& kinds, std::string& error);

struct WorksheetOptions {
    std::uint64_t seed = 0;
    std::size_t count = 8;              // exercises, 1 to MAX_EXERCISES
    TreeKind tree = TreeKind::textbook; // the tree the exercises are on
    std::vector<ExerciseKind> kinds;    // taken in turn; none: all four
};

// The most exercises a sheet holds, and the most keys an exercise's trees
// hold, small enough for paper.
constexpr std::size_t MAX_EXERCISES = 40;
constexpr std::size_t MAX_EXERCISE_KEYS = 15;

struct Exercise {
    ExerciseKind kind = ExerciseKind::insert;
    std::vector<std::int32_t> built; // the keys inserted, in order, into the empty tree first
    bool inserting = true;           // remove, cases, repair: the operation asked about
    std::int32_t key = 0;            // and its key
    bool given = false;              // the question shows a tree
    TreeShape shown;                 // that tree: the tree built, or for a repair the tree
                                     // with the key linked in or taken out
    std::string shown_note;          // what the question says of it (where an extra black sits)
    TreeShape answer;                // the tree at the end
    std::vector<Figure> steps;       // the steps, with their trees
    std::string focus;               // what the exercise was picked to show, for the key
    std::string script;              // the shell lines that replay it, separated by "; "
};

struct Worksheet {
    WorksheetOptions options;
    std::vector<Exercise> exercises;
};

// The exercises the options ask for: each a small tree, made by the
// session, picked so that the cases of its kind come up in turn.
Worksheet make_worksheet(const WorksheetOptions& options);

// The task of an exercise in words, and how to check it at the shell.
std::string task_text(const Exercise& exercise, TreeKind tree);
std::string how_to_check(const Exercise& exercise);

} // namespace rbshell

#endif
