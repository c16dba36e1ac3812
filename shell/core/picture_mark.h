// A mark beside a node's tag where a tree is drawn: the node a question is
// about, or where the extra black of the textbook tree's removal sits.

#ifndef RED_BLACK_SHELL_PICTURE_MARK_H
#define RED_BLACK_SHELL_PICTURE_MARK_H

#include <cstdint>

namespace rbshell {

struct PictureMark {
    enum class Kind {
        asked,             // the node the question names
        extra_black,       // the extra black sits on the node
        extra_black_left,  // on the empty place left of the node
        extra_black_right, // on the empty place right of it
    };
    Kind kind = Kind::asked;
    std::int32_t position = -1; // the node's place in key order in the tree drawn
};

} // namespace rbshell

#endif
