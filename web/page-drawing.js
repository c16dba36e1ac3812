// The drawings of the trees: each node with its key, colour and marks,
// the legend that says the marks, zoom, Fit and Find over every drawing
// shown, and the nodes gliding from one tree to the next. A big tree has
// only the nodes near the view built.
'use strict';

(function (page) {
  if (!page) return;
  const { model, ui, compareView, state } = page;
  const SVG_NS = 'http://www.w3.org/2000/svg';
  // Rotations are animated in trees up to this size.
  const ANIMATE_LIMIT = 1500;
  // Bigger trees have only the nodes near the view built, the view and as
  // much again on every side; scrolling builds the rest as it comes near.
  // Building all 20,000 nodes of the biggest tree drawn takes most of a
  // second, the nodes in view a tenth of that.
  const BUILD_ALL_LIMIT = 4000;
  const ANIMATE_MS = 450;

  // --- Drawing -------------------------------------------------------------

  function svg(name, attributes) {
    const element = document.createElementNS(SVG_NS, name);
    for (const [attribute, value] of Object.entries(attributes || {})) {
      element.setAttribute(attribute, String(value));
    }
    return element;
  }

  // Draws `tree` with `marks` on `view`; if `animate`, nodes glide from
  // where the drawing had them; if `toRoot`, the view goes to the root.
  function draw(view, tree, marks, animate, toRoot) {
    const from = animate && view.drawn ? view.drawn.screen : null;
    stopGliding(view);
    if (tree.length > model.DRAW_LIMIT) {
      view.drawn = null;
      view.drawing.replaceChildren(tooBigNote(tree.length));
      showLegend(view, model.noMarks());
      return;
    }
    const place = view.drawn && view.drawn.tree === tree ? view.drawn.place : model.layout(tree);
    // Until the learner zooms, each tree drawn takes its first view, which
    // fits it to the drawing's box.
    if (!view.zoom) view.autoZoom = true;
    if (view.autoZoom) view.zoom = model.firstZoom(place, view.drawing.clientWidth, view.drawing.clientHeight);
    render(view, tree, place, marks, from, toRoot ? aimAtRoot : null);
    showLegend(view, marks);
  }

  // A drawing whose box changes size (the desk above it grew, a legend or
  // the 2-3-4 tree came or went) takes its first view again, unless the
  // learner has zoomed; either way it is drawn again if its box is now of
  // another width, as a narrow tree is centred in a drawing that wide.
  function refit(view) {
    const box = view.drawing;
    if (!view.drawn || box.clientWidth === 0) return;
    const zoom = view.autoZoom ? model.firstZoom(view.drawn.place, box.clientWidth, box.clientHeight) : view.zoom;
    if (zoom.x === view.zoom.x && zoom.y === view.zoom.y && box.clientWidth === view.drawn.boxWidth) return;
    stopGliding(view);
    view.zoom = zoom;
    render(view, view.drawn.tree, view.drawn.place, view.drawn.marks, null, view.autoZoom ? aimAtRoot : null);
  }

  function tooBigNote(nodes) {
    const note = document.createElement('p');
    note.className = 'note';
    note.textContent = `The tree has ${nodes} nodes; the drawing shows trees of up to ` +
      `${model.DRAW_LIMIT}. The picture below and the summary still describe it.`;
    return note;
  }

  // Builds the drawing at the view's zoom: every node, or in a big tree
  // those near the view; marks are always built. `aim`, if given, says
  // where to scroll the view to: aim(view, screen, size, tree) gives {left, top}.
  function render(view, tree, place, marks, from, aim) {
    const box = view.drawing;
    const screen = model.screenOf(place, view.zoom);
    const extent = model.extent(place, view.zoom);
    // A tree narrower than its box is drawn centred in a drawing as wide
    // as the box, where the words on it find room beside it.
    const width = Math.max(extent.width, box.clientWidth);
    const shift = (width - extent.width) / 2;
    if (shift > 0) for (const at of screen.values()) at.x += shift;
    // The words on the drawing, placed clear of each other and of the
    // nodes; those that found no room stand in rows below the tree.
    const words = model.placeLabels(tree, screen, marks, view.zoom, { width, height: extent.height }, state.nil);
    const size = { width: words.width, height: words.height };
    const scroll = aim ? aim(view, screen, size, tree) : { left: box.scrollLeft, top: box.scrollTop };
    const near = tree.length > BUILD_ALL_LIMIT ? nearView(view, size, scroll) : null;
    const inside = (at) => !near || (at.x >= near.left && at.x <= near.right &&
      at.y >= near.top && at.y <= near.bottom);
    const picks = page.picking(view);
    // Its nodes are buttons while they are to be chosen; else the whole is
    // one picture.
    const element = svg('svg', {
      width: size.width, height: size.height, role: picks ? 'group' : 'img',
      'aria-label': `${capitalised(view.title)}, ${tree.length} nodes`,
    });
    const plain = svg('path', { class: 'edge' });
    const layers = ['edge-marks', 'nodes', 'labels'].map((name) => svg('g', { class: name }));
    element.append(plain, ...layers);
    const [edgeMarks, nodes, labels] = layers;
    const edgeOf = new Map();
    const nodeOf = new Map();
    const plainEdges = [];
    for (const node of tree) {
      const names = marks.edges.get(node.id);
      if (node.parent >= 0 && names) {
        edgeOf.set(node.id, { parts: edgeParts(names, edgeMarks), parent: node.parent });
      } else if (node.parent >= 0 && (inside(screen.get(node.id)) || inside(screen.get(node.parent)))) {
        plainEdges.push(node);
      }
      const nodeMarks = marks.nodes.get(node.id);
      if (!nodeMarks && !inside(screen.get(node.id))) continue;
      const drawnNode = nodeElement(node, screen.get(node.id), nodeMarks);
      nodes.append(drawnNode.element);
      nodeOf.set(node.id, drawnNode);
    }
    if (state.nil) drawEmptyLeaves(view, tree, screen, inside, edgeMarks, labels);
    for (const mark of marks.absent) drawAbsent(view, mark, screen, edgeMarks, labels);
    for (const label of words.labels) drawLabel(label, labels);
    if (picks) makePickable(view, tree, nodeOf);
    view.drawn = { tree, place, screen, size, boxWidth: box.clientWidth, marks, nodeOf, edgeOf, plain, plainEdges, near };
    if (from && tree.length <= ANIMATE_LIMIT && !reducedMotion()) {
      glide(view, from);
    } else {
      placeEdges(view, screen);
    }
    const seen = [box.clientWidth, box.clientHeight];
    box.replaceChildren(element);
    if (tree.length === 0) box.append(emptyNote());
    if (aim) [box.scrollLeft, box.scrollTop] = [scroll.left, scroll.top];
    // A scroll bar that came or went with the drawing changed what is in
    // view: a big tree is built again for it, once.
    if (near && (box.clientWidth !== seen[0] || box.clientHeight !== seen[1])) {
      render(view, tree, place, marks, null, () => ({ left: box.scrollLeft, top: box.scrollTop }));
    }
  }

  function emptyNote() {
    const note = document.createElement('p');
    note.className = 'note empty-note';
    note.textContent = 'The tree is empty: type a command such as insert 1..7, or open an ' +
      'example or an exercise from below the drawing.';
    return note;
  }

  // Every node drawn a button in words; the one chosen last (else the
  // root) is reached with Tab, the others with the arrow keys from it.
  function makePickable(view, tree, nodeOf) {
    const root = model.rootOf(tree);
    const reached = nodeOf.has(view.focusId) ? view.focusId : root && root.id;
    const words = model.nodeWordsOf(tree);
    for (const [id, { element }] of nodeOf) {
      element.setAttribute('role', 'button');
      element.setAttribute('tabindex', id === reached ? '0' : '-1');
      element.setAttribute('aria-label', words.get(id));
    }
  }

  function capitalised(text) {
    return text.charAt(0).toUpperCase() + text.slice(1);
  }

  // The part of a drawing of `size` that is in view, scrolled to `scroll`,
  // and as much again on every side. (The box's size is the layout's, not
  // what it holds, so it is known before the drawing is put in.)
  function nearView(view, size, scroll) {
    const box = view.drawing;
    const along = (scroll, seen, length) => {
      if (length <= seen) return [-Infinity, Infinity];
      const start = Math.min(scroll, length - seen);
      return [start - seen, start + 2 * seen];
    };
    const [left, right] = along(scroll.left, box.clientWidth, size.width);
    const [top, bottom] = along(scroll.top, box.clientHeight, size.height);
    return { left, right, top, bottom };
  }

  // Builds a big tree's drawing again once the view has come within half
  // its size of the edge of what was built.
  function keepBuilt(view) {
    if (!view.drawn || !view.drawn.near) return;
    const box = view.drawing;
    const { near } = view.drawn;
    const [width, height] = [box.clientWidth, box.clientHeight];
    if (box.scrollLeft - width / 2 < near.left || box.scrollLeft + width * 1.5 > near.right ||
        box.scrollTop - height / 2 < near.top || box.scrollTop + height * 1.5 > near.bottom) {
      render(view, view.drawn.tree, view.drawn.place, view.drawn.marks, null);
    }
  }

  // The lines of a marked edge: the edge itself (thick and zigzag for a red
  // pair) and a line beside it for each path it is on, so that marks on one
  // edge never cover each other. Unmarked edges are drawn together, as one
  // path.
  function edgeParts(names, edgeMarks) {
    const base = svg('line', { class: 'edge' });
    edgeMarks.append(base);
    const parts = [{ element: base, by: 0 }];
    if (names.includes('red-red')) base.classList.add('red-red');
    for (const [name, by] of [['path-fewest', -6], ['path-most', 6]]) {
      if (!names.includes(name)) continue;
      const line = svg('line', { class: `edge-mark ${name}` });
      edgeMarks.append(line);
      parts.push({ element: line, by });
    }
    return parts;
  }

  // A node at `at`: its circle, and where they fit its key and R or B tag,
  // and a ring of its own size and look for each mark on it. A node with
  // none of these is its circle alone, which keeps a big tree's drawing
  // light. Returns the element and whether it is placed as a group (by
  // transform).
  function nodeElement(node, at, names) {
    const color = node.red ? 'red' : 'black';
    const circle = document.createElementNS(SVG_NS, 'circle');
    circle.setAttribute('r', at.r.toFixed(1));
    const bare = !at.label && !names;
    const element = bare ? circle : document.createElementNS(SVG_NS, 'g');
    element.setAttribute('class', `node ${color}`);
    element.setAttribute('data-key', node.key);
    element.setAttribute('data-color', color);
    element.setAttribute('data-id', node.id);
    const drawnNode = { element, group: !bare };
    placeNode(drawnNode, at);
    if (bare) return drawnNode;
    element.append(circle);
    if (at.label) {
      const label = svg('text', { class: 'key', y: 1 });
      if (at.font < model.KEY_FONT) label.style.fontSize = `${at.font.toFixed(1)}px`;
      label.textContent = String(node.key);
      const tag = svg('text', { class: 'tag', x: (at.r * 0.8 + 2).toFixed(1), y: (-at.r * 0.8).toFixed(1) });
      tag.textContent = node.red ? 'R' : 'B';
      element.append(label, tag);
    }
    if (names) {
      element.setAttribute('data-marks', names.join(' '));
      ringsOf(names, at.r).forEach((ring) => element.prepend(ring));
    }
    return drawnNode;
  }

  function placeNode({ element, group }, at) {
    if (group) {
      element.setAttribute('transform', `translate(${at.x.toFixed(1)},${at.y.toFixed(1)})`);
    } else {
      element.setAttribute('cx', at.x.toFixed(1));
      element.setAttribute('cy', at.y.toFixed(1));
    }
  }

  // Each mark's ring, as model.ringsOf sizes them: a dashed circle for a
  // touched node, two circles for a found one, a square for a red root, a
  // diamond where a rule broke, a thick circle for the node chosen, a
  // long-dashed one for the node a question is about, a thick black one
  // where the extra black sits, a triangle at the first difference from
  // the algorithm's tree.
  function ringsOf(names, r) {
    return model.ringsOf(names, r).map(({ name, size }) => {
      const at = size.toFixed(1);
      if (name === 'red-root') {
        return svg('rect', { class: `ring ${name}`, x: -size, y: -size, width: 2 * size, height: 2 * size });
      }
      if (name === 'broke') return svg('polygon', { class: `ring ${name}`, points: `0,-${at} ${at},0 0,${at} -${at},0` });
      if (name === 'differs') {
        const [side, low] = [size * Math.sqrt(3) / 2, size / 2];
        return svg('polygon', { class: `ring ${name}`,
          points: `0,-${at} ${side.toFixed(1)},${low.toFixed(1)} -${side.toFixed(1)},${low.toFixed(1)}` });
      }
      return svg('circle', { class: `ring ${name}`, r: at });
    });
  }

  // With the empty leaves switched on (the shell's export ... nil): each
  // absent child of a node built, a small black square below it on its side.
  function drawEmptyLeaves(view, tree, screen, inside, edgeMarks, labels) {
    for (const leaf of model.emptyLeavesOf(tree)) {
      const parent = screen.get(leaf.id);
      if (!parent || !inside(parent)) continue;
      const { x, y } = model.absentAt(parent, leaf.left, view.zoom);
      edgeMarks.append(svg('line', { class: 'edge nil-edge', x1: parent.x, y1: parent.y, x2: x, y2: y }));
      labels.append(svg('rect', {
        class: 'nil', 'data-parent': leaf.id, 'data-side': leaf.left ? 'left' : 'right',
        x: x - 4, y: y - 4, width: 8, height: 8,
      }));
    }
  }

  // An absent child that check names: a short line down to a small square
  // (its label is placed with the others).
  function drawAbsent(view, mark, screen, edgeMarks, labels) {
    const parent = screen.get(mark.id);
    if (!parent) return;
    const { x, y } = model.absentAt(parent, mark.left, view.zoom);
    edgeMarks.append(svg('line', {
      class: `edge-mark ${mark.name}`, x1: parent.x, y1: parent.y, x2: x, y2: y,
    }));
    labels.append(svg('rect', {
      class: `absent ${mark.name}`, 'data-parent': mark.id, 'data-side': mark.left ? 'left' : 'right',
      x: x - 5, y: y - 5, width: 10, height: 10,
    }));
  }

  // A label in the box model.placeLabels gave it; one placed away from
  // what it labels has a thin line to it.
  function drawLabel({ text, kind, box, leader }, labels) {
    if (leader) {
      const ends = Object.fromEntries(Object.entries(leader).map(([name, value]) => [name, value.toFixed(1)]));
      labels.append(svg('line', { class: 'leader', ...ends }));
    }
    const label = svg('text', { class: kind, x: (box.x + 2).toFixed(1), y: (box.y + box.height / 2).toFixed(1) });
    label.textContent = text;
    labels.append(label);
  }

  // The legend of the marks drawn: each one's look, drawn small, and what
  // it means in words.
  function showLegend(view, marks) {
    const items = model.legendOf(marks).map(([name, meaning]) => {
      const item = document.createElement('li');
      item.dataset.mark = name;
      item.append(sampleOf(name), document.createTextNode(' ' + meaning));
      return item;
    });
    view.legend.replaceChildren(...items);
  }

  function sampleOf(name) {
    const sample = svg('svg', { width: 44, height: 24, 'aria-hidden': 'true', class: 'sample' });
    if (['touched', 'found', 'red-root', 'broke', 'differs', 'chosen', 'asked', 'extra-black'].includes(name)) {
      sample.append(...ringsOf([name], name === 'broke' || name === 'differs' ? 3 : 5).map((ring) => {
        ring.setAttribute('transform', 'translate(22,12)');
        return ring;
      }));
    } else {
      const line = svg('line', { x1: 2, y1: 12, x2: 42, y2: 12 });
      line.setAttribute('class', name === 'red-red' ? 'edge red-red' : `edge-mark ${name}`);
      sample.append(line);
    }
    return sample;
  }

  // --- The view: zoom, fit, find ---------------------------------------

  // Draws `view` again at `next`, keeping the point at the centre of the
  // view in the centre (or bringing `centre`, a node's id, there).
  function setZoom(view, next, centre) {
    if (!view.drawn) return;
    const box = view.drawing;
    const old = view.drawn.size;
    const fx = (box.scrollLeft + box.clientWidth / 2) / old.width;
    const fy = (box.scrollTop + box.clientHeight / 2) / old.height;
    view.zoom = next;
    view.autoZoom = false;
    render(view, view.drawn.tree, view.drawn.place, view.drawn.marks, null, (_, screen, size) => {
      const at = centre !== undefined && screen.get(centre);
      return {
        left: Math.max(0, (at ? at.x : fx * size.width) - box.clientWidth / 2),
        top: Math.max(0, (at ? at.y : fy * size.height) - box.clientHeight / 2),
      };
    });
  }

  // Every drawing shown: the trees', and the tree compared with after a
  // try's done.
  function everyDrawing() {
    return compareView.figure.hidden ? page.shownViews() : [...page.shownViews(), compareView];
  }

  // Zoom and Fit work on every drawing shown.
  function zoomAll(factor) {
    for (const view of everyDrawing()) {
      if (view.zoom) setZoom(view, model.zoomBy(view.zoom, factor));
    }
  }

  function fit() {
    for (const view of everyDrawing()) {
      if (view.drawn) {
        setZoom(view, model.fitZoom(view.drawn.place, view.drawing.clientWidth, view.drawing.clientHeight));
      }
    }
  }

  // The root in view at the top: a wide tree's root is far from its left
  // edge.
  function aimAtRoot(view, screen, size, tree) {
    const root = model.rootOf(tree);
    const at = root && screen.get(root.id);
    return { left: at ? Math.max(0, at.x - view.drawing.clientWidth / 2) : 0, top: 0 };
  }

  // Find looks in every drawing shown, and says what it found in each.
  function onFind(event) {
    event.preventDefault();
    const read = model.readKey(ui.findKey.value);
    if (read.error) return said(read.error);
    const shown = everyDrawing();
    const both = shown.length > 1;
    const results = [];
    const hits = [];
    for (const view of shown) {
      const where = both ? ` in ${view.title}` : '';
      if (!view.drawn) {
        results.push(`There is no drawing${where} to search: the tree is empty or too big to draw.`);
        continue;
      }
      const node = model.findKey(view.drawn.tree, read.key);
      if (!node) {
        results.push(`${read.key} is not in the tree drawn${where}.`);
        continue;
      }
      view.found = { tree: view.drawn.tree, id: node.id };
      hits.push([view, node]);
      results.push(`${node.key} (${node.red ? 'red' : 'black'}) found at depth ${node.depth}${where}; ` +
        'it is centred and ringed twice, with its parent and children in view.');
    }
    // Written first: the words take their room above the drawings before
    // the view is centred in what is left; the live region says them last.
    ui.findSaid.textContent = results.join(' ');
    if (hits.length > 0) {
      page.showStep(state.stepAt, false);
      page.showCompare();
    }
    for (const [view, node] of hits) {
      const { tree, place } = view.drawn;
      const box = view.drawing;
      setZoom(view, model.findZoom(tree, place, node.id, view.zoom, box.clientWidth, box.clientHeight), node.id);
    }
    return said(results.join(' '));
  }

  // What the pointer is on: a node too small for its key and tag still
  // tells them.
  function onPointer(view, event) {
    const node = event.target.closest && event.target.closest('[data-key]');
    const where = everyDrawing().length > 1 ? ` in ${view.title}` : '';
    ui.pointed.textContent = node
      ? `Under the pointer: ${node.dataset.key} (${node.dataset.color})${where}` : '';
  }

  function said(text) {
    ui.findSaid.textContent = text;
    ui.status.textContent = text;
  }

  // --- Animation -----------------------------------------------------------

  function reducedMotion() {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  }

  function stopGliding(view) {
    cancelAnimationFrame(view.animation);
    view.drawing.removeAttribute('data-moving');
  }

  // Moves the nodes from the screen positions `from` to their places.
  function glide(view, from) {
    const start = performance.now();
    const frame = (now) => {
      const t = Math.min(1, (now - start) / ANIMATE_MS);
      placeAt(view, model.ease(t), from);
      if (t < 1) {
        view.animation = requestAnimationFrame(frame);
      } else {
        view.drawing.removeAttribute('data-moving');
      }
    };
    placeAt(view, 0, from);
    view.drawing.setAttribute('data-moving', 'true');
    view.animation = requestAnimationFrame(frame);
  }

  // Puts every drawn node and edge a fraction `t` of the way from `from`.
  function placeAt(view, t, from) {
    const where = model.positionsAt(t, view.drawn.screen, from);
    for (const [id, drawnNode] of view.drawn.nodeOf) placeNode(drawnNode, where.get(id));
    placeEdges(view, where);
  }

  // Draws the edges between the nodes' centres `where`.
  function placeEdges(view, where) {
    const { drawn } = view;
    const plain = [];
    for (const node of drawn.plainEdges) {
      const [a, b] = [where.get(node.id), where.get(node.parent)];
      plain.push(`M${a.x.toFixed(1)} ${a.y.toFixed(1)}L${b.x.toFixed(1)} ${b.y.toFixed(1)}`);
    }
    drawn.plain.setAttribute('d', plain.join(''));
    for (const [id, edge] of drawn.edgeOf) {
      const [a, b] = [where.get(id), where.get(edge.parent)];
      for (const part of edge.parts) placePart(part, a, b);
    }
  }

  // A line of a marked edge, beside it.
  function placePart(part, a, b) {
    const line = model.besideLine(a, b, part.by);
    for (const [name, value] of Object.entries(line)) part.element.setAttribute(name, value.toFixed(1));
  }

  if (window.ResizeObserver) {
    const boxes = new Map([...Object.values(page.views), compareView].map((view) => [view.drawing, view]));
    const observer = new ResizeObserver((entries) => {
      for (const entry of entries) refit(boxes.get(entry.target));
    });
    for (const box of boxes.keys()) observer.observe(box);
  }

  Object.assign(page, {
    draw, render, keepBuilt, capitalised, zoomAll, fit, onFind, onPointer, stopGliding,
  });
})(window.treePage);
