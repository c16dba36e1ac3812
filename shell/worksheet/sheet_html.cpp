/*
 * Builds the sheet and its key as two complete HTML pages. Both share the head, the section
 * opening and the drawing, and walk the exercises in the same order, so an exercise has the same
 * number in each. Plain text is escaped as it is put into the page, while drawings arrive as
 * markup and go in as they are.
 */
#include "export/svg.h"
#include "worksheet/sheets.h"
#include "worksheet/sheets_common.h"

namespace rbshell {

namespace {

// Printed, each exercise stays on one page, and a drawing is never wider
// than the page.
constexpr const char* STYLE =
    "@page { margin: 15mm; }\n"
    "body { font-family: serif; font-size: 11pt; max-width: 180mm; margin: 0 auto; color: #000; "
    "background: #fff; }\n"
    "h1 { font-size: 16pt; }\n"
    "h2 { font-size: 12pt; margin: 0 0 2mm; }\n"
    ".exercise { break-inside: avoid; page-break-inside: avoid; border-top: 1px solid #888; "
    "padding: 3mm 0 4mm; }\n"
    ".exercise svg { max-width: 100%; height: auto; display: block; margin: 2mm 0; }\n"
    ".work { height: 55mm; border: 1px dashed #aaa; margin: 2mm 0; }\n"
    ".blanks li { height: 7mm; border-bottom: 1px solid #aaa; }\n"
    ".check, .focus { font-size: 9.5pt; }\n"
    ".steps { font-size: 9.5pt; }\n";

std::string head(const Worksheet& sheet, bool answers)
{
    // Escaped once here, then used for both the page's title and its heading.
    const std::string title = xml_escaped(sheet_title(sheet, answers));
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           title + "</title>\n<style>\n" + STYLE + "</style>\n</head>\n<body>\n<h1>" + title +
           "</h1>\n<p>" + xml_escaped(sheet_intro(sheet)) + "</p>\n";
}

// The id joins the page's own word to the number, giving "exercise-3" on the sheet and "answer-3"
// in the key. The script goes into a quoted attribute, so it has to be escaped like the visible
// text.
std::string section_open(const Exercise& exercise, std::size_t number, const char* id)
{
    return "<section class=\"exercise\" id=\"" + std::string(id) + "-" + std::to_string(number) +
           "\" data-kind=\"" + std::string(kind_name(exercise.kind)) + "\" data-script=\"" +
           xml_escaped(exercise.script) + "\">\n<h2>" +
           xml_escaped(exercise_heading(exercise, number)) + "</h2>\n";
}

std::string drawing(const TreeShape& shape, TreeKind tree)
{
    // Only the tree and its shape are set; the figure's other fields keep their defaults.
    Figure figure;
    figure.tree = tree;
    figure.shape = shape;
    return svg_element(figure, false);
}

// The text is escaped but the class name is not, so pass a plain literal for `type`.
std::string paragraph(const std::string& text, const char* type)
{
    return "<p class=\"" + std::string(type) + "\">" + xml_escaped(text) + "</p>\n";
}

std::string question(const Exercise& exercise, std::size_t number, TreeKind tree)
{
    std::string text = section_open(exercise, number, "exercise");
    text += paragraph(task_text(exercise, tree), "task");
    // An insert exercise starts from an empty tree and has nothing to show here.
    if (exercise.given) {
        text += drawing(exercise.shown, tree);
    }
    if (!exercise.shown_note.empty()) {
        text += paragraph(exercise.shown_note, "note");
    }
    if (exercise.kind == ExerciseKind::cases) {
        text += "<ol class=\"blanks\">\n";
        // One blank for each recorded step, matching the number of steps the task states.
        for (std::size_t i = 0; i < exercise.steps.size(); ++i) {
            text += "<li></li>\n";
        }
        text += "</ol>\n";
    } else {
        text += "<div class=\"work\"></div>\n";
    }
    return text + paragraph(how_to_check(exercise), "check") + "</section>\n";
}

std::string answer(const Exercise& exercise, std::size_t number, TreeKind tree)
{
    std::string text = section_open(exercise, number, "answer");
    text += paragraph("Chosen to show " + exercise.focus + ".", "focus");
    // The insert task is left out of the key; its keys can still be read in the script of the
    // check line below.
    if (exercise.kind != ExerciseKind::insert) {
        text += paragraph(task_text(exercise, tree), "task");
    }
    // Steps are recorded for the insert and remove kinds too, but those ask only for the final
    // tree, so their steps are not listed.
    if (exercise.kind != ExerciseKind::insert && exercise.kind != ExerciseKind::remove) {
        text += "<ol class=\"steps\" data-tree=\"" + std::string(tree_name(tree)) + "\">\n";
        for (const Figure& step : exercise.steps) {
            text += "<li>" + xml_escaped(caption_of(step)) + "</li>\n";
        }
        text += "</ol>\n";
    }
    // The final tree is drawn for each kind, including cases, whose question asks only for the
    // steps.
    text += "<figure class=\"answer\">\n" + drawing(exercise.answer, tree) +
            "<figcaption>The tree at the end.</figcaption>\n</figure>\n";
    return text + paragraph(how_to_check(exercise), "check") + "</section>\n";
}

} // namespace

std::string sheet_html(const Worksheet& sheet)
{
    std::string text = head(sheet, false);
    for (std::size_t i = 0; i < sheet.exercises.size(); ++i) {
        // Numbers start at 1, and answers_html counts the same way, so "answer-3" belongs to
        // "exercise-3".
        text += question(sheet.exercises[i], i + 1, sheet.options.tree);
    }
    return text + "</body>\n</html>\n";
}

std::string answers_html(const Worksheet& sheet)
{
    std::string text = head(sheet, true);
    for (std::size_t i = 0; i < sheet.exercises.size(); ++i) {
        text += answer(sheet.exercises[i], i + 1, sheet.options.tree);
    }
    return text + "</body>\n</html>\n";
}

} // namespace rbshell
