/*
 * Builds the worksheet in memory, hands its files to the writer in one call, and turns the outcome
 * into one message and an exit status.
 */
#include "terminal/worksheet_run.h"

#include <string>
#include <vector>

#include "commands/words.h"
#include "terminal/errors.h"
#include "terminal/output.h"
#include "worksheet/files.h"

namespace rbterm {

int run_worksheet(const WorksheetArguments& worksheet)
{
    const rbshell::Worksheet sheet = rbshell::make_worksheet(worksheet.sheet);
    const std::string prefix = worksheet.output;
    // An empty string means success; otherwise it is the reason to report.
    const std::string problem = rbshell::write_sheet_files(
        rbshell::sheet_files(sheet, worksheet.latex), prefix, worksheet.latex, worksheet.force);
    if (!problem.empty()) {
        report_error(PROGRAM, problem);
        return SCRIPT_ERROR;
    }
    // Takes the same prefix and latex choice as the writing; the sheet's name comes first, the
    // answers' second.
    const std::vector<std::string> names = rbshell::sheet_names(prefix, worksheet.latex);
    output.add("wrote the worksheet to " + rbshell::quoted(names[0]) + " and its answers to " +
               rbshell::quoted(names[1]) + "\n");
    output.flush();
    return 0;
}

} // namespace rbterm
