/*
 * Carries the session's progress from one run to the next through a file. open_record() finds the
 * place and loads what is there, and has to run before keep_record(), which saves after a result
 * that recorded an exercise and otherwise does nothing.
 */
#include "terminal/record.h"

#include <optional>
#include <string>
#include <vector>

#include "terminal/errors.h"
#include "terminal/record_file.h"

namespace rbterm {

namespace {

// The record's file, once opened; none with --no-record, or when no folder
// can hold it (then `nowhere` until that is said).
std::optional<RecordFile> file;
bool nowhere = false;

void tell(const std::vector<std::string>& said)
{
    for (const std::string& line : said) {
        report_error(PROGRAM, line);
    }
}

} // namespace

void open_record(rbshell::Session& session, bool wanted)
{
    const std::string place = wanted ? RecordFile::default_place() : std::string();
    nowhere = wanted && place.empty();
    if (place.empty()) {
        return;
    }
    file.emplace(place);
    std::vector<std::string> said;
    file->load(session.progress(), said);
    tell(said);
}

void keep_record(rbshell::Session& session, const rbshell::Result& result)
{
    if (!result.exercise.recorded) {
        return;
    }
    if (file) {
        std::vector<std::string> said;
        file->keep(session.progress(), said);
        tell(said);
        return;
    }
    session.progress().kept();
    if (nowhere) {
        // Cleared so that the message comes once in a run, at the first exercise recorded; a run
        // that records none does not see it.
        nowhere = false;
        tell({"neither XDG_STATE_HOME nor HOME names a folder for the record of exercises: it is "
              "kept for this run only"});
    }
}

} // namespace rbterm
