// What the tests of the comparison share: trees drawn as text, and the
// steps of a command recorded on the variant and on the textbook tree.

#ifndef RED_BLACK_SHELL_TESTS_COMPARE_SUPPORT_H
#define RED_BLACK_SHELL_TESTS_COMPARE_SUPPORT_H

#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Red-Black.h"
#include "Textbook.h"
#include "core/step_record.h"
#include "learn/rule_watch.h"
#include "tree_check.h"

namespace compare_test {

// A tree drawn as text: a node is its key and its colour, R or B, then, if
// it has children, "(left,right)" with "-" for an absent child:
// "2B(1R,3R)" is a black 2 with red children 1 and 3. The nodes belong to
// the drawing. Read with a stack of the nodes whose children are open.
class Drawn {
public:
    explicit Drawn(std::string_view text)
    {
        std::vector<std::pair<Node*, bool>> open; // a node, and whether its right child is next
        Node* last = nullptr;
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '(') {
                open.emplace_back(last, false);
            } else if (c == ',') {
                open.back().second = true;
            } else if (c == ')') {
                open.pop_back();
            } else if (c != '-' || (i + 1 < text.size() && std::isdigit(text[i + 1]) != 0)) {
                std::size_t used = 0;
                const int key = std::stoi(std::string(text.substr(i)), &used);
                i += used;
                nodes.push_back(std::make_unique<Node>(key));
                last = nodes.back().get();
                last->set_color(text[i] == 'R' ? RED : BLACK);
                attach(open, last);
            }
            ++i;
        }
    }

    Node* root() const { return nodes.empty() ? nullptr : nodes.front().get(); }

    // The node holding `key`.
    Node* at(int key) const
    {
        for (const auto& node : nodes) {
            if (node->get_key() == key) {
                return node.get();
            }
        }
        return nullptr;
    }

private:
    static void attach(const std::vector<std::pair<Node*, bool>>& open, Node* node)
    {
        if (open.empty()) {
            return;
        }
        Node* parent = open.back().first;
        node->set_parent(parent);
        if (open.back().second) {
            parent->set_rchild(node);
        } else {
            parent->set_lchild(node);
        }
    }

    std::vector<std::unique_ptr<Node>> nodes;
};

inline std::vector<rbshell::KeyChange> inserting(const std::vector<int>& keys)
{
    std::vector<rbshell::KeyChange> changes;
    changes.reserve(keys.size());
    for (const int key : keys) {
        changes.push_back({true, key});
    }
    return changes;
}

inline std::vector<rbshell::KeyChange> removing(const std::vector<int>& keys)
{
    std::vector<rbshell::KeyChange> changes;
    changes.reserve(keys.size());
    for (const int key : keys) {
        changes.push_back({false, key});
    }
    return changes;
}

// Runs `changes` on `tree`, each key numbered from 0 in `traced`.
template <typename Tree> void
run_changes(Tree& tree, const std::vector<rbshell::KeyChange>& changes, rbshell::TracedKey& traced)
{
    std::ostringstream discard;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        traced = {changes[i].inserting, changes[i].key, i};
        if (changes[i].inserting) {
            tree.ins(tree.get_root(), new Node(changes[i].key));
        } else {
            tree.del(tree.get_root(), changes[i].key, discard);
        }
    }
}

// One command run on a tree with its steps recorded.
template <typename Tree> std::vector<rbshell::StepRecord>
recorded(Tree& tree, const std::vector<rbshell::KeyChange>& changes)
{
    std::vector<rbshell::StepRecord> steps;
    rbshell::TracedKey traced;
    tree.set_observer([&](const Step& step) {
        steps.push_back(
            rbshell::record_step(step, rbshell::kind_of<Tree>(), tree.get_root(), traced, false));
    });
    run_changes(tree, changes, traced);
    tree.set_observer({});
    return steps;
}

// The witnesses of some breaks, in order.
inline std::vector<std::string> witnesses(const std::vector<rbshell::RuleBreak>& breaks)
{
    std::vector<std::string> texts;
    texts.reserve(breaks.size());
    for (const rbshell::RuleBreak& broken : breaks) {
        texts.push_back(broken.witness);
    }
    return texts;
}

} // namespace compare_test

#endif
