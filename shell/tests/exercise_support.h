// What the tests of exercises share: an exercise's lines split, the
// answers the quiz itself calls right, found by asking it, and the moves
// that repair a try's tree into the algorithm's.

#ifndef RED_BLACK_SHELL_TESTS_EXERCISE_SUPPORT_H
#define RED_BLACK_SHELL_TESTS_EXERCISE_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "session/session.h"

namespace exercise_test {

// Quiet, on a screen wide enough for every line whole: these tests read
// what the exercises say, and the fitting of lines to the width is tested
// apart (output_test.cpp).
inline rbshell::Options quiet()
{
    rbshell::Options options;
    options.quiet = true;
    options.width = 1000;
    return options;
}

// "a; b; c" as its lines.
inline std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find("; ", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 2;
    }
}

// The line of `output` that starts with `head`, without it.
inline std::string line_after(const std::string& output, const std::string& head)
{
    const std::size_t at = output.find("\n" + head);
    const std::size_t start = output.rfind(head, 0) == 0 ? 0 : at + 1;
    if (at == std::string::npos && output.rfind(head, 0) != 0) {
        return {};
    }
    const std::size_t end = output.find('\n', start);
    return output.substr(start + head.size(), end - start - head.size());
}

// The same shape, keys and colours.
inline bool same(const rbshell::TreeShape& a, const rbshell::TreeShape& b)
{
    if (a.root != b.root || a.nodes.size() != b.nodes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const rbshell::ShapeNode& x = a.nodes[i];
        const rbshell::ShapeNode& y = b.nodes[i];
        if (x.key != y.key || x.red != y.red || x.parent != y.parent || x.left != y.left) {
            return false;
        }
    }
    return true;
}

inline void run_all(rbshell::Session& session, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        session.run(line);
    }
}

// The answers that make every question of a quiz right, after `lines`
// start it: for each question in turn, the choice (or the key of the
// tree) that the quiz itself calls right, tried in a session of its own
// that has come as far.
inline std::vector<std::string> right_answers(const std::vector<std::string>& lines,
                                              const std::vector<std::int32_t>& keys)
{
    std::vector<std::string> answers;
    for (;;) {
        rbshell::Session probe(quiet());
        run_all(probe, lines);
        run_all(probe, answers);
        const rbshell::Waiting waiting = probe.waiting();
        if (waiting.what != rbshell::Awaiting::answer) {
            return answers;
        }
        std::vector<std::string> tried;
        for (const rbshell::Choice& choice : waiting.choices) {
            tried.push_back(choice.word);
        }
        for (const std::int32_t key : keys) {
            if (waiting.choices.empty()) {
                tried.push_back(std::to_string(key));
            }
        }
        const std::size_t known = answers.size();
        for (const std::string& answer : tried) {
            rbshell::Session trial(quiet());
            run_all(trial, lines);
            run_all(trial, answers);
            if (trial.run(answer).quiz.verdict.kind == rbshell::Verdict::Kind::right) {
                answers.push_back(answer);
                break;
            }
        }
        if (answers.size() == known) {
            return answers; // no answer is right: the test that asked fails on it
        }
    }
}

// Moves that turn the learner's tree of a try into `target`, holding the
// same keys, made in `session`: each node of the target, from the root
// level by level, is rotated up under its parent there; then the colours.
inline std::vector<std::string> repair(rbshell::Session& session, rbshell::TreeKind tree,
                                       const rbshell::TreeShape& target)
{
    std::vector<std::string> moves;
    const auto move = [&](const std::string& line) {
        moves.push_back(line);
        session.run(line);
    };
    std::vector<std::int32_t> order{target.root};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::int32_t at = order[i];
        for (const std::int32_t child : {target.nodes[at].left, target.nodes[at].right}) {
            if (child >= 0) {
                order.push_back(child);
            }
        }
        for (int lifts = 0; lifts < 100; ++lifts) {
            const rbshell::TreeShape now = session.shape(tree);
            const std::int32_t parent = now.nodes[at].parent;
            if (parent == target.nodes[at].parent) {
                break;
            }
            const bool left = now.nodes[parent].left == at;
            move((left ? "rotate right " : "rotate left ") + std::to_string(now.nodes[parent].key));
        }
    }
    const rbshell::TreeShape now = session.shape(tree);
    for (std::size_t at = 0; at < now.nodes.size(); ++at) {
        if (now.nodes[at].red != target.nodes[at].red) {
            move("colour " + std::to_string(now.nodes[at].key) +
                 (target.nodes[at].red ? " red" : " black"));
        }
    }
    return moves;
}

} // namespace exercise_test

#endif
