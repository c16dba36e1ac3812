// A tree as it stood, drawn sideways as print draws the tree itself, with
// marks beside the tags of the nodes a question or a try is about:
//
//         .——— 7(B)
//     .——— 6(R) <- here
//    |    `——— 5(R)
//     ——— 2(B) <- the extra black sits on its empty left place

#ifndef RED_BLACK_SHELL_MARKED_PICTURE_H
#define RED_BLACK_SHELL_MARKED_PICTURE_H

#include <string>
#include <vector>

#include "core/picture_mark.h"
#include "core/shape.h"

namespace rbshell {

// The words beside a marked node's tag, with the blank before them.
std::string mark_text(PictureMark::Kind kind);

// The picture of `tree`, one line a node, each ended with a newline, the
// marks' words after their nodes' tags; with `color`, red tags in red.
std::string marked_picture(const TreeShape& tree, const std::vector<PictureMark>& marks,
                           bool color = false);

} // namespace rbshell

#endif
