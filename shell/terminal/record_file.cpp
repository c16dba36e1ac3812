#include "terminal/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace rbterm {

namespace {

constexpr const char* FOLDER = "red-black-shell";
constexpr const char* NAME = "record";
// Set-aside records are numbered from 2 on after the first; past this
// many of one kind the record is left where it is.
constexpr int MOST_SET_ASIDE = 1000;

std::string absolute_variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string failure(const std::string& what, int reason)
{
    return what + ": " + std::strerror(reason);
}

// Makes `path` and the folders above it, for the user alone.
bool make_folders(const std::string& path, std::string& why)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            why = failure("cannot make " + part, errno);
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

// The lock on the file beside the record, held while it is read and
// written; released when the object goes.
class Lock {
public:
    explicit Lock(const std::string& path)
        : fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd < 0) {
            reason = errno;
            return;
        }
        while (flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                reason = errno;
                close(fd);
                fd = -1;
                return;
            }
        }
    }
    ~Lock()
    {
        if (fd >= 0) {
            close(fd); // and with it the lock
        }
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    bool held() const { return fd >= 0; }
    int why() const { return reason; }

private:
    int fd;
    int reason = 0;
};

// How reading a file went.
struct Reading {
    bool read = false;
    bool missing = false; // there is no file
    int reason = 0;       // why it could not be read
};

// The file's bytes, up to one past the longest record.
Reading read_file(const std::string& path, std::string& text)
{
    Reading reading;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reading.missing = errno == ENOENT;
        reading.reason = errno;
        return reading;
    }
    text.clear();
    char block[4096];
    while (text.size() <= rbshell::MAX_RECORD_BYTES) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            reading.reason = got < 0 ? errno : 0;
            reading.read = got == 0;
            close(fd);
            return reading;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    close(fd);
    reading.read = true;
    return reading;
}

std::string set_aside_as(const std::string& told, const std::string& aside)
{
    return told + ": it is set aside as " + aside + ", and this shell starts an empty record";
}

std::string not_set_aside(const std::string& told, const std::string& aside, int reason)
{
    return failure(told + ", and cannot be set aside as " + aside, reason);
}

bool write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

std::string RecordFile::default_place()
{
    const std::string state = absolute_variable("XDG_STATE_HOME");
    if (!state.empty()) {
        return state + "/" + FOLDER;
    }
    const std::string home = absolute_variable("HOME");
    return home.empty() ? std::string() : home + "/.local/state/" + FOLDER;
}

RecordFile::RecordFile(std::string place) : folder(std::move(place)), record(folder + "/" + NAME) {}

void RecordFile::load(rbshell::Progress& progress, std::vector<std::string>& said)
{
    struct stat found {};
    if (stat(record.c_str(), &found) != 0) {
        progress = rbshell::Progress(); // none yet, or no folder for one: said when it is kept
        return;
    }
    const Lock lock(record + ".lock");
    if (!lock.held()) {
        said.push_back(failure("cannot lock " + record + ".lock", lock.why()) +
                       "; the record is not read");
        return;
    }
    rbshell::Progress read;
    if (read_under_lock(read, said)) {
        progress = std::move(read);
    }
}

void RecordFile::keep(rbshell::Progress& progress, std::vector<std::string>& said)
{
    std::string why;
    if (!make_folders(folder, why)) {
        if (!failing) {
            said.push_back(why + "; the record is kept in memory only");
        }
        failing = true;
        return;
    }
    const Lock lock(record + ".lock");
    rbshell::Progress base;
    if (!lock.held()) {
        why = failure("cannot lock " + record + ".lock", lock.why());
    } else if (read_under_lock(base, said)) {
        rbshell::Progress merged = progress.onto(std::move(base));
        if (write(merged, why)) {
            progress = std::move(merged);
            failing = false;
            return;
        }
    } else {
        why = "the record is not kept";
    }
    if (!failing) {
        said.push_back(why + "; this shell's attempts are kept in memory and written with the "
                             "next one");
    }
    failing = true;
}

// Reads the record while the lock is held: a missing one is empty; one
// that cannot be read is set aside, and is empty too. False if the file
// is there but cannot be read at all.
bool RecordFile::read_under_lock(rbshell::Progress& progress, std::vector<std::string>& said)
{
    std::string text;
    const Reading reading_file = read_file(record, text);
    if (!reading_file.read) {
        if (reading_file.missing) {
            progress = rbshell::Progress();
            return true;
        }
        said.push_back(failure("cannot read " + record, reading_file.reason));
        return false;
    }
    rbshell::RecordReading reading = rbshell::read_record(text);
    switch (reading.problem) {
    case rbshell::RecordReading::Problem::none:
        progress = std::move(reading.progress);
        return true;
    case rbshell::RecordReading::Problem::damaged:
        set_aside("is damaged (" + reading.why + ")", ".damaged", said);
        break;
    case rbshell::RecordReading::Problem::newer:
        set_aside("is from a newer version of the shell (" + reading.why + ")", ".newer", said);
        break;
    }
    progress = rbshell::Progress();
    return true;
}

// The record under a new name no file has: link() never replaces one.
void RecordFile::set_aside(const std::string& why, const char* suffix,
                           std::vector<std::string>& said)
{
    const std::string told = "the record " + record + " " + why;
    for (int number = 1; number <= MOST_SET_ASIDE; ++number) {
        std::string aside = record + suffix;
        if (number > 1) {
            aside += "." + std::to_string(number);
        }
        if (link(record.c_str(), aside.c_str()) == 0) {
            unlink(record.c_str());
            said.push_back(set_aside_as(told, aside));
            return;
        }
        if (errno != EEXIST) {
            said.push_back(not_set_aside(told, aside, errno));
            return;
        }
    }
    said.push_back("the record " + record + " " + why + ", and " + record + suffix +
                   " and the names after it are taken");
}

// The record whole into a new file, on the disk, then renamed over the old.
bool RecordFile::write(const rbshell::Progress& progress, std::string& why)
{
    const std::string fresh = record + ".new";
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = failure("cannot write " + fresh, errno);
        return false;
    }
    const bool written = write_all(fd, rbshell::record_text(progress)) && fsync(fd) == 0;
    const int reason = errno;
    if (close(fd) != 0 || !written) {
        why = failure("cannot write " + fresh, written ? errno : reason);
        unlink(fresh.c_str());
        return false;
    }
    if (rename(fresh.c_str(), record.c_str()) != 0) {
        why = failure("cannot rename " + fresh + " to " + record, errno);
        unlink(fresh.c_str());
        return false;
    }
    const int place = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (place >= 0) {
        fsync(place); // the rename itself, on the disk
        close(place);
    }
    return true;
}

} // namespace rbterm
