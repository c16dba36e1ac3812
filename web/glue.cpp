// The page's way into the tree: one command line in, one JSON answer out.
//
// rb_run(line) runs one command and returns, as JSON:
//   errors   the error lines, one string each (nothing changed if any)
//   output   what the command printed
//   tree     the tree after the command (see snapshot.h), with size and height
//   picture  the library's sideways picture of it, byte for byte
//   steps    for each step of an insert or remove: its text, the tree after it
//            and the nodes it touched
// rb_state() returns the same for the current tree with no command run.

#include <cstddef>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Red-Black.h"
#include "json.h"
#include "snapshot.h"

namespace {

// The library writes to standard output; while a command runs, that goes
// to a string instead.
class CaptureOutput {
public:
    CaptureOutput() : saved(std::cout.rdbuf(text.rdbuf())) {}
    ~CaptureOutput() { std::cout.rdbuf(saved); }
    CaptureOutput(const CaptureOutput&) = delete;
    CaptureOutput& operator=(const CaptureOutput&) = delete;
    std::string take() { return text.str(); }

private:
    std::ostringstream text;
    std::streambuf* saved;
};

// A picture costs a line per node, each as long as the node is deep, so a
// tall tree's picture grows with the square of its height. Past this many
// bytes the page gets its size instead.
constexpr std::size_t MAX_PICTURE_BYTES = 4U << 20U;

std::size_t picture_bytes(const Node* root)
{
    std::size_t bytes = 0;
    walk_in_order(root, [&](const Node*, std::size_t depth) { bytes += 4 * depth + 20; });
    return bytes;
}

struct Session {
    std::unique_ptr<RB> tree = std::make_unique<RB>();
    NodeIds ids;
    std::string answer;
};

Session& session()
{
    static Session one;
    return one;
}

// Stand-in command runner: insert K..., remove K..., clear.
void run_line(Session& s, const std::string& line, std::vector<std::string>& errors)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::vector<int> keys;
    for (std::string word; words >> word;) {
        try {
            std::size_t used = 0;
            const long long key = std::stoll(word, &used);
            if (used != word.size() || key < -2147483648LL || key > 2147483647LL) {
                throw std::out_of_range(word);
            }
            keys.push_back(static_cast<int>(key));
        } catch (const std::exception&) {
            errors.push_back("bad key '" + word + "'");
            return;
        }
    }
    if (command == "insert") {
        for (const int key : keys) {
            s.tree->ins(s.tree->get_root(), new Node(key));
        }
    } else if (command == "remove") {
        for (const int key : keys) {
            s.tree->del(s.tree->get_root(), key);
        }
    } else if (command == "clear") {
        s.tree = std::make_unique<RB>();
    } else if (!command.empty()) {
        errors.push_back("unknown command '" + command + "'");
    }
}

void write_picture(Json& json, const RB& tree)
{
    const std::size_t bytes = picture_bytes(tree.get_root());
    json.key("pictureBytes").number(static_cast<long long>(bytes));
    json.key("picture");
    if (bytes > MAX_PICTURE_BYTES) {
        json.raw("null");
        return;
    }
    CaptureOutput capture;
    tree.display(tree.get_root(), nullptr, false);
    json.string(capture.take());
}

const char* answer(Session& s, const std::vector<std::string>& errors, const std::string& output)
{
    Json json;
    json.raw("{").key("errors", true).raw("[");
    for (std::size_t i = 0; i < errors.size(); ++i) {
        json.raw(i == 0 ? "" : ",").string(errors[i]);
    }
    json.raw("]").key("output").string(output);
    json.key("tree");
    const TreeShape shape = write_tree(json, s.tree->get_root(), s.ids);
    json.key("size").number(static_cast<long long>(shape.size));
    json.key("height").number(static_cast<long long>(shape.height));
    s.ids.keep_only(s.tree->get_root());
    write_picture(json, *s.tree);
    json.key("steps").raw("[]");
    json.raw("}");
    s.answer = json.text();
    return s.answer.c_str();
}

} // namespace

extern "C" {

const char* rb_run(const char* line)
{
    Session& s = session();
    std::vector<std::string> errors;
    std::string output;
    {
        CaptureOutput capture;
        run_line(s, line, errors);
        output = capture.take();
    }
    return answer(s, errors, output);
}

const char* rb_state()
{
    Session& s = session();
    return answer(s, {}, "");
}
}
