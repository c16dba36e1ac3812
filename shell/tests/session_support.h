// What the shell's tests share: sessions set up as they need them, lines
// run one by one, and the reference tree's pictures they are checked
// against.

#ifndef RED_BLACK_SHELL_TESTS_SESSION_SUPPORT_H
#define RED_BLACK_SHELL_TESTS_SESSION_SUPPORT_H

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "reference_tree.h"
#include "session/session.h"
#include "tree_check.h"

#include <sys/time.h>

namespace shell_test {

// A session that draws no picture after a change, so that a test sees only
// what it asks for.
inline rbshell::Options quiet_options()
{
    rbshell::Options options;
    options.quiet = true;
    return options;
}

// Quiet, with the whole tree kept at every step recorded (up to 1,000 keys).
inline rbshell::Options tracing_options()
{
    rbshell::Options options = quiet_options();
    options.step_tree_limit = 1000;
    return options;
}

// A timer that sets `alarmed` once `micros` have passed, as Ctrl-C sets
// the flag a line's RunOptions::stop points to; disarm() calls it off.
inline volatile std::sig_atomic_t alarmed = 0;

inline void on_alarm(int /*signal*/) { alarmed = 1; }

inline void alarm_in(long micros)
{
    struct sigaction action {};
    action.sa_handler = on_alarm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    itimerval timer{};
    timer.it_value.tv_usec = micros;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

inline void disarm()
{
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
}

inline void run_lines(rbshell::Session& session, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        session.run(line);
    }
}

// The key from which the `pair`-th pair of keys (from 1 on) of build_path's
// path (tests/support) starts: x = 2 * pair - 1, moved up by `offset`. The
// path is built by inserting x and the key beyond it, then removing x.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the pair, then how far it moves.
inline int path_key(int pair, int offset) { return offset + 2 * pair - 1; }

// The lines that add that pair in a session.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as path_key() takes them.
inline std::vector<std::string> path_pair_lines(int pair, int offset = 0)
{
    const int x = path_key(pair, offset);
    return {"insert " + std::to_string(x) + " " + std::to_string(x + 1),
            "remove " + std::to_string(x)};
}

// The lines that make build_path's path of `pairs` pairs in a session: a
// path down the left, `pairs` - 2 levels deep. Moving its keys up leaves
// its shape as it is and lengthens some of its keys.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as path_key() takes them.
inline std::vector<std::string> path_lines(int pairs, int offset = 0)
{
    std::vector<std::string> lines;
    for (int pair = 1; pair <= pairs; ++pair) {
        for (std::string& line : path_pair_lines(pair, offset)) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// The reference tree's picture after inserting `inserted`, then removing
// `removed`, in order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): inserted before removed, as they run.
inline std::string reference_picture(const std::vector<int>& inserted,
                                     const std::vector<int>& removed = {})
{
    reference::Tree tree;
    insert_keys(tree, inserted);
    for (const int key : removed) {
        removal_text(tree, key);
    }
    return picture(tree);
}

} // namespace shell_test

#endif
