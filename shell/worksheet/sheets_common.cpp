/*
 * Builds the wording as plain strings from the worksheet's options and an exercise's fields; the
 * three functions share no state and can be called in any order.
 */
#include "worksheet/sheets_common.h"

namespace rbshell {

std::string sheet_title(const Worksheet& sheet, bool answers)
{
    // The number is the seed, so a sheet and its key show the same one.
    return "Red-black trees: worksheet " + std::to_string(sheet.options.seed) +
           (answers ? ", answers" : "");
}

std::string sheet_intro(const Worksheet& sheet)
{
    // Any kind but textbook gets the variant's wording, a newly added one included.
    const std::string tree =
        sheet.options.tree == TreeKind::textbook
            ? "the textbook's red-black tree (Cormen, Leiserson, Rivest and Stein, chapter 13)"
            : "red-black-shell's variant, whose insertion runs its fix-up pass once for every "
              "node the new key was compared with, and whose removal never repairs a lost black";
    return "The exercises are on " + tree +
           ". Equal keys go to the right. In the drawings a red node is lightly filled, with a "
           "dashed outline and the tag R; a black node is filled black, with the tag B.";
}

std::string exercise_heading(const Exercise& exercise, std::size_t number)
{
    // Stands for ExerciseKind::insert, whose case only breaks. Only cases and repair read
    // `inserting`: cases with it false, numbered 3, gives "Exercise 3: the steps of a removal".
    const char* what = "insertion";
    switch (exercise.kind) {
    case ExerciseKind::remove:
        what = "removal";
        break;
    case ExerciseKind::cases:
        what = exercise.inserting ? "the steps of an insertion" : "the steps of a removal";
        break;
    case ExerciseKind::repair:
        what = exercise.inserting ? "repair after an insertion" : "repair after a removal";
        break;
    case ExerciseKind::insert:
        break;
    }
    return "Exercise " + std::to_string(number) + ": " + what;
}

} // namespace rbshell
