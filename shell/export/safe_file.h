// Writing a file whole or not at all: the text goes into a new file beside
// it, in the same folder, which is flushed to the disk and then renamed
// into its place, so that a reader sees the old file or the new one, never
// half of one, and a failure leaves nothing behind.

#ifndef RED_BLACK_SHELL_EXPORT_SAFE_FILE_H
#define RED_BLACK_SHELL_EXPORT_SAFE_FILE_H

#include <string>
#include <string_view>

namespace rbshell {

// Writes `text` to the file at `path` (any bytes). An existing file is
// written over only with `force`, and keeps its permissions; through a
// symbolic link, the file it names is written. Returns "" once the file is
// in place, else one line saying why nothing was written, naming the path
// as quoted() writes it: a folder missing or unwritable, a directory, a
// full disk, a name too long.
std::string write_whole_file(const std::string& path, std::string_view text, bool force);

} // namespace rbshell

#endif
