/*
 * Renders a worksheet and its key as two texts, then puts them on disk as a pair. Rendering
 * touches no file, and the writer checks both names before it writes the first.
 */
#include "worksheet/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "commands/words.h"
#include "export/safe_file.h"
#include "worksheet/sheets.h"

namespace rbshell {

SheetFiles sheet_files(const Worksheet& sheet, bool latex)
{
    if (latex) {
        return {sheet_latex(sheet), answers_latex(sheet)};
    }
    return {sheet_html(sheet), answers_html(sheet)};
}

std::vector<std::string> sheet_names(const std::string& prefix, bool latex)
{
    const std::string extension = latex ? ".tex" : ".html";
    // The order matters: write_sheet_files puts the sheet under the first name and the key under
    // the second. "week" gives "week.html" and "week-answers.html".
    return {prefix + extension, prefix + "-answers" + extension};
}

std::string write_sheet_files(const SheetFiles& files, const std::string& prefix, bool latex,
                              bool force)
{
    const std::vector<std::string> names = sheet_names(prefix, latex);
    struct stat found {};
    for (const std::string& name : names) {
        // lstat does not follow a symbolic link, so even a link to nothing counts as a name taken.
        if (!force && lstat(name.c_str(), &found) == 0) {
            return quoted(name) + " exists and is left as it is; add --force to write over it";
        }
    }
    // Must be asked before the write, after which the name exists either way.
    const bool replaced = lstat(names[0].c_str(), &found) == 0;
    std::string problem = write_whole_file(names[0], files.sheet, force);
    if (!problem.empty()) {
        return problem;
    }
    problem = write_whole_file(names[1], files.answers, force);
    if (!problem.empty() && !replaced) {
        unlink(names[0].c_str());
    }
    return problem;
}

} // namespace rbshell
