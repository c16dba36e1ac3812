/*
 * Makes a document from what the session shows, either its trees as they stand or the steps kept,
 * and hands back its text or writes it to a file. Both ways go through export_document, which
 * refuses while a quiz or a try is going on, when the trees are all empty or when one is too
 * large. Problems travel as a message, and an empty message means there is none.
 */
#include "session/runner.h"

#include "Survey.h"
#include "commands/words.h"
#include "core/shell_limits.h"
#include "export/export.h"
#include "export/safe_file.h"
#include "show/shown_trees.h"

namespace rbshell {

namespace {

// The most keys a tree may hold for export to draw it in svg, dot or tikz;
// text draws what print draws.
constexpr std::size_t MOST_DRAWN_KEYS = 10'000;

bool all_empty(const TreeRoots& roots, Shown shown)
{
    for (const TreeKind tree : shown_trees(shown)) {
        if (roots.of(tree) != nullptr) {
            return false;
        }
    }
    return true;
}

// Why the trees shown are too large to draw, or "".
std::string size_problem(const TreeRoots& roots, Shown shown, ExportFormat format)
{
    // Each tree is measured by itself and the first one too large gives the message: two trees of
    // 6,000 keys pass for svg, though they hold 12,000 together. A tree of exactly MOST_DRAWN_KEYS
    // is still drawn.
    for (const TreeKind tree : shown_trees(shown)) {
        const Survey found = survey(roots.of(tree));
        if (format == ExportFormat::text && found.picture_bytes > MAX_PICTURE_BYTES) {
            return "export: the picture would take " + with_thousands(found.picture_bytes) +
                   " bytes, over the " + in_mebibytes(MAX_PICTURE_BYTES) + " print draws";
        }
        if (format != ExportFormat::text && found.nodes > MOST_DRAWN_KEYS) {
            return "export: the tree holds " + with_thousands(found.nodes) + " keys; " +
                   std::string(format_name(format)) + " draws trees of up to " +
                   with_thousands(MOST_DRAWN_KEYS);
        }
    }
    return "";
}

} // namespace

// The line as typed: it is put in words only if export tells of it.
std::string_view Runner::change_line() const
{
    // The view points into one of these strings, so it must be used before that string changes.
    return tried_line.empty() ? std::string_view(result->kept_line) : std::string_view(tried_line);
}

// On false, error says why, but document may have been filled all the same, so callers must go by
// the value returned.
bool Runner::export_document(const ExportRequest& request, Document& document, std::string& error)
{
    if (quizzes.asking() || attempt.trying()) {
        error = "export waits until the quiz or the try is over";
        return false;
    }
    // Steps are dealt with before the emptiness check, so a command that left the tree empty is
    // not refused on that ground.
    if (request.steps) {
        const std::vector<StepRecord>& steps = kept.steps();
        error = steps_problem(kept);
        document =
            steps_document(steps, shown, request.nil, draws_234(view) ? &kept.before() : nullptr);
        return error.empty();
    }
    const TreeRoots shown_roots = roots();
    if (all_empty(shown_roots, shown)) {
        error = shown == Shown::both ? "export: both trees are empty; nothing to draw"
                                     : "export: the tree is empty; nothing to draw";
        return false;
    }
    error = size_problem(shown_roots, shown, request.format);
    document = trees_document(shown_roots, shown, request.nil, draws_234(view));
    return error.empty();
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the file's text, then the error.
bool Runner::export_text(const ExportRequest& request, std::size_t width, std::string& text,
                         std::string& error)
{
    Document document;
    if (!export_document(request, document, error)) {
        return false;
    }
    text = file_text(document, request.format, width);
    return true;
}

void Runner::export_file(const Command& command)
{
    Document document;
    if (!export_document(command.exported, document, error)) {
        fail(error);
        return;
    }
    // A width of 0 in how means none is set there: with how.width 0 and options.width 80, the text
    // gets 80.
    const std::size_t width = how.width != 0 ? how.width : options.width;
    const std::string text = file_text(document, command.exported.format, width);
    // The text is complete before the file is touched, so an export refused above writes nothing.
    const std::string problem = write_whole_file(command.file, text, command.force);
    if (!problem.empty()) {
        fail("export: " + problem);
        return;
    }
    say(written_line(document, command.exported.format, command.file, text.size()));
}

} // namespace rbshell
