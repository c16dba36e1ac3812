#include "Printer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

// The five segments a trunk can hold. The dash is U+2014 EM DASH.
constexpr std::string_view BLANK_SEGMENT = "    ";
constexpr std::string_view BAR_SEGMENT = "   |";
constexpr std::string_view ROOT_SEGMENT = "\u2014\u2014\u2014";
constexpr std::string_view RIGHT_SEGMENT = ".\u2014\u2014\u2014";
constexpr std::string_view LEFT_SEGMENT = "`\u2014\u2014\u2014";

// The width of a blank or a bar, the only segments a trunk holds while
// anything below its own line prints.
constexpr std::size_t TRUNK_WIDTH = 4;

// The longest key in decimal: "-2147483648".
constexpr std::size_t MAX_KEY_DIGITS = 11;

} // namespace

namespace {

// Appends the segments of a trunk chain to `text`, outermost first, as a
// line reads. The chain is walked twice, once to measure it and once to fill
// the text from its far end, so a deep chain needs neither recursion nor a
// list of its links.
void append_trunks(std::vector<char>& text, const Trunk* trunk)
{
    std::size_t end = text.size();
    for (const Trunk* level = trunk; level != nullptr; level = level->outer) {
        end += level->segment.size();
    }
    text.resize(end);
    for (const Trunk* level = trunk; level != nullptr; level = level->outer) {
        end -= level->segment.size();
        std::copy(level->segment.begin(), level->segment.end(), text.data() + end);
    }
}

} // namespace

void showTrunks(Trunk* trunk) { showTrunks(std::cout, trunk); }

void showTrunks(std::ostream& out, const Trunk* trunk)
{
    std::vector<char> text;
    append_trunks(text, trunk);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

// One call of the recursive printer, display(node, outer, is_right), held
// on a heap stack instead of the call stack, so that a tall tree needs no
// stack in proportion to its height. The frames on the stack are the calls
// under way, the caller's first; the innermost is the last.
struct Frame {
    // Where the call goes on when it is taken up again: the steps that
    // follow the subtree call it last made.
    enum class Resume {
        print_right,     // steps 1 to 3 done; step 4 prints the right subtree
        print_own_line,  // the right subtree is printed; steps 5 to 10 follow
        return_to_caller // the left subtree is printed; the call is over
    };

    const Node* node;
    bool is_right;
    // This call's trunk: its segment is kept in the line text, at this
    // offset, and its `outer` is the frame before (or the caller's trunk).
    std::size_t trunk;
    // The saved text: what the caller's trunk shows from this node's line
    // down (a bar below a right child, down to its parent's line; a blank
    // for a left child, whose parent's trunk line ends at the child).
    std::string_view outer_below;
    Resume resume;
};

// Prints a subtree sideways as the recursive display would, step by step;
// each step of that function is marked below with its number:
//
//   1. if node is null, return
//   2. the saved text (Frame::outer_below) = blank
//   3. trunk = {outer, blank}
//   4. display(node's right child, trunk, true)
//   5. trunk's segment = root if outer is null, else right (and the saved
//      text = bar) if is_right, else left (and outer's segment = the
//      saved text)
//   6. showTrunks(trunk)
//   7. write " key(tag)" and a newline, and flush
//   8. if outer is not null, outer's segment = the saved text
//   9. trunk's segment = bar
//  10. display(node's left child, trunk, false)
//
// The line text `line` is what showTrunks would write for the innermost
// frame's trunk: the caller's chain, then one segment per frame. Every
// frame's trunk holds a blank or a bar whenever anything below it prints,
// so each takes four bytes in the line and is changed in place; a node's
// own segment (steps 5 to 7) is only ever on its own line, so it is added
// for that line and taken off again. A line thus costs its own bytes.
class Display {
public:
    Display(std::ostream& out, Trunk* caller) : out(out), caller(caller) { draw_caller_chain(); }

    void print(const Node* top, bool top_is_right);

private:
    void call(const Node* node, bool is_right);
    void print_own_line(std::size_t depth);
    void write_line(const Node* node, std::string_view own_segment);
    void set_outer_segment(std::size_t depth, std::string_view segment);
    void set_caller_segment(std::string_view segment);
    void set_segment(std::size_t offset, std::string_view segment);
    void draw_caller_chain();

    std::ostream& out;
    Trunk* const caller; // the `outer` of the first call
    // A vector rather than a string: the string's resize and append are
    // compiled once into the standard library and called, where the
    // vector's are inlined; with a string the printer took 2.2 times the
    // instructions of writing its bytes, with a vector 1.9.
    std::vector<char> line;
    std::vector<Frame> frames;
};

void Display::print(const Node* top, bool top_is_right)
{
    call(top, top_is_right);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        switch (frame.resume) {
        case Frame::Resume::print_right:
            frame.resume = Frame::Resume::print_own_line;
            call(frame.node->get_rchild(), true); // 4
            break;
        case Frame::Resume::print_own_line:
            frame.resume = Frame::Resume::return_to_caller;
            print_own_line(frames.size() - 1);
            call(frames.back().node->get_lchild(), false); // 10
            break;
        case Frame::Resume::return_to_caller:
            line.resize(frame.trunk);
            frames.pop_back();
            break;
        }
    }
}

// Steps 1 to 3 of a call: an empty subtree prints nothing; otherwise the
// call starts with the saved text blank and its trunk blank.
void Display::call(const Node* node, bool is_right)
{
    if (node == nullptr) { // 1
        return;
    }
    frames.push_back({node, is_right, line.size(), BLANK_SEGMENT, // 2
                      Frame::Resume::print_right});
    line.insert(line.end(), BLANK_SEGMENT.begin(), BLANK_SEGMENT.end()); // 3
}

// Steps 5 to 9, for the innermost frame, whose trunk ends the line.
void Display::print_own_line(std::size_t depth)
{
    Frame& frame = frames[depth];
    const bool outer_is_null = depth == 0 && caller == nullptr;
    std::string_view own = ROOT_SEGMENT; // 5
    if (!outer_is_null && frame.is_right) {
        own = RIGHT_SEGMENT;
        frame.outer_below = BAR_SEGMENT;
    } else if (!outer_is_null) {
        own = LEFT_SEGMENT;
        set_outer_segment(depth, frame.outer_below);
    }
    write_line(frame.node, own); // 6, 7
    if (!outer_is_null) {
        set_outer_segment(depth, frame.outer_below); // 8
    }
    set_segment(frames[depth].trunk, BAR_SEGMENT); // 9
}

// Writes `key` in decimal into the bytes that end at `end`, last digit
// first, and returns where it starts. Written from its end, the key needs
// no count of its digits beforehand; two digits at a time, from a table of
// the pairs 00 to 99, halve the divisions.
char* write_key_before(char* end, int key)
{
    constexpr std::string_view pairs = "00010203040506070809"
                                       "10111213141516171819"
                                       "20212223242526272829"
                                       "30313233343536373839"
                                       "40414243444546474849"
                                       "50515253545556575859"
                                       "60616263646566676869"
                                       "70717273747576777879"
                                       "80818283848586878889"
                                       "90919293949596979899";
    // The magnitude as unsigned, so that the smallest key has one too.
    std::uint32_t magnitude = key < 0 ? 0U - static_cast<std::uint32_t>(key) : key;
    while (magnitude >= 100) {
        const std::size_t pair = 2 * std::size_t{magnitude % 100};
        magnitude /= 100;
        *--end = pairs[pair + 1];
        *--end = pairs[pair];
    }
    if (magnitude >= 10) {
        const std::size_t pair = 2 * std::size_t{magnitude};
        *--end = pairs[pair + 1];
        *--end = pairs[pair];
    } else {
        *--end = static_cast<char>('0' + magnitude);
    }
    if (key < 0) {
        *--end = '-';
    }
    return end;
}

// Steps 6 and 7: the chain of trunks, with the node's own segment in place
// of its trunk's four bytes, then the key and colour tag. One write and one
// flush per line, as every line of the output is flushed. The line is then
// cut back to end with the trunk, whose bytes steps 8 and 9 set.
void Display::write_line(const Node* node, std::string_view own_segment)
{
    // The segment, " ", the key and "(R)\n", put together from the end.
    constexpr std::string_view red_tag = "(R)\n";
    constexpr std::string_view black_tag = "(B)\n";
    std::array<char, RIGHT_SEGMENT.size() + 1 + MAX_KEY_DIGITS + 4> tail{};
    char* const end = tail.data() + tail.size();
    const std::string_view tag = node->get_color() == RED ? red_tag : black_tag;
    char* start = std::copy_backward(tag.begin(), tag.end(), end);
    start = write_key_before(start, node->get_key());
    *--start = ' ';
    start = std::copy_backward(own_segment.begin(), own_segment.end(), start);

    const std::size_t trunk = frames.back().trunk;
    line.resize(trunk);
    line.insert(line.end(), start, end);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
    line.resize(trunk + TRUNK_WIDTH);
}

// The outer trunk of the frame at `depth`: the frame before it, whose
// segment changes in place, or for the first frame the caller's own trunk.
void Display::set_outer_segment(std::size_t depth, std::string_view segment)
{
    if (depth > 0) {
        set_segment(frames[depth - 1].trunk, segment);
    } else {
        set_caller_segment(segment);
    }
}

// The caller's trunk changes as the recursive printer changes it, and its
// chain, which may change in width, is drawn again.
void Display::set_caller_segment(std::string_view segment)
{
    caller->segment.assign(segment);
    draw_caller_chain();
    frames[0].trunk = line.size();
    line.insert(line.end(), BLANK_SEGMENT.begin(), BLANK_SEGMENT.end());
}

// A blank or a bar, into the trunk whose segment starts at `offset`.
void Display::set_segment(std::size_t offset, std::string_view segment)
{
    std::copy_n(segment.data(), TRUNK_WIDTH, line.data() + offset);
}

void Display::draw_caller_chain()
{
    line.clear();
    append_trunks(line, caller);
}

} // namespace

void print_sideways(std::ostream& out, const Node* node, Trunk* outer, bool is_right)
{
    Display(out, outer).print(node, is_right);
}

// The chain holds a four-byte blank or bar for each level above the node,
// then the node's own segment: the root's three dashes, or a full stop or
// grave accent and three dashes. Then " ", the key and "(R)\n" or "(B)\n".
std::size_t picture_line_bytes(std::size_t depth, std::size_t key_bytes)
{
    const std::size_t own = depth == 0 ? ROOT_SEGMENT.size() : RIGHT_SEGMENT.size();
    return TRUNK_WIDTH * depth + own + 1 + key_bytes + 4;
}
