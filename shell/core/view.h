// What `view rb|234|both` chooses: how a change draws the trees shown, as
// the sideways picture of the red-black tree (as ever, and by default), as
// the 2-3-4 tree it stands for, or both. With `steps on` and the 2-3-4 tree
// in view, each step's trace also says what the step is in 2-3-4 terms.

#ifndef RED_BLACK_SHELL_VIEW_H
#define RED_BLACK_SHELL_VIEW_H

#include <string_view>

namespace rbshell {

enum class View { red_black, two_three_four, both };

// The word `view` takes for a choice: "rb", "234", "both".
constexpr std::string_view view_name(View view)
{
    return view == View::red_black ? "rb" : view == View::two_three_four ? "234" : "both";
}

// Whether the view draws the sideways picture, and the 2-3-4 tree.
constexpr bool draws_red_black(View view) { return view != View::two_three_four; }
constexpr bool draws_234(View view) { return view != View::red_black; }

} // namespace rbshell

#endif
