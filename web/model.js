// What the page works out without a document: the library's answer with
// its nodes as objects, where each node goes on the drawing and on the way
// there, the tree at each step, what the drawing marks and the legend that
// says it, the commands an address holds, and the page's help.
//
// The library runs every command on two trees, the variant (this library's
// tree) and the textbook tree, and answers with the ones `tree
// variant|textbook|both` shows, each by its name. The page
// loads this as a plain script (as `treeModel`); node's tests load it with
// require().
//
// A tree removal never rebalances can be a path as deep as it is long, so
// nothing here recurses over a tree: every walk is a loop.
'use strict';

(function (model) {
  const LEVEL_HEIGHT = 56;
  const NODE_GAP = 30;
  // The margin left and right of the tree; above the root's centre; and
  // below the last level's centres, where check's absent children and
  // their labels go.
  const MARGIN = 40;
  const TOP = 40;
  const BOTTOM = 60;
  // The smallest circle drawn, in screen pixels, however crowded its level.
  const MIN_RADIUS = 2;
  // A key is written in its circle at this size, in pixels, or smaller
  // where the circle is narrower, down to MIN_KEY_FONT; the circle must be
  // at least LABEL_RADIUS wide for the key and its R or B tag to be written.
  // A node whose key is not written is drawn a dot of at most DOT_RADIUS,
  // so that a circle drawn large always shows its key and tag.
  const KEY_FONT = 13;
  const MIN_KEY_FONT = 9;
  const LABEL_RADIUS = 12;
  const DOT_RADIUS = 6;
  // A tree's first view fits its whole height where that keeps at least
  // this share of the full row height; a taller tree opens on its top
  // levels at full row height.
  const FIRST_ROWS = 0.5;
  // Find keeps this much room, in pixels, between the found node's family
  // and the edge of the view.
  const FIND_ROOM = 12;
  // An address longer than this is refused whole.
  const MAX_ADDRESS_CHARS = 1 << 20;
  const MAX_ADDRESS_LINES = 10000;
  // Bigger trees are summed up, not drawn.
  const DRAW_LIMIT = 20000;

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

  // The trees, by name, as captions and the `tree` command call them.
  const TREE_NAMES = ['variant', 'textbook'];
  const TREE_TITLES = { variant: 'the variant', textbook: 'the textbook tree' };

  // A full answer with every tree in it read into nodes: `trees` by name,
  // `names` the names of the trees shown, in the order drawn. With the
  // 2-3-4 tree in view, each tree as it stands carries its grouping as
  // `four` (the array of its nodes does, so that the trees kept from one
  // answer as the trees before the next bring it along).
  function readAnswer(answer) {
    const steps = answer.steps.map((step) => ({ ...step, tree: step.tree && treeOf(step.tree) }));
    const trees = {};
    for (const one of answer.trees) {
      const tree = treeOf(one.tree);
      if (one.four !== undefined) tree.four = one.four;
      trees[one.name] = { ...one, tree };
    }
    return { ...answer, steps, trees, names: answer.trees.map((one) => one.name) };
  }

  function rootOf(tree) {
    return tree.find((node) => node.parent < 0);
  }

  // Its size and height (edges from the root down; 0 when empty).
  function measure(tree) {
    let height = 0;
    for (const node of tree) height = Math.max(height, node.depth);
    return { size: tree.length, height };
  }

  function summaryOf({ size, height }) {
    return `${size} ${size === 1 ? 'key' : 'keys'}, height ${height}`;
  }

  // --- Layout ------------------------------------------------------------

  // The radius that holds a key written at KEY_FONT.
  function keyRadius(key) {
    return String(key).length * 4.3 + 5;
  }

  // A node's circle is wide enough for its key.
  function radius(key) {
    return Math.max(17, keyRadius(key));
  }

  // The tree's links as arrays over the nodes' places in key order: a node
  // before its parent in key order is its left child.
  function linksOf(tree) {
    const n = tree.length;
    const place = new Map(tree.map((node, i) => [node.id, i]));
    const left = new Int32Array(n).fill(-1);
    const right = new Int32Array(n).fill(-1);
    const parent = new Int32Array(n).fill(-1);
    tree.forEach((node, i) => {
      const p = place.has(node.parent) ? place.get(node.parent) : -1;
      parent[i] = p;
      if (p >= 0) (i < p ? left : right)[p] = i;
    });
    return { left, right, parent };
  }

  // The nodes' places, deepest level first: each node comes after its
  // children.
  function deepestFirst(tree) {
    const { height } = measure(tree);
    const levels = Array.from({ length: height + 1 }, () => []);
    tree.forEach((node, i) => levels[node.depth].push(i));
    return levels.reverse().flat();
  }

  // A tidy layout: each subtree is laid out on its own, then its two
  // children's subtrees are pushed apart only as far as their facing
  // outlines need, level by level, and the parent centred over them; a
  // lone child stands half that apart, on its side. An outline is followed
  // from node to node ("next on the left", "next on the right"); where one
  // subtree ends above the other, its outline is continued into the deeper
  // one by a thread, so each join walks only as deep as the shallower
  // child, and the whole layout takes time in proportion to the nodes.
  // Every position is kept relative to the parent, then added up from the
  // root down.
  function tidyOffsets(tree, links) {
    const n = tree.length;
    const t = {
      ...links,
      r: tree.map((node) => radius(node.key)),
      depth: tree.map((node) => node.depth),
      offset: new Float64Array(n), // x relative to the parent
      nextLeft: new Int32Array(n).fill(-1), // the outlines, with threads
      nextRight: new Int32Array(n).fill(-1),
      nextLeftX: new Float64Array(n), // x of the next node, relative
      nextRightX: new Float64Array(n),
      leftEnd: new Int32Array(n), // the subtree's deepest node on each outline
      rightEnd: new Int32Array(n),
      leftEndX: new Float64Array(n), // its x relative to the subtree's root
      rightEndX: new Float64Array(n),
    };
    for (const v of deepestFirst(tree)) join(t, v);
    return t;
  }

  function join(t, v) {
    const a = t.left[v];
    const b = t.right[v];
    if (a < 0 && b < 0) {
      t.leftEnd[v] = t.rightEnd[v] = v;
      t.leftEndX[v] = t.rightEndX[v] = 0;
    } else if (a < 0 || b < 0) {
      joinOne(t, v, a < 0 ? b : a, a < 0 ? 1 : -1);
    } else {
      joinTwo(t, v, a, b);
    }
  }

  // A lone child `c`, on the side `side` (-1 left, 1 right).
  function joinOne(t, v, c, side) {
    const x = side * (t.r[c] + NODE_GAP / 2);
    t.offset[c] = x;
    t.nextLeft[v] = t.nextRight[v] = c;
    t.nextLeftX[v] = t.nextRightX[v] = x;
    t.leftEnd[v] = t.leftEnd[c];
    t.leftEndX[v] = t.leftEndX[c] + x;
    t.rightEnd[v] = t.rightEnd[c];
    t.rightEndX[v] = t.rightEndX[c] + x;
  }

  function joinTwo(t, v, a, b) {
    const apart = separation(t, a, b);
    const half = apart.distance / 2;
    t.offset[a] = -half;
    t.offset[b] = half;
    t.nextLeft[v] = a;
    t.nextLeftX[v] = -half;
    t.nextRight[v] = b;
    t.nextRightX[v] = half;
    if (apart.u < 0 && apart.w >= 0) {
      // The left subtree ends first: its left outline goes on into the right one's.
      const end = t.leftEnd[a];
      t.nextLeft[end] = apart.w;
      t.nextLeftX[end] = (apart.wx + half) - (t.leftEndX[a] - half);
    } else if (apart.w < 0 && apart.u >= 0) {
      const end = t.rightEnd[b];
      t.nextRight[end] = apart.u;
      t.nextRightX[end] = (apart.ux - half) - (t.rightEndX[b] + half);
    }
    const leftFromB = t.depth[t.leftEnd[b]] > t.depth[t.leftEnd[a]];
    t.leftEnd[v] = leftFromB ? t.leftEnd[b] : t.leftEnd[a];
    t.leftEndX[v] = leftFromB ? t.leftEndX[b] + half : t.leftEndX[a] - half;
    const rightFromA = t.depth[t.rightEnd[a]] > t.depth[t.rightEnd[b]];
    t.rightEnd[v] = rightFromA ? t.rightEnd[a] : t.rightEnd[b];
    t.rightEndX[v] = rightFromA ? t.rightEndX[a] - half : t.rightEndX[b] + half;
  }

  // How far apart the roots `a` and `b` must stand for the right outline of
  // a's subtree to clear the left outline of b's on every level both reach.
  // Also returns where each walk stopped: u on a's outline, w on b's, with
  // their x relative to their roots (-1 for the one that ended).
  function separation(t, a, b) {
    let u = a;
    let w = b;
    let ux = 0;
    let wx = 0;
    let distance = 0;
    while (u >= 0 && w >= 0) {
      distance = Math.max(distance, ux - wx + t.r[u] + t.r[w] + NODE_GAP);
      ux += t.nextRightX[u];
      u = t.nextRight[u];
      wx += t.nextLeftX[w];
      w = t.nextLeft[w];
    }
    return { distance, u, ux, w, wx };
  }

  // Where each node stands, by id: x in pixels at full size, from the left
  // margin; its depth; its full radius; `need`, the radius that holds its
  // key at full size; and `room`, how wide it may be drawn
  // at a horizontal zoom of 1 before it meets a neighbour on its level.
  // Also the width of the whole and its number of levels.
  function layout(tree) {
    const positions = new Map();
    if (tree.length === 0) return { positions, width: 2 * MARGIN, levels: 0 };
    const t = tidyOffsets(tree, linksOf(tree));
    const order = deepestFirst(tree).reverse();
    const x = new Float64Array(tree.length);
    for (const i of order) x[i] = t.parent[i] < 0 ? 0 : x[t.parent[i]] + t.offset[i];
    let low = Infinity;
    let high = -Infinity;
    tree.forEach((node, i) => {
      low = Math.min(low, x[i] - t.r[i]);
      high = Math.max(high, x[i] + t.r[i]);
    });
    tree.forEach((node, i) => {
      positions.set(node.id, {
        x: x[i] - low + MARGIN, depth: node.depth, r: t.r[i], need: keyRadius(node.key), room: Infinity,
      });
    });
    shareRoom(tree, positions);
    return { positions, width: high - low + 2 * MARGIN, levels: measure(tree).height + 1 };
  }

  // Each node's room: the distance to each neighbour on its level, shared
  // in proportion to the two radii, the smaller share.
  function shareRoom(tree, positions) {
    const levels = new Map();
    for (const node of tree) {
      if (!levels.has(node.depth)) levels.set(node.depth, []);
      levels.get(node.depth).push(positions.get(node.id));
    }
    for (const level of levels.values()) {
      level.sort((p, q) => p.x - q.x);
      for (let i = 1; i < level.length; ++i) {
        const [p, q] = [level[i - 1], level[i]];
        const apart = q.x - p.x;
        p.room = Math.min(p.room, apart * p.r / (p.r + q.r));
        q.room = Math.min(q.room, apart * q.r / (p.r + q.r));
      }
    }
  }

  // --- The 2-3-4 tree ------------------------------------------------------

  // A 2-3-4 drawing's measures: each key takes FOUR_KEY_WIDTH per
  // character of its own and a space, a box has FOUR_PAD on each side,
  // boxes side by side stand FOUR_GAP apart, levels FOUR_LEVEL apart.
  const FOUR_CHAR = 9;
  const FOUR_PAD = 8;
  const FOUR_GAP = 14;
  const FOUR_LEVEL = 60;
  const FOUR_BOX_HEIGHT = 26;

  // A box's label, as the shell writes it: "[20 40 60]", "[]" for the
  // empty node, "[5]*" for a red node under a red node, a node of its own.
  function fourLabel(box) {
    return `[${box.keys.join(' ')}]${box.lone ? '*' : ''}`;
  }

  // The plain form, as the shell's print 234 writes it: a line per level,
  // the boxes of a level two spaces apart.
  function fourText(four) {
    const levels = [];
    for (const box of four.boxes) {
      if (!levels[box.level]) levels[box.level] = [];
      levels[box.level].push(fourLabel(box));
    }
    return levels.map((level) => level.join('  ') + '\n').join('');
  }

  // Where each box of a 2-3-4 grouping ({boxes}, level by level, each box
  // after the one above it) stands: each centred over the boxes below it,
  // which stand side by side, each subtree in a span of its own, found
  // from the last level up, then laid out from the root down, in loops.
  // Returns {boxes: [{x, y, width, keyX: [x of each key], ...box}], width,
  // height}: x is the box's left edge, y its top, in pixels.
  function layoutFour(four) {
    const boxes = four.boxes;
    const n = boxes.length;
    const children = boxes.map(() => []);
    boxes.forEach((box, i) => { if (box.parent >= 0) children[box.parent].push(i); });
    const widths = boxes.map((box) => {
      const chars = box.keys.reduce((sum, key) => sum + String(key).length, 0) + Math.max(0, box.keys.length - 1);
      return Math.max(2 * FOUR_PAD + FOUR_CHAR, chars * FOUR_CHAR + 2 * FOUR_PAD);
    });
    const span = new Float64Array(n);
    const below = new Float64Array(n);
    for (let i = n - 1; i >= 0; --i) {
      below[i] = children[i].reduce((sum, c) => sum + span[c], 0) + FOUR_GAP * Math.max(0, children[i].length - 1);
      span[i] = Math.max(widths[i], below[i]);
    }
    const start = new Float64Array(n);
    const placed = [];
    let height = 0;
    for (let i = 0; i < n; ++i) {
      const x = MARGIN + start[i] + (span[i] - widths[i]) / 2;
      const y = MARGIN + boxes[i].level * FOUR_LEVEL;
      height = Math.max(height, y + FOUR_BOX_HEIGHT + MARGIN);
      let at = x + FOUR_PAD;
      const keyX = boxes[i].keys.map((key) => {
        const width = String(key).length * FOUR_CHAR;
        const middle = at + width / 2;
        at += width + FOUR_CHAR;
        return middle;
      });
      placed.push({ ...boxes[i], x, y, width: widths[i], height: FOUR_BOX_HEIGHT, keyX });
      let column = start[i] + (span[i] - below[i]) / 2;
      for (const c of children[i]) {
        start[c] = column;
        column += span[c] + FOUR_GAP;
      }
    }
    return { boxes: placed, width: (n === 0 ? 0 : span[0]) + 2 * MARGIN, height: n === 0 ? 2 * MARGIN : height };
  }

  // --- The view: the layout at a zoom ------------------------------------

  // A zoom is {x, y}: how much of its full width and of its full row height
  // the drawing takes. The first view of a tree in a view of `viewWidth` by
  // `viewHeight` pixels is its whole width, up to full size, and its whole
  // height where that keeps FIRST_ROWS of the row height, else full rows
  // (no height given: full rows).
  function firstZoom(place, viewWidth, viewHeight) {
    const y = viewHeight === undefined ? 1 : fitZoom(place, viewWidth, viewHeight).y;
    return { x: Math.min(1, fitAlong(place.width, viewWidth)), y: y >= FIRST_ROWS ? y : 1 };
  }

  // The whole tree in a view of `viewWidth` by `viewHeight` pixels, up to
  // full size.
  function fitZoom(place, viewWidth, viewHeight) {
    const tall = (place.levels - 1) * LEVEL_HEIGHT + TOP + BOTTOM;
    return {
      x: Math.min(1, fitAlong(place.width, viewWidth)),
      y: Math.min(1, fitAlong(tall, viewHeight, TOP + BOTTOM)),
    };
  }

  // The zoom that fits `length` into `view`, of which `fixed` (the margins)
  // does not zoom.
  function fitAlong(length, view, fixed = 2 * MARGIN) {
    return Math.max(1e-6, (view - fixed) / Math.max(1, length - fixed));
  }

  // Zooms in or out by `factor`, both ways, from 1/1000 to 3 times.
  function zoomBy(zoom, factor) {
    const clamp = (value) => Math.min(3, Math.max(1e-3, value * factor));
    return { x: clamp(zoom.x), y: clamp(zoom.y) };
  }

  // The size of the drawing at a zoom, in pixels, with room below the
  // last level for the absent children check names.
  function extent(place, zoom) {
    const levels = Math.max(place.levels, 1);
    return {
      width: Math.ceil(MARGIN * 2 + (place.width - 2 * MARGIN) * zoom.x),
      height: Math.ceil(TOP + BOTTOM + (levels - 1) * LEVEL_HEIGHT * zoom.y),
    };
  }

  // Every node's centre on the screen and the radius it is drawn with: its
  // full radius, grown with the zoom, but no wider than its room on its
  // level nor its row allow (at least MIN_RADIUS); `label`, whether its key
  // and tag are written, and `font`, the size its key is written at. A
  // node whose key is not written is drawn no wider than DOT_RADIUS.
  function screenOf(place, zoom) {
    const grow = Math.max(1, Math.min(zoom.x, zoom.y));
    const row = LEVEL_HEIGHT * zoom.y * 0.45;
    const screen = new Map();
    for (const [id, at] of place.positions) {
      const r = Math.max(MIN_RADIUS, Math.min(at.r * grow, at.room * zoom.x - 1, row));
      const font = Math.min(KEY_FONT, KEY_FONT * r / at.need);
      const label = r >= LABEL_RADIUS && font >= MIN_KEY_FONT;
      screen.set(id, {
        x: MARGIN + (at.x - MARGIN) * zoom.x,
        y: TOP + at.depth * LEVEL_HEIGHT * zoom.y,
        r: label ? r : Math.min(r, DOT_RADIUS),
        label,
        font,
      });
    }
    return screen;
  }

  // Where an absent child that check names is drawn: a short way down from
  // its parent `at` (on the screen), on its side.
  function absentAt(at, left, zoom) {
    const down = LEVEL_HEIGHT * 0.6 * zoom.y;
    return { x: at.x + (left ? -1 : 1) * (at.r + 4), y: at.y + Math.max(down, at.r + 8) };
  }

  // The empty leaves, as the switch draws them: each absent child of every
  // node, {id: the parent's id, left: whether it is the left child}, left
  // before right, in key order.
  function emptyLeavesOf(tree) {
    const { left, right } = linksOf(tree);
    const leaves = [];
    tree.forEach((node, i) => {
      if (left[i] < 0) leaves.push({ id: node.id, left: true });
      if (right[i] < 0) leaves.push({ id: node.id, left: false });
    });
    return leaves;
  }

  // The line from `a` to `b` moved `by` pixels to its side (to the left of
  // the way from a to b), so that marks on one edge lie side by side.
  function besideLine(a, b, by) {
    const length = Math.hypot(b.x - a.x, b.y - a.y) || 1;
    const dx = ((a.y - b.y) / length) * by;
    const dy = ((b.x - a.x) / length) * by;
    return { x1: a.x + dx, y1: a.y + dy, x2: b.x + dx, y2: b.y + dy };
  }

  // The zoom at which Find shows the node `id` of `tree`, centred in a view
  // of `viewWidth` by `viewHeight` pixels: full size, or `zoom` (the zoom
  // now) where that is larger, but no larger than keeps the node's parent
  // and children in the view around it, with their circles and a little
  // room. A deep node's family stands close at full size; a node near the
  // root of a big tree has children far apart, and is shown smaller.
  function findZoom(tree, place, id, zoom, viewWidth, viewHeight) {
    const at = place.positions.get(id);
    const node = tree.find((one) => one.id === id);
    const family = tree.filter((one) => one.id === node.parent || one.parent === id);
    const room = (view, reach) => Math.max(1, view / 2 - reach - FIND_ROOM);
    let x = Math.max(zoom.x, 1);
    let y = Math.max(zoom.y, 1);
    for (const one of family) {
      const other = place.positions.get(one.id);
      const reach = Math.max(other.r, at.r + 8);
      const apart = Math.abs(other.x - at.x);
      if (apart > 0) x = Math.min(x, room(viewWidth, reach) / apart);
      y = Math.min(y, room(viewHeight, reach) / LEVEL_HEIGHT);
    }
    const clamp = (value) => Math.min(3, Math.max(1e-3, value));
    return { x: clamp(x), y: clamp(y) };
  }

  // --- Marks' rings and the words on a drawing ---------------------------

  // The rings of a node's marks, of radius `r`, the first closest: each
  // mark's name, its `size` (a circle's radius, a square's half side, how
  // far a diamond's or a triangle's corners reach) and `reach`, how far
  // from the centre any of it reaches. A found node has two circles.
  function ringsOf(names, r) {
    const rings = [];
    let out = r + 4;
    for (const name of names) {
      if (name === 'touched' || name === 'chosen' || name === 'asked' || name === 'extra-black') {
        rings.push({ name, size: out, reach: out });
      } else if (name === 'found') {
        rings.push({ name, size: out, reach: out }, { name, size: out + 4, reach: out + 4 });
        out += 4;
      } else if (name === 'red-root') {
        rings.push({ name, size: out, reach: out * Math.SQRT2 });
      } else if (name === 'broke') {
        // Its corners reach further out than a circle's edge: as far again.
        rings.push({ name, size: out * 1.35, reach: out * 1.35 });
        out *= 1.3;
      } else if (name === 'differs') {
        // An upright triangle whose sides just clear the node's circle.
        rings.push({ name, size: 1.7 * out, reach: 1.7 * out });
        out *= 1.5;
      } else {
        continue;
      }
      out += 6;
    }
    return rings;
  }

  // Where the words on a drawing go (check's counts at its absent children,
  // a broken rule's counts and "differs" beside a node, R–R beside a red
  // pair's edge): each label is a box, placed so that no two overlap, none
  // covers a node (its circle, its marks' rings, its R or B tag) or an
  // absent child's square, and none crosses the drawing's edge. Each is
  // tried first where it reads best, then ever further around what it
  // labels; one that finds no room there goes to a row of its own below
  // the tree, with a thin line to what it labels, but for an R–R among
  // more than FEW_PAIRS, which is looked for near its edge only and left
  // out if none is found there (its thick zigzag edge still says it).
  //
  // The words are written in a monospace font of LABEL_FONT pixels, so
  // that a label's box is known from its length.
  const LABEL_FONT = 12;
  const LABEL_CHAR = 7.4; // a character's width, with room to spare
  const LABEL_HEIGHT = 18;
  const LABEL_PAD = 2;
  const LABEL_ROW = 20; // the rows below the tree
  const ROW_START = 4; // where those rows begin, from the left
  const STROKE = 2; // the widest mark's line, half of it outside its shape
  const GRID = 48; // the cells obstacles are filed in
  const LEADER_FROM = 6; // a label further than this from what it labels has a line to it
  const FEW_PAIRS = 12;

  function labelBox(text, x, y) {
    return { x, y, width: text.length * LABEL_CHAR + 2 * LABEL_PAD, height: LABEL_HEIGHT };
  }

  // What a label may not cover, filed by the cells of a grid: circles
  // {x, y, r} and boxes {x, y, width, height}.
  function obstacleGrid() {
    const cells = new Map();
    const file = (item, box) => {
      for (let i = Math.floor(box.x / GRID); i <= Math.floor((box.x + box.width) / GRID); ++i) {
        for (let j = Math.floor(box.y / GRID); j <= Math.floor((box.y + box.height) / GRID); ++j) {
          const key = `${i},${j}`;
          if (!cells.has(key)) cells.set(key, []);
          cells.get(key).push(item);
        }
      }
    };
    return {
      circle(x, y, r) {
        file({ x, y, r }, { x: x - r, y: y - r, width: 2 * r, height: 2 * r });
      },
      box(box) {
        file({ box }, box);
      },
      // Whether `box` meets anything filed.
      meets(box) {
        for (let i = Math.floor(box.x / GRID); i <= Math.floor((box.x + box.width) / GRID); ++i) {
          for (let j = Math.floor(box.y / GRID); j <= Math.floor((box.y + box.height) / GRID); ++j) {
            for (const item of cells.get(`${i},${j}`) || []) {
              if (item.box ? boxesMeet(box, item.box) : circleMeetsBox(item, box)) return true;
            }
          }
        }
        return false;
      },
    };
  }

  function boxesMeet(a, b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }

  function circleMeetsBox(circle, box) {
    const dx = circle.x - Math.max(box.x, Math.min(circle.x, box.x + box.width));
    const dy = circle.y - Math.max(box.y, Math.min(circle.y, box.y + box.height));
    return dx * dx + dy * dy < circle.r * circle.r;
  }

  // Where a node's R or B tag is written, at `at` on the screen: centred
  // above and right of its circle, 11 pixels high.
  function tagBox(at) {
    return { x: at.x + at.r * 0.8 + 2 - 5, y: at.y - at.r * 0.8 - 7, width: 10, height: 14 };
  }

  // Every node of `screen` as what a label may not cover, with the rings
  // of its marks (`marks.nodes`), and the absent children's `squares`
  // (centres; half as wide as the largest is, 5 pixels); also how far down
  // any of them reaches.
  function obstaclesOf(screen, marks, squares) {
    const grid = obstacleGrid();
    let lowest = 0;
    for (const [id, at] of screen) {
      const names = marks.nodes.get(id);
      const reach = Math.max(at.r, ...(names ? ringsOf(names, at.r) : []).map((ring) => ring.reach)) + STROKE;
      grid.circle(at.x, at.y, reach);
      if (at.label) grid.box(tagBox(at));
      lowest = Math.max(lowest, at.y + reach);
    }
    for (const square of squares) {
      grid.box({ x: square.x - 5 - STROKE, y: square.y - 5 - STROKE, width: 10 + 2 * STROKE, height: 10 + 2 * STROKE });
      lowest = Math.max(lowest, square.y + 5 + STROKE);
    }
    return { grid, lowest };
  }

  // The words a drawing of `tree` with `marks` writes, at `screen` for
  // `zoom`: each with its text, its class, the point it labels, the boxes
  // it would best stand in, and whether it may be left out.
  function labelsWanted(tree, screen, marks, zoom) {
    const wanted = [];
    for (const mark of marks.absent) {
      const parent = screen.get(mark.id);
      if (!parent) continue;
      const at = absentAt(parent, mark.left, zoom);
      const box = labelBox(mark.text, 0, 0);
      // On the outer side of its square, level with it; else below it.
      const outer = mark.left ? at.x - 9 - box.width : at.x + 9;
      wanted.push({ text: mark.text, kind: 'mark-label', at, square: at, optional: false, stop: 6,
        best: [[outer, at.y - box.height / 2], [at.x - box.width / 2, at.y + 9]] });
    }
    for (const note of marks.notes) {
      const at = screen.get(note.id);
      if (!at) continue;
      const box = labelBox(note.text, 0, 0);
      // Below the node, on its side, clear of its marks.
      const reach = Math.max(at.r, ...ringsOf(marks.nodes.get(note.id) || [], at.r).map((ring) => ring.reach));
      const x = note.left ? at.x - reach - box.width : at.x + reach;
      wanted.push({ text: note.text, kind: 'mark-label', at: { x: at.x, y: at.y }, optional: false,
        stop: reach + STROKE, side: note.left ? -1 : 1, best: [[x, at.y + at.r], [x, at.y - box.height / 2]] });
    }
    const byId = new Map(tree.map((node) => [node.id, node]));
    const pairs = [...marks.edges].filter(([id, names]) => names.includes('red-red') && byId.has(id) &&
      byId.get(id).parent >= 0);
    for (const [id] of pairs) {
      const node = byId.get(id);
      const [a, b] = [screen.get(id), screen.get(node.parent)];
      const box = labelBox('R–R', 0, 0);
      // Beside the middle of the edge, on either side, clear of the lines
      // beside it.
      const sides = [20, -20].map((by) => besideLine(a, b, by))
        .map((line) => [(line.x1 + line.x2) / 2 - box.width / 2, (line.y1 + line.y2) / 2 - box.height / 2]);
      wanted.push({ text: 'R–R', kind: 'edge-label', at: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 },
        optional: pairs.length > FEW_PAIRS, stop: 0, best: sides });
    }
    return wanted;
  }

  // The boxes tried for a label after its best: centred ever further from
  // the point it labels, up to `far`, in sixteen directions, first below.
  function* around(at, width, height, far) {
    for (let distance = 10; distance <= far; distance += 10) {
      for (let turn = 0; turn < 16; ++turn) {
        const angle = Math.PI / 2 + (turn % 2 === 0 ? 1 : -1) * Math.ceil(turn / 2) * (Math.PI / 8);
        yield [at.x + distance * Math.cos(angle) - width / 2, at.y + distance * Math.sin(angle) - height / 2];
      }
    }
  }

  // Where a label is tried: its best boxes, then around the point it
  // labels (words that name a side, on that side first); one that may be
  // left out, near what it labels only.
  function* candidates(one, width, height) {
    yield* one.best;
    const far = one.optional ? 40 : 160;
    const onSide = ([x]) => !one.side || Math.sign(x + width / 2 - one.at.x) === one.side;
    for (const spot of around(one.at, width, height, far)) if (onSide(spot)) yield spot;
    if (one.side) for (const spot of around(one.at, width, height, far)) if (!onSide(spot)) yield spot;
  }

  // The thin line that joins a label's `box` to what it labels, `one`: from
  // the box's nearest point to the edge of what it labels; none for a label
  // in one of its best places, or close to what it labels.
  function leaderOf(box, one) {
    const x1 = Math.max(box.x, Math.min(one.at.x, box.x + box.width));
    const y1 = Math.max(box.y, Math.min(one.at.y, box.y + box.height));
    const apart = Math.hypot(one.at.x - x1, one.at.y - y1);
    const best = one.best.some(([x, y]) => x === box.x && y === box.y);
    if (best || apart <= one.stop + LEADER_FROM) return null;
    const toward = (apart - one.stop) / apart;
    return { x1, y1, x2: x1 + (one.at.x - x1) * toward, y2: y1 + (one.at.y - y1) * toward };
  }

  // Places the labels a drawing of `tree` at `zoom` (its `screen`, of
  // `size`) writes for `marks`, clear of its empty leaves' squares too where
  // `leaves` says they are drawn. Returns each label placed ({text, kind,
  // box, leader}: `leader`, if not null, the line that joins it to what it
  // labels) and the drawing's size, grown by the rows below the tree that
  // labels needed (and, for a tree narrower than a label, as wide as it).
  function placeLabels(tree, screen, marks, zoom, size, leaves = false) {
    const wanted = labelsWanted(tree, screen, marks, zoom);
    if (wanted.length === 0) return { labels: [], width: size.width, height: size.height };
    const squares = wanted.filter((one) => one.square).map((one) => one.square);
    if (leaves) {
      for (const leaf of emptyLeavesOf(tree)) squares.push(absentAt(screen.get(leaf.id), leaf.left, zoom));
    }
    const { grid, lowest } = obstaclesOf(screen, marks, squares);
    const inside = (box) => box.x >= 1 && box.y >= 1 && box.x + box.width <= size.width - 1 &&
      box.y + box.height <= size.height - 1;
    const labels = [];
    const below = [];
    // Those that must be written first.
    for (const one of [...wanted.filter((w) => !w.optional), ...wanted.filter((w) => w.optional)]) {
      const { width, height } = labelBox(one.text, 0, 0);
      let placed = null;
      for (const [x, y] of candidates(one, width, height)) {
        const box = { x, y, width, height };
        if (inside(box) && !grid.meets(box)) {
          placed = box;
          break;
        }
      }
      if (placed) {
        grid.box(placed);
        labels.push({ text: one.text, kind: one.kind, box: placed, leader: leaderOf(placed, one) });
      } else if (!one.optional) {
        below.push(one);
      }
    }
    // Rows below the tree and its marks, left to right, for the counts that
    // found no room; a drawing narrower than one of them grows to hold it.
    const width = Math.max(size.width, ...below.map((one) => labelBox(one.text, 0, 0).width + 2 * ROW_START));
    const top = Math.max(size.height, Math.ceil(lowest) + 2);
    let [x, row] = [ROW_START, 0];
    for (const one of below) {
      const box = labelBox(one.text, x, 0);
      if (x > ROW_START && x + box.width > width - 1) [x, row] = [ROW_START, row + 1];
      const placed = { ...box, x, y: top + row * LABEL_ROW };
      labels.push({ text: one.text, kind: one.kind, box: placed, leader: leaderOf(placed, one) });
      x += box.width + 10;
    }
    const rows = below.length === 0 ? 0 : row + 1;
    return { labels, width, height: rows === 0 ? size.height : top + rows * LABEL_ROW + 4 };
  }

  // The node with `key` nearest the root (the first that removal meets),
  // or undefined.
  function findKey(tree, key) {
    let found;
    for (const node of tree) {
      if (node.key === key && (!found || node.depth < found.depth)) found = node;
    }
    return found;
  }

  // A key as typed into the find box: a whole number the tree can hold, or
  // an error.
  function readKey(text) {
    const word = text.trim();
    if (!/^[-+]?\d+$/.test(word)) return { error: `Find takes one whole number, such as 42; found "${word}".` };
    const key = Number(word);
    if (!Number.isSafeInteger(key) || key < -2147483648 || key > 2147483647) {
      return { error: `Keys run from -2147483648 to 2147483647; found ${word}.` };
    }
    return { key };
  }

  // --- Gliding from one view to the next ---------------------------------

  // Slow at the start and the end.
  function ease(t) {
    return t * t * (3 - 2 * t);
  }

  // Every node of `to` a fraction `t` of the way from where `from` had it
  // (a node new to the tree stands at its place from the start); both are
  // screen positions by id.
  function positionsAt(t, to, from) {
    const where = new Map();
    for (const [id, end] of to) {
      const start = from && from.get(id);
      where.set(id, start
        ? { x: start.x + (end.x - start.x) * t, y: start.y + (end.y - start.y) * t }
        : { x: end.x, y: end.y });
    }
    return where;
  }

  // --- Steps -------------------------------------------------------------

  // The tree `which` to draw after each step: its own step's tree, or, for
  // a key's heading and the other tree's steps, the one before. A step of
  // its own that came without its tree leaves null from there on (the page
  // then draws the final tree), as does a tree before the line not known.
  function treesOfSteps(before, steps, which) {
    let last = before;
    let lost = !before;
    return steps.map((step) => {
      if (step.which === which && !lost) {
        if (step.tree) {
          last = step.tree;
        } else if (step.depth !== 0) {
          lost = true;
        }
      }
      return lost ? null : last;
    });
  }

  // The 2-3-4 tree `which` to draw after each step: the one its last step
  // shown in 2-3-4 terms left (a step that changes nothing, or begins a
  // move the next makes, leaves the one before), from `before`, the
  // grouping of the tree before the line (null if not known). A step of
  // its own that came without its tree leaves null from there on, as
  // treesOfSteps does.
  function foursOfSteps(before, steps, which) {
    let last = before;
    let lost = false;
    return steps.map((step) => {
      if (step.which === which && !lost) {
        if (step.depth !== 0 && !step.tree) {
          lost = true;
        } else if (step.fourStep && step.fourStep.four) {
          last = step.fourStep.four;
        }
      }
      return lost ? null : last;
    });
  }

  // From which step on the tree `which` is as the line left it: the place
  // (from 1) of its last step that is not a heading, or 0 for none.
  function standsFrom(steps, which) {
    for (let i = steps.length - 1; i >= 0; --i) {
      if (steps[i].which === which && steps[i].depth !== 0) return i + 1;
    }
    return 0;
  }

  // What the player steps through while the trees `names` are shown, from
  // `played`, the last line that changed the trees: {before, steps, ...},
  // `before` the trees before it by name. One player steps through the
  // steps of every tree shown in the order they were taken, each key's on
  // the variant, then on the textbook tree; at each step each drawing shows
  // its tree as it then was. Also the places (from 1) of the steps after
  // which a rule broke.
  function playOf(played, names) {
    const steps = played.steps.filter((step) => names.includes(step.which));
    const trees = {};
    const stands = {};
    const fours = {};
    for (const name of names) {
      const before = played.before[name] || null;
      trees[name] = treesOfSteps(before, steps, name);
      fours[name] = foursOfSteps(before ? before.four || null : null, steps, name);
      stands[name] = standsFrom(steps, name);
    }
    const breaks = [];
    steps.forEach((step, i) => {
      if (step.broken && step.broken.length > 0) breaks.push(i + 1);
    });
    return { steps, trees, fours, stands, breaks };
  }

  // The heading of the key the step at `at` belongs to.
  function headingOf(steps, at) {
    for (let i = at; i >= 0; --i) {
      if (steps[i].depth === 0) return steps[i].text;
    }
    return '';
  }

  // --- Marks and their legend --------------------------------------------

  // Marks by node id: `nodes` marks nodes, `edges` the edge up from a node,
  // `absent` lists absent children to draw, `notes` words to write below a
  // node on one side ({id, left, text}); each mark is a name the page
  // draws in a look of its own, so that marks that meet stay apart: rings
  // of their own sizes and dashes around a node, lines of their own beside
  // an edge.
  function noMarks() {
    return { nodes: new Map(), edges: new Map(), absent: [], notes: [] };
  }

  function addMark(map, id, name) {
    if (!map.has(id)) map.set(id, []);
    if (!map.get(id).includes(name)) map.get(id).push(name);
  }

  // Every mark of each, together.
  function joinMarks(...all) {
    const marks = noMarks();
    for (const one of all) {
      for (const kind of ['nodes', 'edges']) {
        for (const [id, names] of one[kind]) names.forEach((name) => addMark(marks[kind], id, name));
      }
      marks.absent.push(...one.absent);
      marks.notes.push(...one.notes);
    }
    return marks;
  }

  function touchedMarks(ids) {
    const marks = noMarks();
    for (const id of ids) addMark(marks.nodes, id, 'touched');
    return marks;
  }

  // The marks of a rule a step broke, on the tree it left (the rule's nodes
  // by id, as the session names them): the red root; the red pair, its two
  // nodes and the edge between; the node the black-heights differ below,
  // with each side's black-height written beside it, named by its side.
  function ruleMarks(broken, tree) {
    const marks = noMarks();
    const ids = new Set(tree.map((node) => node.id));
    const found = broken.node !== null && ids.has(broken.node);
    if (!found) return { marks, found };
    if (broken.rule === 'root_black') {
      ['broke', 'red-root'].forEach((name) => addMark(marks.nodes, broken.node, name));
    } else if (broken.rule === 'no_red_pair') {
      if (broken.above !== null) addMark(marks.nodes, broken.above, 'broke');
      addMark(marks.nodes, broken.node, 'broke');
      addMark(marks.edges, broken.node, 'red-red');
    } else {
      addMark(marks.nodes, broken.node, 'broke');
      marks.notes.push({ id: broken.node, left: true, text: `left: ${broken.left} black` },
        { id: broken.node, left: false, text: `right: ${broken.right} black` });
    }
    return { marks, found };
  }

  // Every rule a step broke, as marks on the tree it left.
  function breakMarks(broken, tree) {
    return joinMarks(...broken.map((rule) => ruleMarks(rule, tree).marks));
  }

  // The witnesses of a step's broken rules, as the shell words them.
  function witnessesOf(step) {
    return step.broken.map((rule) => rule.witness);
  }

  // What a question waiting, or a try as it starts, is about (`marks`, by
  // the nodes' places in key order in `tree`): the node a question names,
  // and where the textbook tree's extra black sits, on a node or on the
  // empty place beside one.
  function waitingMarks(tree, marks) {
    const out = noMarks();
    for (const mark of marks || []) {
      const node = tree[mark.place];
      if (!node) continue;
      if (mark.kind === 'asked' || mark.kind === 'extra-black') {
        addMark(out.nodes, node.id, mark.kind);
      } else {
        out.absent.push({ id: node.id, left: mark.kind === 'extra-black-left', name: 'extra-black',
          text: 'extra black' });
      }
    }
    return out;
  }

  function foundMarks(id) {
    const marks = noMarks();
    addMark(marks.nodes, id, 'found');
    return marks;
  }

  // The edges of the path from the root down to `id`.
  function markPath(marks, tree, id, name) {
    const parentOf = new Map(tree.map((node) => [node.id, node.parent]));
    for (let at = id; parentOf.has(at) && parentOf.get(at) >= 0; at = parentOf.get(at)) {
      addMark(marks.edges, at, name);
    }
  }

  // What check found, as marks on `tree`, and what it found in words.
  function checkMarks(check, tree) {
    const marks = noMarks();
    const said = [];
    const root = rootOf(tree);
    if (check.rootRed && root) {
      addMark(marks.nodes, root.id, 'red-root');
      said.push('The root is red.');
    }
    for (const [parent, child] of check.redRed) {
      addMark(marks.nodes, parent, 'red-red');
      addMark(marks.nodes, child, 'red-red');
      addMark(marks.edges, child, 'red-red');
    }
    if (check.redRed.length > 0) said.push(`${check.redRed.length} red node(s) with a red child.`);
    const { blackMin, blackMax } = check;
    if (blackMin && blackMax && blackMin.count !== blackMax.count) {
      markPath(marks, tree, blackMin.id, 'path-fewest');
      markPath(marks, tree, blackMax.id, 'path-most');
      marks.absent.push({ ...blackMin, name: 'path-fewest', text: `fewest: ${blackMin.count} black` });
      marks.absent.push({ ...blackMax, name: 'path-most', text: `most: ${blackMax.count} black` });
      said.push(`The root's black-height differs from path to path: ${blackMin.count} to ${blackMax.count}.`);
    }
    if (said.length === 0) said.push('Every red-black rule holds.');
    return { marks, said: said.join(' ') };
  }

  // What each mark means, in the order the legend lists them; each entry
  // names its look in words as well as drawing it.
  const LEGEND = [
    ['broke', 'Diamond: where a red-black rule breaks at the step shown (said in words in the ' +
      'player); where black-heights differ below a node, each side\'s black-height is written ' +
      'beside it, "left:" and "right:": the black nodes from the child down to an empty leaf, ' +
      'the empty leaf (the textbook\'s NIL) counted, the node itself not.'],
    ['touched', 'Dashed ring: a node the step shown touched.'],
    ['found', 'Double ring: the key found.'],
    ['red-root', 'Square: the root is red.'],
    ['red-red', 'Thick zigzag edge, marked R–R: a red node under a red parent.'],
    ['path-fewest', 'Dotted line beside the edges, to a small square "fewest": a path down ' +
      'to an absent child with the fewest black nodes, counted as the root\'s black-height: ' +
      'the root not counted, the empty leaf (NIL) counted.'],
    ['path-most', 'Dashed line beside the edges, to a small square "most": one with the most.'],
    ['chosen', 'Thick ring: the node chosen for its moves, which stand above the drawing.'],
    ['asked', 'Long dashes: the node asked about.'],
    ['extra-black', 'Thick ring or filled square: the extra black.'],
    ['differs', 'Triangle, written "differs" beside it: the first node, level by level from the ' +
      'root, that is not in the same place with the same colour in your tree and the ' +
      'algorithm\'s (said in words under Repair it yourself).'],
  ];

  // The legend's entries for the marks in `marks`: [name, meaning].
  function legendOf(marks) {
    const present = new Set();
    for (const kind of ['nodes', 'edges']) {
      for (const names of marks[kind].values()) names.forEach((name) => present.add(name));
    }
    marks.absent.forEach((mark) => present.add(mark.name));
    return LEGEND.filter(([name]) => present.has(name));
  }


  // --- Learning by doing: predict and try --------------------------------

  // How many of the player's `steps` a quiz has let through while the
  // question `waiting` waits: every step before the heading of the tree it
  // asks about (with both trees, the variant's quiz comes first), that
  // heading, and the steps of that tree shown before the question. With no
  // question waiting, every step.
  function revealedOf(steps, waiting) {
    if (!waiting || waiting.question === undefined) return steps.length;
    const heading = steps.findIndex((step) => step.which === waiting.tree && step.depth === 0);
    if (heading < 0) return 0;
    return Math.min(steps.length, heading + 1 + waiting.step);
  }

  // What a quiz said to a line, from the session's record of it: the
  // verdict on the answer ('right', 'wrong', or '' when none was judged:
  // the quiz began, or was stopped) with the shell's words for it and, when
  // wrong, the reason; and the score of each quiz the line ended, with the
  // tree it names when both trees were quizzed.
  function quizReplyOf(quiz) {
    if (!quiz) return { verdict: '', said: '', reason: '', scores: [] };
    return {
      verdict: quiz.verdict, said: quiz.said, reason: quiz.reason,
      scores: quiz.scores.map((score) => ({
        tree: score.named ? (score.tree === 'variant' ? 'the variant' : 'the textbook tree') : '',
        text: score.text, right: score.right, answered: score.answered,
      })),
    };
  }

  // What a try's done said, from the session's record of it: whether the
  // learner's tree is the algorithm's (`right`), the first line the shell
  // says of it (`said`); if not, the first node that differs, level by level
  // from the root, by its key and its place in each tree (`theirs`,
  // `mine`), and whether the learner's tree keeps the rules (`valid`, its
  // line); the learner's moves against the algorithm's (`moves`: how many
  // matched before the first that did not, that move, what the algorithm
  // did there, and the line on them); and whether the session goes on from
  // the learner's tree (`keep`).
  function tryVerdictOf(attempt) {
    return {
      right: attempt.right, said: attempt.said, valid: attempt.valid, keep: attempt.keep,
      moves: attempt.moves,
      differs: attempt.differs && { tree: attempt.tree, ...attempt.differs },
    };
  }

  // The node of `tree` that holds `key` at `place` (a try's verdict's), or
  // undefined; where equal keys make several fit, the first in key order.
  function nodeAtPlace(tree, key, place) {
    if (!place) return undefined;
    const byId = new Map(tree.map((node) => [node.id, node]));
    return tree.find((node, i) => {
      if (node.key !== key || node.red !== place.red) return false;
      const parent = byId.get(node.parent);
      if (place.root) return !parent;
      if (!parent || parent.key !== place.parent) return false;
      const at = tree.indexOf(parent);
      return place.left ? i < at : i > at;
    });
  }

  // The first difference as a mark on `tree`, at the place `place` gives
  // it there: a triangle, and "differs" written below the node.
  function differenceMarks(tree, key, place) {
    const marks = noMarks();
    const node = nodeAtPlace(tree, key, place);
    if (node) {
      addMark(marks.nodes, node.id, 'differs');
      marks.notes.push({ id: node.id, left: false, text: 'differs' });
    }
    return { marks, found: Boolean(node) };
  }

  // The moves a try offers at the node `id` of `tree`: a rotation where
  // the child that would rise is there, and the other colour, each as the
  // line the shell takes and in words. A move names its node by key, which
  // names the node holding it nearest the root (the first a search meets),
  // so at a node below another of its key there is none: `named` is that
  // other node.
  function movesAt(tree, id) {
    const at = tree.findIndex((node) => node.id === id);
    if (at < 0) return { moves: [], named: undefined };
    const node = tree[at];
    const named = findKey(tree, node.key);
    if (named.id !== id) return { moves: [], named };
    const links = linksOf(tree);
    const moves = [];
    if (links.right[at] >= 0) {
      moves.push({ line: `rotate left ${node.key}`,
        text: `Rotate left at ${node.key}: its right child ${tree[links.right[at]].key} rises into its place` });
    }
    if (links.left[at] >= 0) {
      moves.push({ line: `rotate right ${node.key}`,
        text: `Rotate right at ${node.key}: its left child ${tree[links.left[at]].key} rises into its place` });
    }
    const other = node.red ? 'black' : 'red';
    moves.push({ line: `colour ${node.key} ${other}`, text: `Make ${node.key} ${other}` });
    return { moves, named };
  }

  // Where focus goes from the node `id` of `tree` for a key pressed: up to
  // the parent, down to the left child (else the right), left and right to
  // the node before and after it in key order, Home and End to the first
  // and the last; undefined where there is none.
  function nodeToward(tree, id, key) {
    const at = tree.findIndex((node) => node.id === id);
    if (at < 0) return undefined;
    const links = linksOf(tree);
    const place = {
      ArrowUp: links.parent[at],
      ArrowDown: links.left[at] >= 0 ? links.left[at] : links.right[at],
      ArrowLeft: at - 1,
      ArrowRight: at + 1,
      Home: 0,
      End: tree.length - 1,
    }[key];
    return place === undefined || place < 0 || place >= tree.length ? undefined : tree[place].id;
  }

  // How each node reads to a screen reader, by id: its key, colour and
  // place ("5, red, the left child of 6").
  function nodeWordsOf(tree) {
    const links = linksOf(tree);
    const words = new Map();
    tree.forEach((node, i) => {
      const colour = node.red ? 'red' : 'black';
      const parent = links.parent[i];
      const place = parent < 0 ? 'the root'
        : `the ${i < parent ? 'left' : 'right'} child of ${tree[parent].key}`;
      words.set(node.id, `${node.key}, ${colour}, ${place}`);
    });
    return words;
  }

  // The moves of a try after one of its lines: `moves`, the moves the
  // session counts now, is one more when the line made a move (it is
  // listed) and one fewer after back (the last comes off).
  function followMoves(list, line, moves) {
    if (moves === list.length + 1) return [...list, line.trim()];
    if (moves === list.length - 1) return list.slice(0, -1);
    return list;
  }

  // Among the answers to an address's lines, each saying what the session
  // then awaited, the last run of lines a quiz or a try took: from the
  // line that began it (after which an answer or a move was awaited) to
  // the line that ended it, or to the last line while it `going` on. Null
  // for none.
  function learningRunOf(answers) {
    let run = null;
    answers.forEach((answer, i) => {
      const learning = answer.awaiting !== 'command';
      const before = i === 0 ? 'command' : answers[i - 1].awaiting;
      if (learning && before === 'command') run = { start: i, end: i, going: true };
      if (run && run.going && i > run.start) run.end = i;
      if (run && !learning && i > run.start && run.going) run.going = false;
    });
    return run;
  }

  // Exercises a link opens: the lines that build the tree and the quiz or
  // the try, for the learner to take over.
  const EXERCISES = [
    { title: 'Predict each step of inserting 4 into 1 2 3 6 7 5: the second pass rotates again',
      lines: ['insert 1 2 3 6 7 5', 'predict on', 'insert 4'] },
    { title: 'Repair the same insertion yourself: try insert 4',
      lines: ['insert 1 2 3 6 7 5', 'try insert 4'] },
    { title: 'Repair the textbook tree after removing 1 from 1 2 3 4 5 6: a red sibling, then ' +
      'black children, work off the extra black',
    lines: ['tree textbook', 'insert 1 2 3 4 5 6', 'try remove 1'] },
  ];

  // --- The address -------------------------------------------------------

  // The commands that ran, one a line after '#', URI-encoded.
  function addressOf(commands) {
    return commands.length === 0 ? '' : '#' + encodeURIComponent(commands.join('\n'));
  }

  // The lines an address (`location.hash`) holds, or none and why: one too
  // long, malformed or of too many lines is refused whole. A line feed at
  // the end ends the last line, as in a script.
  function readAddress(hash) {
    const text = hash.startsWith('#') ? hash.slice(1) : hash;
    if (text.length > MAX_ADDRESS_CHARS) {
      return refused(`The address is longer than ${MAX_ADDRESS_CHARS} characters; nothing was run.`);
    }
    let decoded;
    try {
      decoded = decodeURIComponent(text);
    } catch (error) {
      return refused('The address is not valid URI-encoded text' + badEscape(text) +
        '; nothing was run.');
    }
    const lines = decoded === '' ? [] : decoded.replace(/\n$/, '').split('\n')
      .map((line) => line.replace(/\r$/, ''));
    if (lines.length > MAX_ADDRESS_LINES) {
      return refused(`The address holds ${lines.length} lines, more than ${MAX_ADDRESS_LINES}; ` +
        'nothing was run.');
    }
    return { lines, error: null };
  }

  function refused(error) {
    return { lines: [], error };
  }

  // Where the first escape that does not decode is, in words: the first
  // character of the address whose escapes do not decode.
  function badEscape(text) {
    const escapes = /(?:%[0-9A-Fa-f]{2})+|%.{0,2}/gs;
    for (let match = escapes.exec(text); match; match = escapes.exec(text)) {
      const bad = badSequence(match[0]);
      if (bad) return ` at character ${match.index + bad.at + 1} ("${bad.text}")`;
    }
    return '';
  }

  // In a run of escapes, the first that do not decode as one character:
  // where they start in the run, and they; null if every one decodes. A
  // character's escapes are as many as its first byte says (a byte that
  // starts none is one); a % that starts no escape is bad itself.
  function badSequence(run) {
    if (!/^(?:%[0-9A-Fa-f]{2})+$/.test(run)) return { at: 0, text: run };
    for (let at = 0; at < run.length;) {
      const lead = parseInt(run.slice(at + 1, at + 3), 16);
      const bytes = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
      const character = run.slice(at, at + 3 * bytes);
      try {
        decodeURIComponent(character);
      } catch (error) {
        return { at, text: character };
      }
      at += character.length;
    }
    return null;
  }

  // An address, after '#', as a person can read and mend it: its line
  // feeds as line breaks, its spaces as spaces, the escapes of characters
  // beyond ASCII as those characters, every other escape as it is (a
  // sequence that does not decode stays escaped). addressOfEdit turns it
  // back into an address meaning the same.
  function editableAddress(hash) {
    const text = hash.startsWith('#') ? hash.slice(1) : hash;
    const decoded = (run) => {
      try {
        return decodeURIComponent(run);
      } catch (error) {
        return run;
      }
    };
    return text.replace(/%0A/gi, '\n').replace(/%20/g, ' ')
      .replace(/(?:%[89A-Fa-f][0-9A-Fa-f])+/g, decoded);
  }

  function addressOfEdit(text) {
    let hash = '#';
    for (const character of text) {
      hash += character === '%' ? '%' : character === '\n' ? '%0A' : encodeURIComponent(character);
    }
    return hash;
  }

  // --- Help --------------------------------------------------------------

  // What help tells of exercises: how they go, and every case of each tree
  // and operation (`exercises`, from the library's rb_exercise_cases).
  function exerciseHelp(exercises) {
    if (!exercises) return [];
    const lines = [
      'exercises (the Exercises panel, or exercise predict|try insert|remove [CASE]',
      '[seed S]): a small random tree and a key that meets the case; the same seed',
      'gives the same instance, and the address keeps it. Next: a new instance of the',
      'case; Answer: its steps, and the instance counts an attempt, not right.',
      `${exercises.mastery} in a row right at the first try master a case; the browser keeps the`,
      'record (save it to a file, load it back). The cases:',
    ];
    for (const tree of TREE_NAMES) {
      for (const operation of ['insert', 'remove']) {
        const named = exercises.cases.filter((one) => one.tree === tree && one.operation === operation);
        lines.push(`  ${tree} ${operation}: ${named.map((one) => one.case).join(', ')}`);
        for (const one of named) lines.push(`    ${one.case}: ${one.what}`);
      }
    }
    return lines;
  }

  // What `help` shows on the page: the commands as the page runs them, and
  // what the page itself does. The exercises follow it as links.
  // What `help` shows on the page: the commands the page offers as the
  // shell's table declares them, with the shell's limits (`table`, from the
  // library's rb_commands), and what the page itself does.
  function helpText(table, exercises = null) {
    const { limits } = table;
    return [
      'commands, one a line (# starts a comment):',
      ...table.commands.map((command) => command.help).filter((line) => line !== ''),
      'keys run from -2147483648 to 2147483647; equal keys go to the right.',
      `limits: ${limits.keysPerCommand} keys a command, ${limits.treeSize} in the tree; undo ` +
        `reaches back ${limits.undoCommands}`,
      `commands. The drawing shows trees of up to ${DRAW_LIMIT} nodes, the picture up to 4 MiB.`,
      'this tree is not the textbook red-black tree: tree both draws the two side',
      'by side and says where they first differ, and why. Black counts are',
      'black-heights, as in the textbook: the black nodes below a node down to an',
      'empty leaf, the empty leaf (NIL) counted, the node itself not.',
      'on the page: the step player goes through every step of the last insert,',
      'remove or random (its buttons, or the left and right arrows, Home and End),',
      'on every tree drawn, and marks the step where a red-black rule first breaks;',
      'also after check, print or report. Find centres a key and rings it, its',
      'parent and children in view; + and - zoom, Fit shows the whole tree. The',
      'address keeps every command, one a line after #, so a link brings the same',
      'trees back; a quit in it stops it there.',
      'predict (the switch in the player): each question waits below the step shown,',
      'its choices as buttons, or the keys 1 to 6; the verdict, and when wrong the',
      'reason, come before the step is drawn, the score at the end. With both',
      'trees the variant is asked first, then the textbook tree.',
      'try (Repair it yourself): choose a node on the drawing (click it, or Tab to',
      'it and move with the arrow keys, Enter to choose) for its moves; Take back',
      'undoes the last; Done compares your tree with the algorithm\'s and marks the',
      'first node that differs; Done, keep mine goes on from your tree. Give up',
      'leaves the tree as it was. A try works on one tree: choose it first.',
      ...exerciseHelp(exercises),
      'exercises to open (each runs its lines and hands over):',
    ].join('\n') + '\n';
  }

  Object.assign(model, {
    LEVEL_HEIGHT, MARGIN, KEY_FONT, DOT_RADIUS, LABEL_FONT, MAX_ADDRESS_CHARS, MAX_ADDRESS_LINES,
    DRAW_LIMIT, TREE_NAMES, TREE_TITLES,
    readAnswer, rootOf, measure, summaryOf, radius, layout, fourLabel, fourText, layoutFour,
    foursOfSteps, firstZoom, fitZoom, zoomBy, extent,
    screenOf, absentAt, emptyLeavesOf, besideLine, ringsOf, placeLabels, findZoom, findKey, readKey, ease, positionsAt,
    treesOfSteps, standsFrom, playOf, headingOf, noMarks, joinMarks, touchedMarks, ruleMarks, breakMarks,
    witnessesOf, foundMarks,
    checkMarks, waitingMarks, legendOf, addressOf, readAddress, editableAddress, addressOfEdit, helpText,
    revealedOf, quizReplyOf, tryVerdictOf, nodeAtPlace, differenceMarks, movesAt,
    nodeToward, nodeWordsOf, followMoves, learningRunOf, EXERCISES,
  });
})(typeof module === 'object' ? module.exports : (window.treeModel = {}));
