/*
 * Builds the sheet and its key as two complete LaTeX documents. Each exercise is opened and closed
 * by a pair of helpers that put it in a minipage, which TeX does not split across pages, so a
 * block must use both. Plain text is escaped before it enters the body; pictures are already TikZ
 * code and are inserted unchanged.
 */
#include "export/tikz.h"
#include "worksheet/sheets.h"
#include "worksheet/sheets_common.h"

namespace rbshell {

namespace {

// A text block that fits on A4 and on Letter alike.
std::string preamble(const Worksheet& sheet, bool answers)
{
    // The title appears twice: unescaped in a TeX comment, where special characters do nothing,
    // and escaped in the heading.
    return "% " + sheet_title(sheet, answers) +
           ", made by red-black-shell --worksheet.\n"
           "\\documentclass[11pt]{article}\n"
           "\\usepackage[a4paper, textwidth=170mm, textheight=235mm]{geometry}\n"
           "\\usepackage{tikz}\n"
           "\\pagestyle{empty}\n"
           "\\setlength{\\parindent}{0pt}\n"
           "\\begin{document}\n"
           "\\section*{" +
           latex_escaped(sheet_title(sheet, answers)) + "}\n" + latex_escaped(sheet_intro(sheet)) +
           "\n\n\\bigskip\n";
}

std::string picture(const TreeShape& shape, TreeKind tree)
{
    Figure figure;
    figure.tree = tree;
    figure.shape = shape;
    return "\\begin{center}\n" + tikz_picture(figure, false) + "\\end{center}\n";
}

std::string open(const Exercise& exercise, std::size_t number)
{
    // The kind and script go into a TeX comment unescaped. They must stay on one line, since a
    // newline would end the comment and typeset the rest.
    return "% " + std::string(kind_name(exercise.kind)) + ": " + exercise.script +
           "\n\\noindent\\begin{minipage}{\\linewidth}\n\\subsection*{" +
           latex_escaped(exercise_heading(exercise, number)) + "}\n";
}

std::string close(const Exercise& exercise)
{
    // The text before this already ends in a newline, so the leading one makes a blank line and
    // ends the paragraph before the skip. The braces keep the small type to the check line.
    return "\n\\smallskip{\\small " + latex_escaped(how_to_check(exercise)) +
           "}\n\\end{minipage}\n\\bigskip\n\n";
}

std::string question(const Exercise& exercise, std::size_t number, TreeKind tree)
{
    std::string text = open(exercise, number) + latex_escaped(task_text(exercise, tree)) + "\n";
    if (exercise.given) {
        text += picture(exercise.shown, tree);
    }
    if (!exercise.shown_note.empty()) {
        text += latex_escaped(exercise.shown_note) + "\n";
    }
    if (exercise.kind == ExerciseKind::cases) {
        text += "\\begin{enumerate}\n";
        for (std::size_t i = 0; i < exercise.steps.size(); ++i) {
            // Each item is a rule filling the rest of its line, one for each recorded step.
            text += "\\item \\hrulefill\n";
        }
        text += "\\end{enumerate}\n";
    } else {
        // The blank line this makes ends the paragraph, so the 50 mm of working space falls below
        // the text or picture and not inside it.
        text += "\n\\vspace*{50mm}\n";
    }
    return text + close(exercise);
}

std::string answer(const Exercise& exercise, std::size_t number, TreeKind tree)
{
    // The closing blank line keeps the focus apart from the task or tree that follows.
    std::string text = open(exercise, number) + "{\\small Chosen to show " +
                       latex_escaped(exercise.focus) + ".}\n\n";
    if (exercise.kind != ExerciseKind::insert) {
        text += latex_escaped(task_text(exercise, tree)) + "\n";
    }
    // Only cases and repair list their steps; the other two kinds ask for the final tree alone.
    if (exercise.kind != ExerciseKind::insert && exercise.kind != ExerciseKind::remove) {
        text += "\\begin{enumerate}\\small\n";
        for (const Figure& step : exercise.steps) {
            text += "\\item " + latex_escaped(caption_of(step)) + "\n";
        }
        text += "\\end{enumerate}\n";
    }
    text += "The tree at the end:\n" + picture(exercise.answer, tree);
    return text + close(exercise);
}

} // namespace

std::string sheet_latex(const Worksheet& sheet)
{
    std::string text = preamble(sheet, false);
    for (std::size_t i = 0; i < sheet.exercises.size(); ++i) {
        // Passes i + 1, as answers_latex does, so the same number names the same exercise in both
        // documents.
        text += question(sheet.exercises[i], i + 1, sheet.options.tree);
    }
    return text + "\\end{document}\n";
}

std::string answers_latex(const Worksheet& sheet)
{
    std::string text = preamble(sheet, true);
    for (std::size_t i = 0; i < sheet.exercises.size(); ++i) {
        text += answer(sheet.exercises[i], i + 1, sheet.options.tree);
    }
    return text + "\\end{document}\n";
}

} // namespace rbshell
