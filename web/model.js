// What the page works out without a document: the library's answer with
// its nodes as objects, where each node goes on the drawing and on the way
// there, the tree at each step, what the drawing marks, and the commands
// an address holds. The page loads this as a plain script (as
// `treeModel`); node's tests load it with require().
'use strict';

(function (model) {
  const LEVEL_HEIGHT = 56;
  const NODE_GAP = 6;
  const MARGIN = 40;
  // An address longer than this is refused whole.
  const MAX_ADDRESS_CHARS = 1 << 20;
  const MAX_ADDRESS_LINES = 10000;

  // --- The library's answer ----------------------------------------------

  // The library sends each node as [id, key, colour (1 red, 0 black),
  // parent's id or -1, depth], in key order, which keeps a big tree's
  // answer small; the page reads it once, on arrival, as an object.
  function nodeOf([id, key, color, parent, depth]) {
    return { id, key, red: color === 1, parent, depth };
  }

  function treeOf(rows) {
    return rows.map(nodeOf);
  }

  // A full answer with every tree in it read into nodes.
  function readAnswer(answer) {
    const steps = answer.steps.map((step) => ({ ...step, tree: step.tree && treeOf(step.tree) }));
    return { ...answer, tree: treeOf(answer.tree), steps };
  }

  function rootOf(tree) {
    return tree.find((node) => node.parent < 0);
  }

  // --- Layout ------------------------------------------------------------

  // A node's circle is wide enough for its key.
  function radius(key) {
    return Math.max(17, String(key).length * 4.3 + 5);
  }

  // Keys left to right in order, each level one row lower: the tree's
  // nodes come in key order, so one pass places them all. Returns each
  // node's centre and radius by id, and the size of the whole.
  function layout(tree) {
    const positions = new Map();
    let x = MARGIN;
    let previous = 0;
    let deepest = 0;
    for (const node of tree) {
      const r = radius(node.key);
      x += previous === 0 ? r : previous + NODE_GAP + r;
      previous = r;
      positions.set(node.id, { x, y: MARGIN + 20 + node.depth * LEVEL_HEIGHT, r });
      deepest = Math.max(deepest, node.depth);
    }
    return {
      positions,
      width: x + previous + MARGIN,
      height: tree.length === 0 ? 0 : MARGIN * 2 + 40 + deepest * LEVEL_HEIGHT,
    };
  }

  // Where an absent child that check names is drawn: a short way down from
  // its parent, on its side.
  function absentAt(parent, left) {
    return { x: parent.x + (left ? -1 : 1) * (parent.r + 4), y: parent.y + LEVEL_HEIGHT * 0.6 };
  }

  // --- Gliding from one layout to the next -------------------------------

  // Slow at the start and the end.
  function ease(t) {
    return t * t * (3 - 2 * t);
  }

  // Every node of `to` a fraction `t` of the way from where `from` had it
  // (a node new to the tree stands at its place from the start).
  function positionsAt(t, to, from) {
    const where = new Map();
    for (const [id, end] of to.positions) {
      const start = from && from.positions.get(id);
      where.set(id, start
        ? { x: start.x + (end.x - start.x) * t, y: start.y + (end.y - start.y) * t }
        : { x: end.x, y: end.y });
    }
    return where;
  }

  // --- Steps -------------------------------------------------------------

  // The tree to draw at each step: the step's own, or for a key's heading
  // the one before it. A step that came without its tree leaves null from
  // there on (the page then draws the final tree).
  function treesOfSteps(before, steps) {
    let last = before;
    let lost = false;
    return steps.map((step) => {
      if (step.tree && !lost) {
        last = step.tree;
        return step.tree;
      }
      if (step.depth !== 0) lost = true;
      return lost ? null : last;
    });
  }

  // The heading of the key the step at `at` belongs to.
  function headingOf(steps, at) {
    for (let i = at; i >= 0; --i) {
      if (steps[i].depth === 0) return steps[i].text;
    }
    return '';
  }

  // --- Marks: the nodes a step touched, and what check found ---------------

  // Marks by node id: `nodes` rings nodes, `edges` marks the edge up from a
  // node, `absent` lists absent children to draw; each mark is a name the
  // page's style gives a look.
  function noMarks() {
    return { nodes: new Map(), edges: new Map(), absent: [] };
  }

  function addMark(map, id, name) {
    if (!map.has(id)) map.set(id, []);
    if (!map.get(id).includes(name)) map.get(id).push(name);
  }

  function touchedMarks(ids) {
    const marks = noMarks();
    for (const id of ids) addMark(marks.nodes, id, 'touched');
    return marks;
  }

  // The path from the root down to `id`, marked edge by edge.
  function markPath(marks, tree, id, name) {
    const parentOf = new Map(tree.map((node) => [node.id, node.parent]));
    for (let at = id; parentOf.has(at) && parentOf.get(at) >= 0; at = parentOf.get(at)) {
      addMark(marks.edges, at, name);
    }
    addMark(marks.nodes, id, name);
  }

  function markRedRoot(marks, tree) {
    const root = rootOf(tree);
    if (root) addMark(marks.nodes, root.id, 'red-root');
    return 'The root is red (ringed).';
  }

  function markRedPairs(marks, pairs) {
    for (const [parent, child] of pairs) {
      addMark(marks.nodes, parent, 'red-red');
      addMark(marks.nodes, child, 'red-red');
      addMark(marks.edges, child, 'red-red');
    }
    return `${pairs.length} red node(s) with a red child: those edges are ` +
      'drawn as thick zigzag dashes, the nodes ringed.';
  }

  function markBlackPaths(marks, tree, fewest, most) {
    markPath(marks, tree, fewest.id, 'path-fewest');
    markPath(marks, tree, most.id, 'path-most');
    marks.absent.push({ ...fewest, name: 'path-fewest', text: `${fewest.count} black` });
    marks.absent.push({ ...most, name: 'path-most', text: `${most.count} black` });
    return `Paths down to an absent child meet ${fewest.count} to ${most.count} black nodes: ` +
      'the path with the fewest is drawn dotted, the one with the most dashed, each ending ' +
      'at its absent child (a small square).';
  }

  // What check found, as marks on `tree`, and the legend that says them.
  function checkMarks(check, tree) {
    const marks = noMarks();
    const said = [];
    if (check.rootRed) said.push(markRedRoot(marks, tree));
    if (check.redRed.length > 0) said.push(markRedPairs(marks, check.redRed));
    const { blackMin, blackMax } = check;
    if (blackMin && blackMax && blackMin.count !== blackMax.count) {
      said.push(markBlackPaths(marks, tree, blackMin, blackMax));
    }
    if (said.length === 0) said.push('Check found every red-black rule holding.');
    return { marks, said: said.join(' ') };
  }

  // --- The address -------------------------------------------------------

  // The commands that ran, one a line after '#', URI-encoded.
  function addressOf(commands) {
    return commands.length === 0 ? '' : '#' + encodeURIComponent(commands.join('\n'));
  }

  // The lines an address (`location.hash`) holds, or none and why: one too
  // long, malformed or of too many lines is refused whole.
  function readAddress(hash) {
    const text = hash.startsWith('#') ? hash.slice(1) : hash;
    if (text.length > MAX_ADDRESS_CHARS) {
      return refused(`The address is longer than ${MAX_ADDRESS_CHARS} characters; nothing was run.`);
    }
    let decoded;
    try {
      decoded = decodeURIComponent(text);
    } catch (error) {
      return refused('The address is not valid URI-encoded text; nothing was run.');
    }
    const lines = decoded === '' ? [] : decoded.split('\n').map((line) => line.replace(/\r$/, ''));
    if (lines.length > MAX_ADDRESS_LINES) {
      return refused(`The address holds ${lines.length} lines, more than ${MAX_ADDRESS_LINES}; ` +
        'nothing was run.');
    }
    return { lines, error: null };
  }

  function refused(error) {
    return { lines: [], error };
  }

  Object.assign(model, {
    LEVEL_HEIGHT, MAX_ADDRESS_CHARS, MAX_ADDRESS_LINES,
    readAnswer, rootOf, layout, absentAt, ease, positionsAt, treesOfSteps, headingOf,
    noMarks, touchedMarks, checkMarks, addressOf, readAddress,
  });
})(typeof module === 'object' ? module.exports : (window.treeModel = {}));
