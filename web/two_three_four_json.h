#ifndef RED_BLACK_WEB_TWO_THREE_FOUR_JSON_H
#define RED_BLACK_WEB_TWO_THREE_FOUR_JSON_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "json.h"
#include "show/two_three_four.h"
#include "show/two_three_four_render.h"
#include "snapshot.h"

// A tree's 2-3-4 grouping as the page draws it (show/two_three_four.h):
// {boxes, notes, broken}, each box {keys, ids, parent, level, lone, empty}
// in the grouping's order (level by level, left to right), `ids` the
// red-black nodes whose keys the box holds, `parent` the index of the box
// above or -1; `notes` what the marks mean and, `told`, the rules that
// fail, as the shell words them; `broken`, whether it is no 2-3-4 tree.
inline void write_four(Json& json, const rbshell::TreeShape& tree,
                       const rbshell::Grouping& grouping, const NodeIds& ids, bool told)
{
    json.begin_object().key("boxes").begin_array();
    for (const rbshell::FourNode& node : grouping.nodes) {
        json.begin_object().key("keys").begin_array();
        for (const std::int32_t key : rbshell::keys_of(tree, node)) {
            json.number(key);
        }
        json.end_array().key("ids").begin_array();
        for (const std::int32_t member : node.members) {
            json.number(ids.at(member));
        }
        json.end_array().key("parent").number(node.parent);
        json.key("level").number(static_cast<long long>(node.level));
        json.key("lone").boolean(node.lone).key("empty").boolean(node.empty).end_object();
    }
    json.end_array().key("notes").begin_array();
    for (const std::string& note : rbshell::notes_234(tree, grouping, told)) {
        json.string(note);
    }
    json.end_array().key("broken").boolean(!grouping.is_tree()).end_object();
}

// A step in 2-3-4 terms: {said, moved, four}, its words, the ids of the
// keys it moved and the 2-3-4 tree after it, or null for that when it is
// not shown after this step (the one shown last stands).
inline void write_four_step(Json& json, const rbshell::StepRecord& step,
                            const rbshell::FourStep& four, const NodeIds& ids, bool drawn)
{
    json.begin_object().key("said").string(rbshell::meaning_text(four.meaning));
    json.key("moved").begin_array();
    for (const std::int32_t at : drawn ? four.meaning.moved : std::vector<std::int32_t>{}) {
        json.number(ids.at(at));
    }
    json.end_array().key("four");
    if (drawn && four.shown) {
        write_four(json, step.tree, rbshell::group_234(step.tree, four.extra), ids, false);
    } else {
        json.null();
    }
    json.end_object();
}

#endif
