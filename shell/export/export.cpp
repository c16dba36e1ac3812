/*
 * Picks the writer for a format and words what export tells the user: why there are no steps to
 * draw, what was written, and the help. The functions return text and leave writing the file to
 * their caller. The limits quoted are the constants KeptSteps tests, so message and behaviour
 * change together.
 */
#include "export/export.h"

#include "commands/words.h"
#include "core/shell_limits.h"
#include "export/dot.h"
#include "export/svg.h"
#include "export/text.h"
#include "export/tikz.h"

namespace rbshell {

std::string file_text(const Document& document, ExportFormat format, std::size_t width)
{
    // Text is handled after the switch, so every path returns; width matters to that format alone.
    switch (format) {
    case ExportFormat::svg:
        return svg_file(document);
    case ExportFormat::dot:
        return dot_file(document);
    case ExportFormat::tikz:
        return tikz_file(document);
    case ExportFormat::text:
        break;
    }
    return text_file(document, width);
}

std::string steps_problem(const KeptSteps& kept)
{
    // Steps are made when KeptSteps::steps() is first called, and only then can too_many be set.
    // Asked before that, this returns "" even for a change that proves too long.
    const std::string last = "the last change, \"" + shown_line(kept.line()) + "\", ";
    switch (kept.why()) {
    case StepsKept::none_yet:
        return "export steps: no command has changed the trees yet";
    case StepsKept::too_large:
        // The line is not quoted here because keep() clears it for a change on large trees.
        return "export steps: the last change ran on trees of more than " +
               with_thousands(EXPORT_TREE_KEYS) + " keys; steps are kept for drawing while the " +
               "trees hold at most " + with_thousands(EXPORT_TREE_KEYS);
    case StepsKept::too_many:
        // The limit counts the steps of both trees together, shown or not: exactly EXPORT_STEPS
        // are still kept, one more drops them all.
        return "export steps: " + last + "took more than " + with_thousands(EXPORT_STEPS) +
               " steps; steps are kept for drawing up to " + with_thousands(EXPORT_STEPS) +
               " a command";
    case StepsKept::no_steps:
        return "export steps: " + last +
               "took no steps to draw (insert, remove and random take steps)";
    case StepsKept::kept:
        break;
    }
    return "";
}

std::string written_line(const Document& document, ExportFormat format, const std::string& file,
                         std::size_t bytes)
{
    const std::size_t count = document.figures.size();
    std::string what;
    // Steps are tested first, so a document of two steps reads "2 steps" and not "both trees".
    if (document.steps) {
        what = with_thousands(count) + (count == 1 ? " step" : " steps");
    } else if (count == 2) {
        what = "both trees";
    } else {
        // The name comes from the figure's tree, as a tree drawn alone has an empty heading. The
        // document must hold a figure here, since front() on an empty vector is undefined.
        what = "the " + std::string(tree_name(document.figures.front().tree)) + " tree";
    }
    return "export: wrote " + what + " to " + quoted(file) + " (" +
           std::string(format_name(format)) + ", " + with_thousands(bytes) +
           (bytes == 1 ? " byte" : " bytes") + ")\n";
}

std::string export_help()
{
    return "export FORMAT FILE [nil] [steps] [--force] writes the trees shown to FILE:\n"
           "  text   the picture print draws, byte for byte\n"
           "  svg    a drawing for print in black and white: red nodes lightly filled with a\n"
           "         dashed outline and R, black nodes filled black with B; each node's\n"
           "         element carries data-key, data-color, data-parent and data-side\n"
           "  dot    a graph for Graphviz (dot -Tpdf FILE -o tree.pdf), left children left\n"
           "  tikz   a LaTeX document (standalone class, TikZ) for pdflatex; each picture,\n"
           "         \\begin{tikzpicture} to \\end{tikzpicture}, pastes into your own\n"
           "nil draws the empty leaves as small black squares (not in text). steps draws\n"
           "every step of the last command that changed the trees, each under its trace\n"
           "line, kept while that command's trees hold at most " +
           with_thousands(EXPORT_TREE_KEYS) + " keys and it takes at most\n" +
           with_thousands(EXPORT_STEPS) +
           " steps. With tree both, both trees are drawn; with view 234 or both, each\n"
           "tree's 2-3-4 tree below it, and each step's as the trace reads it. FILE is\n"
           "one word (no blanks, no #). An existing FILE is left as it is unless --force\n"
           "is given; the file is written whole or not at all, and a failure says why\n"
           "and changes nothing.\n";
}

} // namespace rbshell
