// The report of `check`: each red-black rule, whether it holds and where it
// fails, then the size, height and mean depth.

#ifndef RED_BLACK_SHELL_CHECK_REPORT_H
#define RED_BLACK_SHELL_CHECK_REPORT_H

#include <string>
#include <vector>

#include "core/shape.h"

namespace rbshell {

// Each line ends with a newline.
std::string check_report(const TreeShape& tree);

// One rule's line of the report, without its newline, and whether the rule
// holds: "no red node has a red child: no, 1 pair: 6(R) above 5(R)".
struct RuleLine {
    bool holds = true;
    std::string text;
};

// The report's lines for the three rules, in its order, for a tree that
// has a root, from what check found in it.
std::vector<RuleLine> rule_lines(const TreeShape& tree, const Findings& found);

} // namespace rbshell

#endif
