// A stand-in for a tree library that declares the step observer but does
// not define it yet: the observer is kept and never called, and the session
// then treats every removal as a change. The library's own definition, once
// present, takes precedence over this weak one at link time.

#include "Red-Black.h"

#include <utility>

__attribute__((weak)) void RB::set_observer(std::function<void(const Step&)> function)
{
    observer = std::move(function);
}
