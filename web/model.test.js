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
  return model.readAnswer({ tree: rows, steps: [] }).tree;
}

test('an answer is read into nodes with named fields, its steps\' trees too', () => {
  const answer = model.readAnswer({
    line: 'insert 1',
    tree: [[4, -7, 1, -1, 0]],
    steps: [{ text: 'insert 1', depth: 0, tree: null }, { text: 'x', depth: 1, tree: [[4, -7, 0, -1, 0]] }],
  });
  assert.equal(answer.line, 'insert 1');
  assert.deepEqual(answer.tree, [{ id: 4, key: -7, red: true, parent: -1, depth: 0 }]);
  assert.equal(answer.steps[0].tree, null);
  assert.deepEqual(answer.steps[1].tree, [{ id: 4, key: -7, red: false, parent: -1, depth: 0 }]);
  assert.equal(model.rootOf(treeOf(THREE)).key, 2);
  assert.equal(model.rootOf([]), undefined);
});

test('the layout puts keys in order from the left and each level a row lower', () => {
  const cases = {
    'one node': [[0, 5, 0, -1, 0]],
    'three nodes': THREE,
    'a path down the left': LEFT_PATH,
    'keys of every width': [[0, -1000000, 1, 1, 1], [1, 7, 0, -1, 0], [2, 123456789, 1, 1, 1]],
  };
  for (const [name, rows] of Object.entries(cases)) {
    const tree = treeOf(rows);
    const { positions, width, height } = model.layout(tree);
    const placed = tree.map((node) => positions.get(node.id));
    const top = placed[0].y - tree[0].depth * model.LEVEL_HEIGHT;
    tree.forEach((node, i) => {
      assert.equal(placed[i].y, top + node.depth * model.LEVEL_HEIGHT, `${name}: row of ${node.key}`);
      assert.ok(placed[i].r >= String(node.key).length * 4, `${name}: ${node.key} fits its circle`);
      assert.ok(placed[i].x - placed[i].r > 0, `${name}: ${node.key} inside on the left`);
      assert.ok(placed[i].x + placed[i].r < width, `${name}: ${node.key} inside on the right`);
      assert.ok(placed[i].y + placed[i].r < height, `${name}: ${node.key} inside at the bottom`);
      if (i > 0) {
        const gap = placed[i].x - placed[i - 1].x - placed[i].r - placed[i - 1].r;
        assert.ok(gap > 0 && gap < 10, `${name}: ${node.key} close right of the key before it`);
      }
    });
  }
  assert.deepEqual(model.layout([]), { positions: new Map(), width: 80, height: 0 });
});

test('a node glides from where the last layout had it; a new one stands at its place', () => {
  const from = { positions: new Map([[1, { x: 10, y: 100, r: 17 }], [2, { x: 50, y: 20, r: 17 }]]) };
  const to = { positions: new Map([[1, { x: 30, y: 20, r: 17 }], [2, { x: 90, y: 100, r: 17 }],
    [3, { x: 7, y: 8, r: 17 }]]) };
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
  const steps = [
    { text: 'insert 1', depth: 0, tree: null },
    { text: 'linked 1', depth: 1, tree: one },
    { text: 'insert 3', depth: 0, tree: null },
    { text: 'linked 3', depth: 1, tree: two },
    { text: 'insert 4', depth: 0, tree: null },
    { text: 'linked 4', depth: 1, tree: null }, // sent without its tree
    { text: 'pass 1', depth: 1, tree: two }, // so this tree is not the one after it
    { text: 'insert 5', depth: 0, tree: null },
  ];
  assert.deepEqual(model.treesOfSteps(before, steps), [before, one, one, two, two, null, null, null]);
  assert.deepEqual(steps.map((_, i) => model.headingOf(steps, i)),
    ['insert 1', 'insert 1', 'insert 3', 'insert 3', 'insert 4', 'insert 4', 'insert 4', 'insert 5']);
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
    'black counts that differ': [{
      rootRed: false, redRed: [],
      blackMin: { count: 1, id: 3, left: true }, blackMax: { count: 2, id: 2, left: false },
    }, { 3: ['path-fewest'], 2: ['path-most'] },
    { 3: ['path-fewest'], 1: ['path-fewest'], 2: ['path-most'] },
    [['path-fewest', 3, true, '1 black'], ['path-most', 2, false, '2 black']]],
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
    assert.equal(said.includes('every red-black rule holding'), Object.keys(nodes).length === 0, name);
  }
});

test('an absent child is drawn below its parent, on its side', () => {
  const parent = { x: 100, y: 60, r: 17 };
  const left = model.absentAt(parent, true);
  const right = model.absentAt(parent, false);
  assert.ok(left.x < parent.x - parent.r && right.x > parent.x + parent.r);
  assert.ok(left.y > parent.y && left.y < parent.y + model.LEVEL_HEIGHT);
  assert.equal(left.y, right.y);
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
    'a broken escape': ['#insert%201%E0%A4%A', 0, /not valid URI-encoded/],
    'a lone surrogate': ['#insert%20%ED%A0%80', 0, /not valid URI-encoded/],
    'as many lines as may be': ['#' + most, model.MAX_ADDRESS_LINES, null],
    'one line more': ['#' + most + '%0Ax', 0, /10001 lines, more than 10000/],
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
