// The report of `check`: each red-black rule, whether it holds and where it
// fails, then the size, height and mean depth.

#ifndef RED_BLACK_SHELL_CHECK_REPORT_H
#define RED_BLACK_SHELL_CHECK_REPORT_H

#include <string>

#include "core/shape.h"

namespace rbshell {

// Each line ends with a newline.
std::string check_report(const TreeShape& tree);

} // namespace rbshell

#endif
