// The page's pure parts, under node's own test runner:
//   node --test web/model.test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const model = require('./model.js');

// A tree as the library sends it: [id, key, colour (1 red), parent's id, depth], in key order.
//        2(B)
//       /    \
//     1(R)   3(R)
const THREE = [[1, 1, 1, 0, 1], [0, 2, 0, -1, 0], [2, 3, 1, 0, 1]];
// A path down the left: 3 at the root, 2 under it, 1 under 2, all black.
const LEFT_PATH = [[2, 1, 0, 1, 2], [1, 2, 0, 0, 1], [0, 3, 0, -1, 0]];

function treeOf(rows) {
  return model.readAnswer({ trees: [{ name: 'variant', tree: rows }], steps: [] }).trees.variant.tree;
}

test('an answer is read into nodes with named fields, each tree by its name, its steps\' trees too', () => {
  const answer = model.readAnswer({
    line: 'insert 1',
    shown: 'both',
    trees: [{ name: 'variant', size: 1, tree: [[4, -7, 1, -1, 0]] }, { name: 'textbook', size: 1, tree: [[0, -7, 0, -1, 0]] }],
    steps: [{ text: 'insert 1', depth: 0, which: 'variant', tree: null },
      { text: 'x', depth: 1, which: 'variant', tree: [[4, -7, 0, -1, 0]] }],
  });
  assert.equal(answer.line, 'insert 1');
  assert.deepEqual(answer.names, ['variant', 'textbook']);
  assert.deepEqual(answer.trees.variant.tree, [{ id: 4, key: -7, red: true, parent: -1, depth: 0 }]);
  assert.deepEqual(answer.trees.textbook.tree, [{ id: 0, key: -7, red: false, parent: -1, depth: 0 }]);
  assert.equal(answer.trees.textbook.size, 1);
  assert.equal(answer.steps[0].tree, null);
  assert.deepEqual(answer.steps[1].tree, [{ id: 4, key: -7, red: false, parent: -1, depth: 0 }]);
  assert.equal(model.rootOf(treeOf(THREE)).key, 2);
  assert.equal(model.rootOf([]), undefined);
  // One tree shown: only it.
  assert.deepEqual(model.readAnswer({ trees: [{ name: 'textbook', tree: [] }], steps: [] }).names, ['textbook']);
});

// Trees to lay out, as the library sends them, built from a parent list:
// node i has key i + 1 (so key order is place order) and depth from its
// parents.
function fromParents(parents, redAt = () => false) {
  const depth = parents.map(() => 0);
  // Parents may come after their children in key order: repeat until settled.
  for (let changed = true; changed;) {
    changed = false;
    parents.forEach((p, i) => {
      const d = p < 0 ? 0 : depth[p] + 1;
      if (depth[i] !== d) [depth[i], changed] = [d, true];
    });
  }
  return parents.map((p, i) => [i, i + 1, redAt(i) ? 1 : 0, p, depth[i]]);
}

// A left path: n at the root, n - 1 under it, ... 1 at the bottom.
function leftPath(n) {
  return Array.from({ length: n }, (_, i) => [i, i + 1, 0, i + 1 < n ? i + 1 : -1, n - 1 - i]);
}

// A path that turns at every level: 1, n, 2, n - 1, ... from the root down.
function zigzag(n) {
  const order = [];
  for (let low = 0, high = n - 1; low <= high; ++low, --high) {
    order.push(low);
    if (high !== low) order.push(high);
  }
  const parents = Array(n).fill(-1);
  order.forEach((place, level) => { if (level > 0) parents[place] = order[level - 1]; });
  return fromParents(parents);
}

// The complete tree of 2^levels - 1 keys.
function complete(levels) {
  const n = 2 ** levels - 1;
  const parents = Array(n).fill(-1);
  const spans = [[0, n - 1, -1]];
  while (spans.length > 0) {
    const [low, high, parent] = spans.pop();
    if (low > high) continue;
    const middle = (low + high) >> 1;
    parents[middle] = parent;
    spans.push([low, middle - 1, middle], [middle + 1, high, middle]);
  }
  return fromParents(parents);
}

// A plain search tree of n keys inserted in a fixed shuffled order: many
// subtrees of unequal depths side by side, whose outlines the layout must
// follow past the shallower one's end.
function shuffledSearchTree(n, seed = 12345, redAt = undefined) {
  const keys = Array.from({ length: n }, (_, i) => i);
  for (let i = n - 1; i > 0; --i) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    const j = seed % (i + 1);
    [keys[i], keys[j]] = [keys[j], keys[i]];
  }
  const parents = Array(n).fill(-1);
  const left = Array(n).fill(-1);
  const right = Array(n).fill(-1);
  for (const key of keys.slice(1)) {
    let at = keys[0];
    for (;;) {
      const side = key < at ? left : right;
      if (side[at] < 0) {
        side[at] = key;
        parents[key] = at;
        break;
      }
      at = side[at];
    }
  }
  return fromParents(parents, redAt);
}

test('the tidy layout: rows by depth, children on their sides, no node over another', () => {
  const cases = {
    'one node': [[0, 5, 0, -1, 0]],
    'three nodes': THREE,
    'a path down the left': LEFT_PATH,
    'keys of every width': [[0, -1000000, 1, 1, 1], [1, 7, 0, -1, 0], [2, 123456789, 1, 1, 1]],
    'a path that turns at every level': zigzag(9),
    'the complete tree of 31': complete(5),
    // 2 with a tall left subtree (a right path 0, 1) and a lone right leaf 3,
    // 3's neighbour on the level below is under 2's left side.
    'a subtree deeper on one side': fromParents([2, 0, -1, 2, 3]),
    'a search tree of 300 keys in shuffled order': shuffledSearchTree(300),
  };
  for (const [name, rows] of Object.entries(cases)) {
    const tree = treeOf(rows);
    const { positions, width, levels } = model.layout(tree);
    const at = (node) => positions.get(node.id);
    const byId = new Map(tree.map((node) => [node.id, node]));
    assert.equal(levels, model.measure(tree).height + 1, name);
    tree.forEach((node, i) => {
      assert.equal(at(node).depth, node.depth, `${name}: row of ${node.key}`);
      assert.ok(at(node).r >= String(node.key).length * 4, `${name}: ${node.key} fits its circle`);
      assert.ok(at(node).x - at(node).r > 0 && at(node).x + at(node).r < width, `${name}: ${node.key} inside`);
      const parent = byId.get(node.parent);
      if (parent) {
        const left = tree.indexOf(parent) > i;
        assert.equal(at(node).x < at(parent).x, left, `${name}: ${node.key} on its side of ${parent.key}`);
      }
    });
    // On each level, left to right in key order, each clear of the next.
    for (let depth = 0; depth < levels; ++depth) {
      const level = tree.filter((node) => node.depth === depth).map(at);
      for (let i = 1; i < level.length; ++i) {
        assert.ok(level[i].x - level[i - 1].x >= level[i].r + level[i - 1].r,
          `${name}: level ${depth}, node ${i} clear of the one before`);
      }
    }
  }
  assert.deepEqual(model.layout([]), { positions: new Map(), width: 2 * model.MARGIN, levels: 0 });
});

test('the layout packs subtrees: a path is narrow, a full tree narrower than a column a key', () => {
  const column = 2 * model.radius(1000) + 6; // the width a key would take in a column of its own
  const path = model.layout(treeOf(zigzag(1001)));
  assert.ok(path.width < 10 * column, `a path of 1,001 keys is ${path.width} wide`);
  const full = model.layout(treeOf(complete(10)));
  assert.ok(full.width < 0.75 * 1023 * column, `the complete tree of 1,023 is ${full.width} wide`);
  // A path of 200,000 levels: no walk recurses, so none runs out of stack.
  const tall = model.layout(treeOf(leftPath(200000)));
  assert.equal(tall.levels, 200000);
});

test('the view: full size where a level has room, smaller where it is crowded', () => {
  const tree = treeOf(complete(8));
  const place = model.layout(tree);
  const root = model.rootOf(tree);
  const leaves = tree.filter((node) => node.depth === 7);
  const full = model.screenOf(place, { x: 1, y: 1 });
  for (const node of tree) {
    const at = full.get(node.id);
    assert.equal(at.r, place.positions.get(node.id).r, `${node.key} at full size`);
    assert.ok(at.label, `${node.key} labelled at full size`);
  }
  // The whole width in 600 pixels: the top keeps its size and key, the
  // crowded bottom shrinks, each circle within its room.
  const zoom = model.firstZoom(place, 600);
  assert.ok(zoom.x < 0.2 && zoom.y === 1, `first zoom ${JSON.stringify(zoom)}`);
  assert.ok(model.extent(place, zoom).width <= 600);
  const small = model.screenOf(place, zoom);
  assert.ok(small.get(root.id).label && small.get(root.id).r === full.get(root.id).r);
  for (const node of leaves) {
    const at = small.get(node.id);
    assert.ok(!at.label && at.r >= 2 && at.r < full.get(node.id).r / 2, `leaf ${node.key}: r ${at.r}`);
  }
  const bottom = leaves.map((node) => small.get(node.id)).sort((p, q) => p.x - q.x);
  for (let i = 1; i < bottom.length; ++i) {
    assert.ok(bottom[i].x - bottom[i - 1].x >= bottom[i].r + bottom[i - 1].r, `leaf ${i} clear`);
  }
  // The first view of a tree in a box: the whole of a small tree, its rows
  // shortened so far as the box needs, but no shorter than half; a tree
  // that would need them shorter opens at full rows, on its top levels.
  const four = model.layout(treeOf(complete(4)));
  for (const [height, fits] of [[400, true], [220, true], [190, true], [180, false]]) {
    const first = model.firstZoom(four, 600, height);
    const size = model.extent(four, first);
    assert.equal(size.height <= height, fits, `4 levels in ${height}: ${JSON.stringify(first)}`);
    assert.ok(first.y === 1 || first.y >= 0.5, `rows kept: ${first.y}`);
    assert.equal(first.x, model.firstZoom(four, 600).x);
  }
  assert.equal(model.firstZoom(four, 600, 400).y, 1);
  // Fit: the whole tree, both ways, in 600 by 300.
  const fit = model.fitZoom(place, 600, 300);
  const size = model.extent(place, fit);
  assert.ok(size.width <= 600 && size.height <= 300 + 20, JSON.stringify(size));
  // Zooming in grows the circles; zooming is bounded.
  const near = model.screenOf(place, { x: 2, y: 2 });
  assert.equal(near.get(root.id).r, 2 * full.get(root.id).r);
  assert.deepEqual(model.zoomBy({ x: 2.9, y: 1 }, 1.25), { x: 3, y: 1.25 });
});

test('a node drawn large writes its key, smaller where its circle is narrow; else it is a dot', () => {
  // Keys of every length, from 0 to -2147483648, in a complete tree (the
  // layout reads no key but for its length), at zooms from far out to near.
  const keys = [0, 42, 999, -1000, 65536, 199999, 2147483647, -2147483648];
  const tree = treeOf(complete(6).map(([id, , color, parent, depth]) =>
    [id, keys[id % keys.length], color, parent, depth]));
  const place = model.layout(tree);
  const seen = new Set();
  for (const x of [0.005, 0.02, 0.05, 0.1, 0.2, 0.4, 0.7, 1, 2]) {
    for (const y of [0.5, 1, 2]) {
      for (const node of tree) {
        const at = model.screenOf(place, { x, y }).get(node.id);
        const width = String(node.key).length * 0.62 * at.font; // a monospace key's width
        if (at.label) {
          assert.ok(at.r >= 12 && at.font >= 9 && at.font <= model.KEY_FONT, `${node.key}: ${JSON.stringify(at)}`);
          assert.ok(Math.hypot(width / 2, at.font * 0.6) <= at.r, `${node.key} fits its circle at ${x}`);
        } else {
          assert.ok(at.r <= model.DOT_RADIUS, `${node.key} at ${x}, ${y}: r ${at.r} without its key`);
        }
        seen.add(at.label ? (at.font < model.KEY_FONT ? 'smaller' : 'full') : 'dot');
      }
    }
  }
  assert.deepEqual([...seen].sort(), ['dot', 'full', 'smaller']);
});

test('the words on a drawing cover no node, no mark, no other word, and stay inside it', () => {
  // Seeded search trees of 1 to 300 keys, coloured at random, each with
  // check's two absent children, a red pair's R–R on every red node under
  // a red one (a few or many), a broken rule's two counts beside one node
  // and "differs" beside another, rings on others, and on every other tree
  // its empty leaves drawn; in boxes wide and narrow, at their first view,
  // at full size, fitted, and with rows at half height.
  let seed = 7;
  const next = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  const meetsCircle = (box, c) => {
    const dx = c.x - Math.max(box.x, Math.min(c.x, box.x + box.width));
    const dy = c.y - Math.max(box.y, Math.min(c.y, box.y + box.height));
    return Math.hypot(dx, dy) < c.r;
  };
  let placed = 0;
  let below = 0;
  for (const n of [1, 2, 3, 7, 12, 30, 64, 100, 300]) {
    for (let trial = 0; trial < 6; ++trial) {
      const red = new Set(Array.from({ length: n }, (_, i) => i).filter(() => next(3) === 0));
      const tree = treeOf(shuffledSearchTree(n, 1 + next(1000000), (i) => red.has(i)));
      const byId = new Map(tree.map((node) => [node.id, node]));
      const children = new Map(tree.map((node) => [node.id, []]));
      tree.forEach((node, i) => { if (node.parent >= 0) children.get(node.parent).push(i); });
      const lacking = tree.filter((node) => children.get(node.id).length < 2);
      const pick = (list) => list[next(list.length)];
      const [fewest, most] = [pick(lacking), pick(lacking)];
      const side = (node) => {
        const at = tree.indexOf(node);
        return !children.get(node.id).some((i) => i < at);
      };
      const redRed = tree.filter((node) => node.red && node.parent >= 0 && byId.get(node.parent).red)
        .map((node) => [node.parent, node.id]);
      const check = { rootRed: false, redRed,
        blackMin: { count: 1, id: fewest.id, left: side(fewest) },
        blackMax: { count: 2, id: most.id, left: most === fewest ? !side(fewest) : side(most) } };
      const marks = model.checkMarks(check, tree).marks;
      const [broke, differs, found] = [pick(tree), pick(tree), pick(tree)];
      marks.nodes.set(broke.id, [...(marks.nodes.get(broke.id) || []), 'touched', 'broke']);
      marks.notes.push({ id: broke.id, left: true, text: 'left: 0 black' },
        { id: broke.id, left: false, text: 'right: 1 black' });
      marks.nodes.set(differs.id, [...(marks.nodes.get(differs.id) || []), 'differs']);
      marks.notes.push({ id: differs.id, left: false, text: 'differs' });
      marks.nodes.set(found.id, [...(marks.nodes.get(found.id) || []), 'found', 'red-root']);
      const place = model.layout(tree);
      for (const [width, height] of [[400, 300], [800, 500], [250, 600]]) {
        const zooms = [model.firstZoom(place, width, height), { x: 1, y: 1 },
          model.fitZoom(place, width, height), { x: 1, y: 0.5 }];
        for (const zoom of zooms) {
          const where = `${n} keys, trial ${trial}, ${width} by ${height} at ${JSON.stringify(zoom)}`;
          const screen = model.screenOf(place, zoom);
          const size = model.extent(place, zoom);
          // With the empty leaves drawn, as small squares, on every other tree.
          const leaves = trial % 2 === 1;
          const { labels, width: wide, height: tall } = model.placeLabels(tree, screen, marks, zoom, size, leaves);
          assert.ok(tall >= size.height && wide >= size.width, where);
          // Every count and note is written; an R–R may be left out.
          const counts = labels.filter((label) => label.kind === 'mark-label').map((label) => label.text);
          assert.deepEqual(counts.sort(), ['differs', 'fewest: 1 black', 'left: 0 black', 'most: 2 black',
            'right: 1 black'], where);
          // Every R–R of a few red pairs is written; of many, only near their edges.
          const pairs = labels.filter((label) => label.kind === 'edge-label').length;
          assert.ok(redRed.length <= 12 ? pairs === redRed.length : pairs <= redRed.length, where);
          const squares = [...marks.absent, ...(leaves ? model.emptyLeavesOf(tree) : [])].map((mark) => {
            const at = model.absentAt(screen.get(mark.id), mark.left, zoom);
            return { x: at.x - 5, y: at.y - 5, width: 10, height: 10 };
          });
          labels.forEach(({ text, box }, i) => {
            assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= wide && box.y + box.height <= tall,
              `${where}: ${text} crosses the edge: ${JSON.stringify(box)}`);
            for (const other of labels.slice(i + 1)) {
              assert.ok(!overlap(box, other.box), `${where}: ${text} over ${other.text}`);
            }
            for (const square of squares) assert.ok(!overlap(box, square), `${where}: ${text} over a square`);
            for (const node of tree) {
              const at = screen.get(node.id);
              const rings = model.ringsOf(marks.nodes.get(node.id) || [], at.r);
              const r = Math.max(at.r, ...rings.map((ring) => ring.reach));
              assert.ok(!meetsCircle(box, { x: at.x, y: at.y, r }), `${where}: ${text} over ${node.key}`);
              // The R or B tag, centred up and right of the circle.
              const tag = { x: at.x + 0.8 * at.r + 2 - 4, y: at.y - 0.8 * at.r - 6, width: 8, height: 12 };
              assert.ok(!at.label || !overlap(box, tag), `${where}: ${text} over ${node.key}'s tag`);
            }
          });
          placed += labels.length;
          below += labels.filter((label) => label.box.y >= size.height).length;
        }
      }
    }
  }
  // The rows below the tree were needed, but not for most.
  assert.ok(below > 0 && below < placed / 4, `${below} of ${placed} below the tree`);
});

test('a node glides from where the last view had it; a new one stands at its place', () => {
  const from = new Map([[1, { x: 10, y: 100 }], [2, { x: 50, y: 20 }]]);
  const to = new Map([[1, { x: 30, y: 20 }], [2, { x: 90, y: 100 }], [3, { x: 7, y: 8 }]]);
  const cases = [
    [0, { 1: [10, 100], 2: [50, 20], 3: [7, 8] }],
    [0.5, { 1: [20, 60], 2: [70, 60], 3: [7, 8] }],
    [1, { 1: [30, 20], 2: [90, 100], 3: [7, 8] }],
  ];
  for (const [t, expected] of cases) {
    const where = model.positionsAt(t, to, from);
    for (const [id, [x, y]] of Object.entries(expected)) {
      assert.deepEqual(where.get(Number(id)), { x, y }, `node ${id} at t = ${t}`);
    }
  }
  assert.deepEqual(model.positionsAt(0, to, null).get(1), { x: 30, y: 20 });
  assert.deepEqual([0, 0.5, 1].map(model.ease), [0, 0.5, 1]);
});

test('each step shows its own tree, a heading the one before it, and none once one is missing', () => {
  const before = treeOf([[0, 2, 0, -1, 0]]);
  const one = treeOf([[1, 1, 1, 0, 1], [0, 2, 0, -1, 0]]);
  const two = treeOf(THREE);
  const step = (text, depth, tree) => ({ text, depth, which: 'variant', tree, broken: [] });
  const steps = [
    step('insert 1', 0, null),
    step('linked 1', 1, one),
    step('insert 3', 0, null),
    step('linked 3', 1, two),
    step('insert 4', 0, null),
    step('linked 4', 1, null), // sent without its tree
    step('pass 1', 1, two), // so this tree is not the one after it
    step('insert 5', 0, null),
  ];
  assert.deepEqual(model.treesOfSteps(before, steps, 'variant'), [before, one, one, two, two, null, null, null]);
  // A tree before the line not known leaves none to draw.
  assert.deepEqual(model.treesOfSteps(null, steps.slice(0, 2), 'variant'), [null, null]);
  assert.deepEqual(steps.map((_, i) => model.headingOf(steps, i)),
    ['insert 1', 'insert 1', 'insert 3', 'insert 3', 'insert 4', 'insert 4', 'insert 4', 'insert 5']);
});

// Two trees' steps as the library sends them with both shown: each key's on
// the variant, then on the textbook tree. Inserting 1 then 2 into empty trees:
//   variant:  1(B)        then   1(B)          textbook:  1(R) -> 1(B), then 1(B)
//                                    \                                        \
//                                    2(R)                                      2(R)
test('one player steps through both trees\' steps, each drawing at its own tree as it then was', () => {
  const v1 = treeOf([[0, 1, 0, -1, 0]]);
  const v2 = treeOf([[0, 1, 0, -1, 0], [1, 2, 1, 0, 1]]);
  const t1red = treeOf([[0, 1, 1, -1, 0]]);
  const t1 = treeOf([[0, 1, 0, -1, 0]]);
  const t2 = treeOf([[0, 1, 0, -1, 0], [1, 2, 1, 0, 1]]);
  const step = (which, text, depth, tree, broken = []) => ({ which, text, depth, tree, broken });
  const played = {
    before: { variant: [], textbook: [] },
    steps: [
      step('variant', 'variant: insert 1', 0, null),
      step('variant', 'linked 1 as the root, coloured black', 1, v1),
      step('variant', 'pass 1 of 1 from 1: changes nothing', 1, v1),
      step('textbook', 'textbook: insert 1', 0, null),
      step('textbook', 'linked 1 as the root, coloured red', 1, t1red),
      step('textbook', 'the root 1 made black', 2, t1),
      step('variant', 'variant: insert 2', 0, null),
      step('variant', 'linked 2 as the right child of 1, coloured red', 1, v2, ['a witness']),
      step('textbook', 'textbook: insert 2', 0, null),
      step('textbook', 'linked 2 as the right child of 1, coloured red', 1, t2),
    ],
  };
  const both = model.playOf(played, ['variant', 'textbook']);
  assert.equal(both.steps.length, 10);
  assert.deepEqual(both.trees.variant, [[], v1, v1, v1, v1, v1, v1, v2, v2, v2]);
  assert.deepEqual(both.trees.textbook, [[], [], [], [], t1red, t1, t1, t1, t1, t2]);
  // From its last step on, each tree is as the line left it.
  assert.deepEqual(both.stands, { variant: 8, textbook: 10 });
  assert.deepEqual(both.breaks, [8]);
  // Shown alone, a tree's own steps.
  const textbook = model.playOf(played, ['textbook']);
  assert.deepEqual(textbook.steps.map((one) => one.which), Array(5).fill('textbook'));
  assert.deepEqual(textbook.trees.textbook, [[], t1red, t1, t1, t2]);
  assert.deepEqual([textbook.stands, textbook.breaks], [{ textbook: 5 }, []]);
  // A tree that took no steps stands as it is from the start.
  assert.equal(model.standsFrom(played.steps.slice(0, 3), 'textbook'), 0);
});

// The rules a step broke, as the session's records name them (nodes by
// id), each on a tree after its step:
//   a red root:   3(R)
//   a red pair:   2(B) with 1(B) left, 6(R) right, 5(R) under 6 on the left, 7(B) right
//   black counts: 38(R) with 19(B) left, 41(B) right; 8(R) left of 19, 31(B) right of 19
test('a rule broken marks the nodes its record names', () => {
  const PAIR = [[1, 1, 0, 0, 1], [0, 2, 0, -1, 0], [4, 5, 1, 2, 2], [2, 6, 1, 0, 1], [3, 7, 0, 2, 2]];
  const COUNTS = [[3, 8, 1, 1, 2], [1, 19, 0, 0, 1], [4, 31, 0, 1, 2], [0, 38, 1, -1, 0], [2, 41, 0, 0, 1]];
  const rule = (name, node, above, left, right) => ({ rule: name, node, above, left, right, witness: '' });
  // [rule, tree rows, nodes marked, edges marked, notes]
  const cases = {
    'a red root': [rule('root_black', 0, null, 0, 0), [[0, 3, 1, -1, 0]], { 0: ['broke', 'red-root'] }, {}, []],
    'a red pair': [rule('no_red_pair', 4, 2, 0, 0), PAIR, { 2: ['broke'], 4: ['broke'] }, { 4: ['red-red'] }, []],
    'black counts': [rule('black_counts', 1, null, 1, 2), COUNTS, { 1: ['broke'] }, {},
      [[1, true, 'left: 1 black'], [1, false, 'right: 2 black']]],
    // The step's tree was not sent, or the node is not in the tree drawn.
    'a node not sent': [rule('no_red_pair', null, null, 0, 0), PAIR, {}, {}, []],
    'a node not drawn': [rule('black_counts', 9, null, 1, 2), COUNTS, {}, {}, []],
  };
  const byId = (map) => Object.fromEntries([...map].map(([id, names]) => [String(id), names]));
  for (const [name, [broken, rows, nodes, edges, notes]] of Object.entries(cases)) {
    const { marks, found } = model.ruleMarks(broken, treeOf(rows));
    assert.deepEqual(byId(marks.nodes), nodes, `${name}: nodes`);
    assert.deepEqual(byId(marks.edges), edges, `${name}: edges`);
    assert.deepEqual(marks.notes.map((note) => [note.id, note.left, note.text]), notes, `${name}: notes`);
    assert.equal(found, Object.keys(nodes).length > 0, `${name}: found`);
  }
  // A step's rules together; the legend says the diamond in words.
  const marks = model.breakMarks([rule('no_red_pair', 4, 2, 0, 0), rule('black_counts', 2, null, 0, 1)],
    treeOf(PAIR));
  assert.deepEqual(byId(marks.nodes), { 2: ['broke'], 4: ['broke'] });
  assert.deepEqual(marks.notes.map((note) => note.id), [2, 2]);
  assert.match(new Map(model.legendOf(marks)).get('broke'), /^Diamond: where a red-black rule breaks/);
  // The counts written are black-heights, and the legend says how they count.
  assert.match(new Map(model.legendOf(marks)).get('broke'),
    /each side's black-height is written beside it, "left:" and "right:": the black nodes from the child down to an empty leaf, the empty leaf \(the textbook's NIL\) counted, the node itself not/);
  assert.deepEqual(model.witnessesOf({ broken: [{ ...rule('root_black', 0, null, 0, 0), witness: 'w' }] }), ['w']);
});

test('the nodes a step touched are ringed', () => {
  const marks = model.touchedMarks([3, 1]);
  assert.deepEqual([...marks.nodes], [[3, ['touched']], [1, ['touched']]]);
  assert.equal(marks.edges.size, 0);
});

test('check\'s findings become marks on the nodes and edges it names', () => {
  // 4(B) at the root, 2(R) left of it with 1(R) under it, 6(B) right:
  // black counts 1 on the paths through 2, 2 through 6.
  const tree = treeOf([[3, 1, 1, 1, 2], [1, 2, 1, 0, 1], [0, 4, 0, -1, 0], [2, 6, 0, 0, 1]]);
  const cases = {
    'every rule holds': [{ rootRed: false, redRed: [] }, {}, {}, []],
    'a red root': [{ rootRed: true, redRed: [] }, { 0: ['red-root'] }, {}, []],
    'a red pair': [{ rootRed: false, redRed: [[1, 3]] },
      { 1: ['red-red'], 3: ['red-red'] }, { 3: ['red-red'] }, []],
    // The paths mark their edges and end at their absent children; their
    // end nodes are not ringed, so no ring says two things.
    'black counts that differ': [{
      rootRed: false, redRed: [],
      blackMin: { count: 1, id: 3, left: true }, blackMax: { count: 2, id: 2, left: false },
    }, {}, { 3: ['path-fewest'], 1: ['path-fewest'], 2: ['path-most'] },
    [['path-fewest', 3, true, 'fewest: 1 black'], ['path-most', 2, false, 'most: 2 black']]],
    // A red pair on the path with the fewest: the edge carries both marks.
    'a red pair on a path': [{
      rootRed: false, redRed: [[1, 3]],
      blackMin: { count: 1, id: 3, left: true }, blackMax: { count: 2, id: 2, left: false },
    }, { 1: ['red-red'], 3: ['red-red'] }, { 3: ['red-red', 'path-fewest'], 1: ['path-fewest'], 2: ['path-most'] },
    [['path-fewest', 3, true, 'fewest: 1 black'], ['path-most', 2, false, 'most: 2 black']]],
    'black counts that agree': [{
      rootRed: false, redRed: [],
      blackMin: { count: 2, id: 2, left: true }, blackMax: { count: 2, id: 2, left: false },
    }, {}, {}, []],
  };
  for (const [name, [check, nodes, edges, absent]] of Object.entries(cases)) {
    const { marks, said } = model.checkMarks(check, tree);
    const byId = (map) => Object.fromEntries([...map].map(([id, names]) => [String(id), names]));
    assert.deepEqual(byId(marks.nodes), nodes, `${name}: nodes`);
    assert.deepEqual(byId(marks.edges), edges, `${name}: edges`);
    assert.deepEqual(marks.absent.map((mark) => [mark.name, mark.id, mark.left, mark.text]), absent,
      `${name}: absent children`);
    assert.equal(said.includes('Every red-black rule holds'), name === 'every rule holds' ||
      name === 'black counts that agree', name);
    assert.equal(said.includes('The root\'s black-height differs from path to path: 1 to 2.'),
      absent.length > 0, name);
    if (absent.length > 0) {
      assert.match(new Map(model.legendOf(marks)).get('path-fewest'),
        /counted as the root's black-height: the root not counted, the empty leaf \(NIL\) counted/, name);
    }
    // The legend names every mark drawn, each in words, and no other.
    const drawnNames = new Set([...marks.nodes.values(), ...marks.edges.values()].flat()
      .concat(marks.absent.map((mark) => mark.name)));
    assert.deepEqual(model.legendOf(marks).map(([mark]) => mark).sort(), [...drawnNames].sort(), name);
  }
});

test('marks join, each keeping its names; the legend says each look in words', () => {
  const joined = model.joinMarks(model.touchedMarks([1, 2]), model.foundMarks(2), model.touchedMarks([2]));
  assert.deepEqual([...joined.nodes], [[1, ['touched']], [2, ['touched', 'found']]]);
  const legend = new Map(model.legendOf(joined));
  assert.match(legend.get('touched'), /^Dashed ring/);
  assert.match(legend.get('found'), /^Double ring/);
});

test('an absent child is drawn below its parent, on its side; marks lie beside an edge', () => {
  const parent = { x: 100, y: 60, r: 17 };
  const left = model.absentAt(parent, true, { x: 1, y: 1 });
  const right = model.absentAt(parent, false, { x: 1, y: 1 });
  assert.ok(left.x < parent.x - parent.r && right.x > parent.x + parent.r);
  assert.ok(left.y > parent.y && left.y < parent.y + model.LEVEL_HEIGHT);
  assert.equal(left.y, right.y);
  // A line from (0, 0) down to (0, 10), moved 3 to its side.
  assert.deepEqual(model.besideLine({ x: 0, y: 0 }, { x: 0, y: 10 }, 3), { x1: -3, y1: 0, x2: -3, y2: 10 });
  assert.deepEqual(model.besideLine({ x: 0, y: 0 }, { x: 8, y: 6 }, 5), { x1: -3, y1: 4, x2: 5, y2: 10 });
});

test('the empty leaves: every absent child, one more than the nodes, none in an empty tree', () => {
  assert.deepEqual(model.emptyLeavesOf(treeOf(THREE)), [
    { id: 1, left: true }, { id: 1, left: false }, { id: 2, left: true }, { id: 2, left: false }]);
  assert.deepEqual(model.emptyLeavesOf(treeOf(LEFT_PATH)), [
    { id: 2, left: true }, { id: 2, left: false }, { id: 1, left: false }, { id: 0, left: false }]);
  assert.deepEqual(model.emptyLeavesOf([]), []);
});

test('find: a key as typed, and the node with it nearest the root', () => {
  const cases = {
    '42': { key: 42 }, ' -7 ': { key: -7 }, '+3': { key: 3 },
    '2147483647': { key: 2147483647 }, '-2147483648': { key: -2147483648 },
    '2147483648': /from -2147483648 to 2147483647/, '1.5': /one whole number/, '': /one whole number/,
    '1 2': /one whole number/, '0x10': /one whole number/,
  };
  for (const [typed, expected] of Object.entries(cases)) {
    const read = model.readKey(typed);
    if (expected instanceof RegExp) {
      assert.match(read.error, expected, typed);
    } else {
      assert.deepEqual(read, expected, typed);
    }
  }
  // 5 at the root, 5 again right of it, 7 under that.
  const tree = treeOf([[0, 5, 0, -1, 0], [1, 5, 1, 0, 1], [2, 7, 0, 1, 2]]);
  assert.equal(model.findKey(tree, 5).id, 0);
  assert.equal(model.findKey(tree, 7).id, 2);
  assert.equal(model.findKey(tree, 6), undefined);
});

test('find shows the node with its parent and children around it, as large as they allow', () => {
  // A node near the root of a big tree has children far apart; a deep one
  // has its family close; a path's nodes stand one above the other.
  const [width, height] = [800, 400];
  for (const [name, tree] of [['complete', treeOf(complete(14))], ['path', treeOf(zigzag(300))]]) {
    const place = model.layout(tree);
    const byDepth = (depth) => tree.find((node) => node.depth === depth);
    const deepest = Math.max(...tree.map((node) => node.depth));
    for (const node of [byDepth(0), byDepth(1), byDepth(4), byDepth(deepest - 1), byDepth(deepest)]) {
      for (const now of [{ x: 0.01, y: 1 }, { x: 2, y: 2 }]) {
        const zoom = model.findZoom(tree, place, node.id, now, width, height);
        const screen = model.screenOf(place, zoom);
        const at = screen.get(node.id);
        const family = tree.filter((one) => one.id === node.parent || one.parent === node.id);
        const where = `${name}, depth ${node.depth}, from ${JSON.stringify(now)}`;
        assert.ok(family.length > 0, where);
        for (const one of family) {
          const other = screen.get(one.id);
          assert.ok(Math.abs(other.x - at.x) + other.r <= width / 2, `${where}: ${one.key} across`);
          assert.ok(Math.abs(other.y - at.y) + other.r <= height / 2, `${where}: ${one.key} down`);
        }
        // As large as that allows: at full size (or the zoom now, if larger)
        // where the family stands close, and each key written.
        const close = family.every((one) =>
          Math.abs(place.positions.get(one.id).x - place.positions.get(node.id).x) < width / 4);
        if (close) assert.ok(zoom.x >= Math.max(1, now.x) && zoom.y >= 1, `${where}: ${JSON.stringify(zoom)}`);
        assert.ok(at.label, `${where}: its key written`);
        assert.ok(family.every((one) => screen.get(one.id).label), `${where}: the family's keys written`);
      }
    }
  }
});

test('the address keeps the commands, one a line, and gives them back', () => {
  const commands = ['insert 1..7', 'remove 4 # 50% <b>&', 'random 5 123', 'insert é'];
  const hash = model.addressOf(commands);
  assert.match(hash, /^#[A-Za-z0-9%._~!*'()-]*$/);
  assert.deepEqual(model.readAddress(hash), { lines: commands, error: null });
  assert.equal(model.addressOf([]), '');
  assert.deepEqual(model.readAddress(''), { lines: [], error: null });
  assert.deepEqual(model.readAddress('#insert%201%0D%0Aremove%201%0D').lines, ['insert 1', 'remove 1']);
});

test('an address too long, malformed or of too many lines is refused whole', () => {
  const longest = 'insert 1 %23 ' + 'x'.repeat(model.MAX_ADDRESS_CHARS - 13);
  const most = Array(model.MAX_ADDRESS_LINES).fill('x').join('%0A');
  const cases = {
    'as long as may be': ['#' + longest, 1, null],
    'one character longer': ['#' + longest + 'x', 0, /longer than 1048576 characters/],
    'a broken escape': ['#insert%201%E0%A4%A', 0, /not valid URI-encoded text at character 11 \("%E0%A4"\)/],
    'a percent sign alone': ['#insert%201%zz', 0, /at character 11 \("%zz"\)/],
    'a lone surrogate': ['#insert%20%ED%A0%80', 0, /not valid URI-encoded text at character 10 \("%ED%A0%80"\)/],
    // Where a run of escapes goes bad, not where the run starts.
    'an overlong form after a space': ['#insert%20%C0%AF', 0, /at character 10 \("%C0%AF"\)/],
    'past U+10FFFF after a character that decodes': ['#insert%20%C3%A9%F4%90%80%80', 0,
      /at character 16 \("%F4%90%80%80"\)/],
    'a bad third byte': ['#insert%201%20%E2%82%28', 0, /at character 14 \("%E2%82%28"\)/],
    'a byte that starts no character': ['#insert%201%20%80', 0, /at character 14 \("%80"\)/],
    'as many lines as may be': ['#' + most, model.MAX_ADDRESS_LINES, null],
    'as many, the last ended by a line feed': ['#' + most + '%0A', model.MAX_ADDRESS_LINES, null],
    'one line more': ['#' + most + '%0Ax', 0, /10001 lines, more than 10000/],
    'one more, an empty line': ['#' + most + '%0A%0A', 0, /10001 lines, more than 10000/],
  };
  assert.equal(longest.length, model.MAX_ADDRESS_CHARS);
  for (const [name, [hash, lines, error]] of Object.entries(cases)) {
    const read = model.readAddress(hash);
    assert.equal(read.lines.length, lines, name);
    if (error) {
      assert.match(read.error, error, name);
      assert.match(read.error, /nothing was run/, name);
    } else {
      assert.equal(read.error, null, name);
    }
  }
});

test('an address refused is shown to be mended, and mended it means the same', () => {
  const cases = {
    'lines and spaces': ['#insert%201..7%0Aremove%204', 'insert 1..7\nremove 4'],
    'a broken escape stays as it is': ['#insert%201%E0%A4%A', 'insert 1%E0%A4%A'],
    'characters beyond ASCII read as they are': ['#insert%205%20%23%20%C3%A9%E2%82%AC', 'insert 5 %23 é€'],
    'other escapes stay': ['#insert%205%20%23%25%00', 'insert 5 %23%25%00'],
  };
  for (const [name, [hash, shown]] of Object.entries(cases)) {
    assert.equal(model.editableAddress(hash), shown, name);
    assert.equal(model.addressOfEdit(shown), hash, name);
  }
  // Mended text, typed with characters an address must escape.
  const mended = model.addressOfEdit('insert 1 # é & 50%25\nremove 1');
  assert.deepEqual(model.readAddress(mended).lines, ['insert 1 # é & 50%', 'remove 1']);
});

// The commands as the library's table gives them to the page.
const TABLE = {
  commands: ['insert K...', 'remove K...', 'print', 'report K', 'check', 'predict on|off',
    'try insert K, try remove K', 'tree variant|textbook|both', 'random N [SEED]', 'undo', 'redo', 'clear',
    'help [predict|try]'].map((usage) => ({ name: usage.split(' ')[0], help: `  ${usage}  what it does`,
    steps: ['insert', 'remove', 'random'].includes(usage.split(' ')[0]) })),
  limits: { keysPerCommand: 1000000, treeSize: 2000000, undoCommands: 1000, undoBytes: 512 << 20,
    lineBytes: 16 << 20 },
};

test('the page\'s help lists what the page does, not what only the shell does', () => {
  const help = model.helpText(TABLE);
  for (const word of ['insert', 'remove', 'print', 'report', 'check', 'random', 'undo', 'clear', 'Find', 'Fit',
    'address', 'tree variant|textbook|both', 'not the textbook red-black tree']) {
    assert.ok(help.includes(word), word);
  }
  assert.doesNotMatch(help, /^ {2}(quit|steps)\b|64 MiB/m);
  assert.match(help.replace(/\n/g, ' '), /Black counts are black-heights, as in the textbook: the black nodes below a node down to an empty leaf, the empty leaf \(NIL\) counted, the node itself not\./);
  assert.ok(help.includes(String(model.DRAW_LIMIT)));
});

// --- Learning by doing --------------------------------------------------

// The steps of inserting one key with both trees shown: the variant's
// heading and three steps, then the textbook's heading and two.
test('a quiz lets through the steps before its question, the variant\'s quiz first', () => {
  const step = (which, depth) => ({ which, depth, text: '', tree: null, broken: [] });
  const steps = [step('variant', 0), step('variant', 1), step('variant', 1), step('variant', 2),
    step('textbook', 0), step('textbook', 1), step('textbook', 2)];
  // [the question's tree, the steps of it shown before it, the player's steps let through]
  const cases = [['variant', 0, 1], ['variant', 1, 2], ['variant', 3, 4], ['textbook', 0, 5],
    ['textbook', 2, 7], ['textbook', 9, 7]];
  for (const [tree, shown, through] of cases) {
    assert.equal(model.revealedOf(steps, { tree, step: shown, question: 'q', choices: [] }), through,
      `${tree} ${shown}`);
  }
  // Shown alone, the textbook tree's heading comes first.
  assert.equal(model.revealedOf(steps.slice(4), { tree: 'textbook', step: 1, question: 'q', choices: [] }), 2);
  // No question waiting: every step.
  assert.equal(model.revealedOf(steps, null), 7);
  // A tree whose steps were not recorded lets none through.
  assert.equal(model.revealedOf([], { tree: 'variant', step: 2, question: 'q', choices: [] }), 0);
});

// What a quiz said to a line, as the session's record: the verdict, its
// words, why, and the scores, named by tree with both trees quizzed.
test('what a quiz said: the verdict, when wrong its reason, and the scores of the quizzes it ended', () => {
  const score = (tree, named, right, answered, text) => ({ tree, named, right, answered, unanswered: 0, text });
  // [record, verdict, reason, scores]
  const cases = {
    'no answer yet': [null, '', '', []],
    'the first question': [{ verdict: '', said: '', reason: '', scores: [] }, '', '', []],
    'right': [{ verdict: 'right', said: 'right', reason: '', scores: [] }, 'right', '', []],
    'wrong': [{ verdict: 'wrong', said: 'wrong: the uncle is absent', reason: 'the uncle is absent', scores: [] },
      'wrong', 'the uncle is absent', []],
    'the last answer': [{ verdict: 'right', said: 'right', reason: '',
      scores: [score('variant', false, 7, 8, '7 of 8 right')] }, 'right', '', [{ tree: '', text: '7 of 8 right' }]],
    'both quizzes end': [{ verdict: '', said: '', reason: '',
      scores: [score('variant', true, 1, 1, '1 of 1 right'), score('textbook', true, 0, 0, '0 of 0 right')] },
    '', '', [{ tree: 'the variant', text: '1 of 1 right' }, { tree: 'the textbook tree', text: '0 of 0 right' }]],
  };
  for (const [name, [quiz, verdict, reason, scores]] of Object.entries(cases)) {
    const reply = model.quizReplyOf(quiz);
    assert.deepEqual([reply.verdict, reply.reason, reply.scores.map(({ tree, text }) => ({ tree, text }))],
      [verdict, reason, scores], name);
    assert.equal(reply.said === '', verdict === '', name);
  }
});

test('what a try\'s done said: right, or the first node that differs in each tree, and what goes on', () => {
  const right = model.tryVerdictOf({ tree: 'variant', right: true, said: 'right: the same shape',
    differs: null, valid: '', keep: false });
  assert.deepEqual([right.right, right.differs, right.keep, right.valid], [true, null, false, '']);
  const theirs = { root: false, left: false, parent: 2, red: false };
  const mine = { root: false, left: true, parent: 6, red: true };
  const wrong = model.tryVerdictOf({ tree: 'variant', right: false, said: 'not the variant\'s tree: ...',
    differs: { key: 4, theirs, mine }, valid: '', keep: true });
  assert.equal(wrong.right, false);
  assert.deepEqual(wrong.differs, { tree: 'variant', key: 4, theirs, mine });
  assert.equal(wrong.keep, true);
  assert.equal(wrong.said, 'not the variant\'s tree: ...');
});

// Equal keys: 2(B) at the root, another 2(R) as its right child (equal
// keys go right), 1(B) left of the root.
//        2(B)
//       /    \
//     1(B)   2(R)
const EQUAL_TWOS = [[1, 1, 0, 0, 1], [0, 2, 0, -1, 0], [2, 2, 1, 0, 1]];

test('the first difference is marked on the node its place names, even among equal keys', () => {
  const tree = treeOf(EQUAL_TWOS);
  const root = (red) => ({ root: true, parent: 0, left: false, red });
  const child = (left, parent, red) => ({ root: false, parent, left, red });
  // [key, place as the verdict records it, the id marked or null]
  const cases = [
    [2, root(false), 0],
    [2, child(false, 2, true), 2],
    [2, child(false, 2, false), null], // the colour does not fit
    [2, child(true, 2, true), null], // nor the side
    [1, child(true, 2, false), 1],
    [7, root(false), null],
  ];
  for (const [key, place, id] of cases) {
    const said = JSON.stringify([key, place]);
    const { marks, found } = model.differenceMarks(tree, key, place);
    assert.equal(found, id !== null, said);
    assert.deepEqual([...marks.nodes], id === null ? [] : [[id, ['differs']]], said);
    assert.deepEqual(marks.notes, id === null ? [] : [{ id, left: false, text: 'differs' }], said);
  }
  assert.ok(model.legendOf(model.differenceMarks(tree, 1, child(true, 2, false)).marks)
    .some(([name]) => name === 'differs'));
});

test('a node offers a rotation where the child that would rise is there, and the other colour', () => {
  const three = treeOf(THREE);
  const lines = (tree, id) => model.movesAt(tree, id).moves.map((move) => move.line);
  assert.deepEqual(lines(three, 0), ['rotate left 2', 'rotate right 2', 'colour 2 red']);
  assert.deepEqual(lines(three, 1), ['colour 1 black']);
  const path = treeOf(LEFT_PATH);
  assert.deepEqual(lines(path, 0), ['rotate right 3', 'colour 3 red']);
  assert.match(model.movesAt(path, 0).moves[0].text, /^Rotate right at 3: its left child 2 rises/);
  // A key names the node nearest the root holding it: the lower 2 has no
  // moves of its own, and names the root.
  const twos = treeOf(EQUAL_TWOS);
  assert.deepEqual(lines(twos, 2), []);
  assert.equal(model.movesAt(twos, 2).named.id, 0);
  assert.deepEqual(lines(twos, 0), ['rotate left 2', 'rotate right 2', 'colour 2 red']);
  assert.deepEqual(model.movesAt(twos, 9).moves, []);
});

test('focus moves through the nodes: up, down, in key order, to the first and the last', () => {
  const three = treeOf(THREE);
  const path = treeOf(LEFT_PATH); // ids: 0 is 3 (root), 1 is 2, 2 is 1
  // [tree, from id, key, to id or undefined]
  const cases = [
    [three, 0, 'ArrowUp', undefined], [three, 0, 'ArrowDown', 1], [three, 1, 'ArrowUp', 0],
    [three, 1, 'ArrowRight', 0], [three, 0, 'ArrowRight', 2], [three, 2, 'ArrowRight', undefined],
    [three, 1, 'ArrowLeft', undefined], [three, 2, 'Home', 1], [three, 1, 'End', 2],
    [three, 1, 'ArrowDown', undefined], [three, 0, 'Enter', undefined],
    // Down takes the right child where there is no left one.
    [treeOf([[0, 1, 0, -1, 0], [1, 2, 1, 0, 1]]), 0, 'ArrowDown', 1],
    [path, 0, 'ArrowDown', 1], [path, 0, 'ArrowLeft', 1], [path, 2, 'ArrowUp', 1], [path, 2, 'End', 0],
  ];
  for (const [tree, from, key, to] of cases) {
    assert.equal(model.nodeToward(tree, from, key), to, `${from} ${key}`);
  }
  assert.deepEqual([...model.nodeWordsOf(three)], [[1, '1, red, the left child of 2'],
    [0, '2, black, the root'], [2, '3, red, the right child of 2']]);
});

test('a try\'s moves are listed as made and come off as they are taken back', () => {
  // [line, the moves the session counts after it, the list after it]
  const lines = [
    ['rotate left 3', 1, ['rotate left 3']],
    [' colour 3 red ', 2, ['rotate left 3', 'colour 3 red']],
    ['rotate left 9', 2, ['rotate left 3', 'colour 3 red']], // refused: the count stays
    ['print', 2, ['rotate left 3', 'colour 3 red']],
    ['back', 1, ['rotate left 3']],
    ['back', 0, []],
  ];
  let list = [];
  for (const [line, moves, after] of lines) {
    list = model.followMoves(list, line, moves);
    assert.deepEqual(list, after, line);
  }
});

test('an address\'s last quiz or try: from the line that began it to the line that ended it', () => {
  const answers = (...awaited) => awaited.map((awaiting) => ({ awaiting }));
  // [what each line left awaited, the run]
  const cases = {
    'none': [answers('command', 'command'), null],
    'a quiz answered through': [answers('command', 'answer', 'answer', 'command', 'command'),
      { start: 1, end: 3, going: false }],
    'a try going on': [answers('command', 'move', 'move'), { start: 1, end: 2, going: true }],
    'a quiz just begun': [answers('command', 'command', 'answer'), { start: 2, end: 2, going: true }],
    'from the first line': [answers('move', 'command'), { start: 0, end: 1, going: false }],
    'the last of two': [answers('answer', 'command', 'move', 'move', 'command', 'command'),
      { start: 2, end: 4, going: false }],
  };
  for (const [name, [lines, run]] of Object.entries(cases)) {
    assert.deepEqual(model.learningRunOf(lines), run, name);
  }
});

test('the help tells of predict and try; each exercise is an address of its lines', () => {
  const help = model.helpText(TABLE);
  for (const word of ['predict on|off', 'try insert K', 'Done, keep mine', 'Give up', 'the keys 1 to 6']) {
    assert.ok(help.includes(word), word);
  }
  assert.ok(model.EXERCISES.length >= 2);
  for (const exercise of model.EXERCISES) {
    assert.deepEqual(model.readAddress(model.addressOf(exercise.lines)).lines, exercise.lines);
    assert.match(exercise.lines[exercise.lines.length - 1], /^(try (insert|remove) |insert |remove )-?\d+$/);
  }
});

// --- The 2-3-4 tree ---------------------------------------------------------

// The issue's example as the library groups it: [20 40 60] over four
// leaves, and what a red node under a red node and an empty node look like.
const FOUR = {
  boxes: [
    { keys: [20, 40, 60], ids: [5, 9, 13], parent: -1, level: 0, lone: false, empty: false },
    { keys: [5, 10, 15], ids: [0, 1, 3], parent: 0, level: 1, lone: false, empty: false },
    { keys: [25, 30], ids: [6, 7], parent: 0, level: 1, lone: false, empty: false },
    { keys: [50], ids: [11], parent: 0, level: 1, lone: false, empty: false },
    { keys: [70, 80], ids: [14, 15], parent: 0, level: 1, lone: false, empty: false },
  ],
  notes: [],
  broken: false,
};

test('a 2-3-4 tree reads as the shell writes it: brackets, a star for a lone red node, [] for an empty one', () => {
  assert.equal(model.fourText(FOUR), '[20 40 60]\n[5 10 15]  [25 30]  [50]  [70 80]\n');
  assert.equal(model.fourLabel({ keys: [5], lone: true }), '[5]*');
  assert.equal(model.fourLabel({ keys: [], lone: false, empty: true }), '[]');
});

test('the 2-3-4 layout: levels in rows, each box over its children, boxes of a level apart, keys in their box', () => {
  const laid = model.layoutFour(FOUR);
  const [root, ...leaves] = laid.boxes;
  assert.ok(leaves.every((box) => box.y > root.y + root.height));
  for (let i = 1; i < leaves.length; ++i) {
    assert.ok(leaves[i].x >= leaves[i - 1].x + leaves[i - 1].width, `box ${i} overlaps the one before`);
  }
  const centre = (box) => box.x + box.width / 2;
  const middle = (centre(leaves[0]) + centre(leaves[leaves.length - 1])) / 2;
  assert.ok(Math.abs(centre(root) - middle) < root.width / 2, 'the root stands over its children');
  for (const box of laid.boxes) {
    assert.equal(box.keyX.length, box.keys.length);
    assert.ok(box.keyX.every((x, i) => x > box.x && x < box.x + box.width && (i === 0 || x > box.keyX[i - 1])));
    assert.ok(box.x + box.width <= laid.width && box.y + box.height <= laid.height);
  }
});

test('a 2-3-4 path as tall as it is large is laid out in loops, each box under the last', () => {
  const boxes = Array.from({ length: 50000 }, (_, i) => ({
    keys: [i], ids: [i], parent: i - 1, level: i, lone: false, empty: false,
  }));
  const laid = model.layoutFour({ boxes, notes: [], broken: false });
  assert.equal(laid.boxes.length, 50000);
  assert.ok(laid.boxes.every((box, i) => i === 0 || box.y > laid.boxes[i - 1].y));
});

test('each step draws the 2-3-4 tree its tree\'s last step shown left, from the one before the line', () => {
  const before = { boxes: [], notes: [], broken: false };
  const after = { boxes: [{ keys: [1], ids: [0], parent: -1, level: 0, lone: false, empty: false }], notes: [], broken: false };
  const steps = [
    { which: 'textbook', depth: 0, tree: null },
    { which: 'textbook', depth: 1, tree: [], fourStep: { said: 'half', moved: [], four: null } },
    { which: 'textbook', depth: 1, tree: [], fourStep: { said: 'x', moved: [0], four: after } },
    { which: 'variant', depth: 1, tree: [], fourStep: { said: 'y', moved: [], four: FOUR } },
    { which: 'textbook', depth: 2, tree: null },
    { which: 'textbook', depth: 2, tree: [], fourStep: { said: 'z', moved: [], four: FOUR } },
  ];
  assert.deepEqual(model.foursOfSteps(before, steps, 'textbook'), [before, before, after, after, null, null]);
  const beforeTree = [];
  beforeTree.four = before;
  const play = model.playOf({ before: { textbook: beforeTree }, steps }, ['textbook']);
  assert.deepEqual(play.fours.textbook, [before, before, after, null, null]);
});

test('an answer\'s trees carry their 2-3-4 grouping, and bring it along as the trees before the next line', () => {
  const answer = model.readAnswer({ trees: [{ name: 'variant', tree: THREE, four: FOUR }], steps: [] });
  assert.equal(answer.trees.variant.tree.four, FOUR);
  const without = model.readAnswer({ trees: [{ name: 'variant', tree: THREE }], steps: [] });
  assert.equal(without.trees.variant.tree.four, undefined);
});
