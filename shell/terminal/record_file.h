// The record of exercises (exercise/progress.h) in a file of its own, which
// several shells may share: $XDG_STATE_HOME/red-black-shell/record, or
// ~/.local/state/red-black-shell/record when XDG_STATE_HOME is not set.
//
// The file is written whole or not at all: the record goes into a new file
// beside it, is flushed to the disk, and is renamed over it. Two shells at
// once lose neither's attempts: each holds a lock on a file beside the
// record while it reads and writes, reads the record again, and applies
// the attempts it made since it last kept the record on top of what it
// finds. A record that cannot be read (damaged, or from a newer version)
// is set aside under a name of its own, never overwritten, and the shell
// goes on from an empty record; the message names both files.
//
//     RecordFile file(RecordFile::default_place());
//     std::vector<std::string> said;           // what to tell the user, one line each
//     file.load(session.progress(), said);
//     ... a line changes the record (Result::exercise.recorded) ...
//     file.keep(session.progress(), said);

#ifndef RED_BLACK_SHELL_RECORD_FILE_H
#define RED_BLACK_SHELL_RECORD_FILE_H

#include <string>
#include <vector>

#include "exercise/progress.h"

namespace rbterm {

class RecordFile {
public:
    // The folder the record goes in, from the environment; empty when
    // neither XDG_STATE_HOME nor HOME names an absolute path.
    static std::string default_place();

    // The record in the folder `place`, which is made when the record is
    // first kept.
    explicit RecordFile(std::string place);

    const std::string& path() const { return record; }

    // Reads the record into `progress`, which is left empty when there is
    // none or it cannot be read.
    void load(rbshell::Progress& progress, std::vector<std::string>& said);
    // Writes what changed in `progress` since it was last kept onto the
    // record as it now stands, and takes the result into `progress`. When
    // it cannot, `progress` keeps its changes for the next time.
    void keep(rbshell::Progress& progress, std::vector<std::string>& said);

private:
    bool read_under_lock(rbshell::Progress& progress, std::vector<std::string>& said);
    bool write(const rbshell::Progress& progress, std::string& why);
    void set_aside(const std::string& why, const char* suffix, std::vector<std::string>& said);

    std::string folder;
    std::string record;
    bool failing = false; // the last keep failed, and said so
};

} // namespace rbterm

#endif
