// What a line shows, as a reader of a script's output meets it: the line's
// heading above everything it shows, and the shell's own lines fitted to
// the width of the screen, broken between words, while pictures and what
// the tree library writes stay byte for byte, and the records the line
// returns keep their text whole.

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session_support.h"

namespace {

using rbshell::Options;
using rbshell::Result;
using rbshell::RunOptions;
using rbshell::Session;
using shell_test::run_lines;

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::vector<std::string> words_of(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + "\n") {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

std::size_t columns(const std::string& line)
{
    std::size_t count = 0;
    for (const char c : line) {
        count += (static_cast<unsigned char>(c) & 0xC0U) == 0x80U ? 0 : 1;
    }
    return count;
}

// A line of a sideways picture: it ends in a node's tag.
bool picture_line(const std::string& line)
{
    return line.size() > 3 && line.back() == ')' && line.find("——— ") != std::string::npos;
}

struct Headed {
    const char* name;
    std::vector<std::string> before; // lines run first, unnumbered
    std::string line;                // the line headed, number 9
};

// A script's line that draws is headed once, first, above everything it
// shows: the heading, then what the same line shows unheaded, as a
// terminal shows it. Lines that draw nothing are not headed.
TEST(ScriptOutput, TheHeadingComesFirstAboveAllTheLineShows)
{
    const std::vector<Headed> cases{
        {"a notice, then the trees", {}, "tree both"},
        {"where the trees first differ, then the pictures",
         {"tree both", "insert 1 2 3 6 7 5"},
         "insert 4"},
        {"the trace, then the picture", {"insert 41 38 31 12 19 8", "steps on"}, "remove 12"},
        {"the random keys' line", {}, "random 5 3"},
        {"the absent keys' lines", {"insert 1 2"}, "remove 3 4 2"},
        {"an unquizzed command's note", {"predict on"}, "insert 1 2"},
        {"a quiz, whose picture waits for its end", {"insert 1 2", "predict on"}, "insert 3"},
        {"a try's move", {"insert 5 3", "try insert 4"}, "rotate left 3"},
        {"a try's verdict", {"insert 5 3", "try insert 4", "rotate right 5"}, "done"},
        {"undo", {"insert 1 2 3"}, "undo"},
        {"the line for a large tree", {}, "insert 1..101"},
    };
    for (const Headed& c : cases) {
        Options captioned;
        captioned.captions = true;
        Session headed(captioned);
        Session plain;
        run_lines(headed, c.before);
        run_lines(plain, c.before);
        RunOptions numbered;
        numbered.line_number = 9;
        const std::string shown = headed.run(c.line, numbered).output;
        const std::string heading = "line 9, " + c.line + ":\n";
        EXPECT_EQ(shown, heading + plain.run(c.line, numbered).output) << c.name;
        EXPECT_EQ(shown.find(heading, 1), std::string::npos) << c.name;
    }
    Options captioned;
    captioned.captions = true;
    Session session(captioned);
    session.run("insert 1 2 3");
    for (const std::string line : {"check", "steps on", "report 2", "help"}) {
        EXPECT_EQ(session.run(line, RunOptions{9}).output.find("line 9"), std::string::npos)
            << line;
    }
}

struct Fitted {
    const char* name;
    bool quiet; // no picture after a change: both trees' pictures stand as the width allows
    std::vector<std::string> lines;
};

// The lines that make a picture wider than the narrow widths below (a
// path), with long lines of the shell's own: the trace with its flags,
// where the trees first differ, check, a try's verdict, notices.
const std::vector<Fitted> FITTED{
    {"a path's picture, the trace and check", false,
     [] {
         std::vector<std::string> lines = shell_test::path_lines(7);
         lines.insert(lines.end(), {"steps on", "insert 1 2 3", "check", "print"});
         return lines;
     }()},
    {"the first difference",
     true,
     {"tree both", "insert 41 38 31 12 19 8", "steps on", "remove 12", "check"}},
    {"a try's verdict", false, {"insert 5 3", "try insert 4", "rotate right 5", "done"}},
    {"notices and summaries",
     false,
     {"predict on", "predict off", "tree textbook", "tree variant", "insert 1..101", "undo",
      "undo"}},
};

Result run_all(Session& session, const std::vector<std::string>& lines, std::string& shown,
               const RunOptions& how = {})
{
    Result result;
    for (const std::string& line : lines) {
        session.run(line, result, how);
        shown += result.output;
    }
    return result;
}

// At any width each of the shell's lines fits, but for a single word too
// wide, and its words are those shown where every line fits whole, in
// order; the width comes from Options::width, or from RunOptions::width
// where that is given. The records keep the text whole.
TEST(ScriptOutput, TheShellsLinesFitTheWidthAndPicturesStayWhole)
{
    for (const Fitted& c : FITTED) {
        Options wide;
        wide.quiet = c.quiet;
        wide.width = 1000;
        Session whole(wide);
        std::string unbroken;
        const Result last_whole = run_all(whole, c.lines, unbroken);
        for (const std::size_t width : {12, 30, 45, 80}) {
            for (const bool per_line : {false, true}) {
                Options options;
                options.quiet = c.quiet;
                options.width = per_line ? 1000 : width;
                RunOptions how;
                how.width = per_line ? width : 0;
                Session session(options);
                std::string shown;
                const Result last = run_all(session, c.lines, shown, how);
                const std::string where = std::string(c.name) + " at " + std::to_string(width) +
                                          (per_line ? " a line" : "");
                EXPECT_EQ(words_of(shown), words_of(unbroken)) << where;
                for (const std::string& line : lines_of(shown)) {
                    EXPECT_TRUE(columns(line) <= width || picture_line(line) ||
                                words_of(line).size() == 1)
                        << where << ": " << line;
                }
                ASSERT_EQ(last.steps.size(), last_whole.steps.size()) << where;
                for (std::size_t i = 0; i < last.steps.size(); ++i) {
                    EXPECT_EQ(last.steps[i].text, last_whole.steps[i].text) << where;
                }
                EXPECT_EQ(last.difference, last_whole.difference) << where;
            }
        }
    }
}

// What a try says as it is given up, when no line will come, fits the
// width as its moves' words do.
TEST(ScriptOutput, ATryGivenUpIsToldInTheWidth)
{
    std::vector<std::string> told;
    for (const std::size_t width : {1000, 30}) {
        Options options;
        options.width = width;
        Session session(options);
        run_lines(session, {"insert 5 3", "try insert 4"});
        Result result;
        session.abandon(result, rbshell::Abandon::input_ended);
        for (const std::string& line : lines_of(result.output)) {
            EXPECT_LE(columns(line), width) << line;
        }
        told.push_back(result.output);
    }
    EXPECT_GT(lines_of(told[1]).size(), lines_of(told[0]).size());
    EXPECT_EQ(words_of(told[1]), words_of(told[0]));
}

// The tree library's picture of a path, wider than the screen, is its own
// bytes, as is the line for an absent key.
TEST(ScriptOutput, ThePicturesAreTheLibrarysBytesAtAnyWidth)
{
    Options narrow;
    narrow.width = 10;
    Session session(narrow);
    run_lines(session, shell_test::path_lines(7));
    const std::string drawn = session.run("print").output;
    EXPECT_EQ(drawn, picture(session.tree()));
    EXPECT_GT(columns(lines_of(drawn).front()), 10U);
    EXPECT_EQ(session.run("remove 1000").output, "Node does not exist in the tree\n");
}

} // namespace
