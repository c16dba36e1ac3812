#ifndef RED_BLACK_REMOVAL_H
#define RED_BLACK_REMOVAL_H

// What one removal did. An absent key leaves the links as they were, but
// the passes along RB's search path may still recolour and rotate.
struct Removal {
    bool removed = false; // a node holding the key was unlinked
    bool changed = false; // a link or a colour changed (always, when removed)
};

// The line a removal writes when no node holds its key, before its newline.
constexpr const char* ABSENT_KEY_MESSAGE = "Node does not exist in the tree";

#endif
