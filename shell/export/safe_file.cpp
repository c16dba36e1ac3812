#include "export/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands/words.h"

namespace rbshell {

namespace {

std::string cannot(const std::string& path, const std::string& why)
{
    return "cannot write " + quoted(path) + ": " + why + "; nothing written";
}

std::string already_there(const std::string& path)
{
    return quoted(path) + " exists and is left as it is; add --force to write over it";
}

std::string reason(int error) { return std::strerror(error); }

// The folder a path is in, with its slash: "" for a name alone.
std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path of the file to write in the end: the path itself, or the file a
// symbolic link names. `exists` tells whether there is one, and its mode.
struct Target {
    std::string path;
    bool exists = false;
    mode_t mode = 0;
    std::string problem;
};

Target target_of(const std::string& path, bool force)
{
    Target target;
    target.path = path;
    struct stat found {};
    if (lstat(path.c_str(), &found) != 0) {
        if (errno != ENOENT) {
            target.problem = cannot(path, reason(errno));
        }
        return target;
    }
    if (S_ISLNK(found.st_mode)) {
        char* named = realpath(path.c_str(), nullptr);
        if (named == nullptr) {
            target.problem =
                cannot(path, "the symbolic link names no file (" + reason(errno) + ")");
            return target;
        }
        target.path = named;
        std::free(named);
        if (stat(target.path.c_str(), &found) != 0) {
            target.problem = cannot(path, reason(errno));
            return target;
        }
    }
    target.exists = true;
    target.mode = found.st_mode & 07777U;
    if (S_ISDIR(found.st_mode)) {
        target.problem = cannot(path, "it is a directory");
    } else if (!S_ISREG(found.st_mode)) {
        target.problem = cannot(path, "it is not a regular file");
    } else if (!force) {
        target.problem = already_there(path);
    }
    return target;
}

// The permissions a new file gets: what the umask leaves of rw-rw-rw-.
mode_t new_file_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666U & ~mask;
}

bool write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t wrote = write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            if (wrote == 0) {
                errno = EIO;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// The new file's contents, on the disk: written, flushed, closed, with the
// permissions the file should have. On failure, errno says why.
bool fill(int fd, std::string_view text, mode_t mode)
{
    if (fchmod(fd, mode) != 0 || !write_all(fd, text) || fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    return close(fd) == 0;
}

// The new file takes the target's name: over it, with force; else only
// while no file has that name, which a hard link tells at once. Where the
// file system has no hard links, the name is looked at first.
bool put_in_place(const std::string& temporary, const std::string& target, bool replace)
{
    if (replace) {
        return rename(temporary.c_str(), target.c_str()) == 0;
    }
    if (link(temporary.c_str(), target.c_str()) == 0) {
        unlink(temporary.c_str());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) {
        return false;
    }
    struct stat found {};
    if (lstat(target.c_str(), &found) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(temporary.c_str(), target.c_str()) == 0;
}

// The folder's entry for the new name reaches the disk too, where the
// folder can be synced.
void sync_folder(const std::string& target)
{
    const std::string folder = folder_of(target);
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

std::string write_whole_file(const std::string& path, std::string_view text, bool force)
{
    if (path.empty() || path.back() == '/') {
        return cannot(path, "it names a folder, not a file");
    }
    if (path.find('\0') != std::string::npos) {
        return cannot(path, "a file name cannot hold a zero byte");
    }
    const Target target = target_of(path, force);
    if (!target.problem.empty()) {
        return target.problem;
    }
    std::string temporary = folder_of(target.path) + ".export-XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return cannot(path, reason(errno));
    }
    temporary = name.data();
    const mode_t mode = target.exists ? target.mode : new_file_mode();
    if (!fill(fd, text, mode) || !put_in_place(temporary, target.path, target.exists)) {
        const int error = errno;
        unlink(temporary.c_str());
        return error == EEXIST ? already_there(path) : cannot(path, reason(error));
    }
    sync_folder(target.path);
    return "";
}

} // namespace rbshell
