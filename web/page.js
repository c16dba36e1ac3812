// The page: runs each command line through the WebAssembly library, draws
// the tree it answers with, plays back the steps of the last command that
// changed the tree, and keeps the commands in the address. What needs no
// document (layout, the view, the tree at each step, marks, the address,
// help) is in model.js.
//
// Everything that comes from the address or the input line reaches the page
// as text (textContent, attribute values), never as markup.
'use strict';

(function () {
  const model = window.treeModel;
  const SVG_NS = 'http://www.w3.org/2000/svg';
  // Rotations are animated in trees up to this size.
  const ANIMATE_LIMIT = 1500;
  // Bigger trees have only the nodes near the view built, the view and as
  // much again on every side; scrolling builds the rest as it comes near.
  // Building all 20,000 nodes of the biggest tree drawn takes most of a
  // second, the nodes in view a tenth of that.
  const BUILD_ALL_LIMIT = 4000;
  const ANIMATE_MS = 450;
  // What a command printed is shown up to this many characters (print may
  // draw a picture of tens of megabytes).
  const MAX_OUTPUT_CHARS = 1 << 22;
  // The session refuses longer lines; the page hands it no more than one
  // byte past this, so that a huge paste costs no huge copy.
  const MAX_LINE_BYTES = 16 << 20;
  // The step list shows this many steps; the buttons reach them all.
  const STEP_LIST_LIMIT = 5000;
  // An address runs in slices of about this many milliseconds, so that the
  // page stays responsive and its Stop button works.
  const SLICE_MS = 50;
  // The verbs whose steps the player shows.
  const STEPPING = ['insert', 'remove', 'random'];

  const byId = (id) => document.getElementById(id);
  const ui = {
    form: byId('command-form'),
    input: byId('command'),
    errors: byId('errors'),
    output: byId('output'),
    progress: byId('progress'),
    progressBar: byId('progress-bar'),
    progressText: byId('progress-text'),
    stop: byId('stop'),
    refused: byId('refused-form'),
    refusedText: byId('refused-text'),
    drawing: byId('drawing'),
    picture: byId('picture'),
    pictureNote: byId('picture-note'),
    summary: byId('tree-summary'),
    legend: byId('legend'),
    checkSaid: byId('check-said'),
    status: byId('status'),
    findForm: byId('find-form'),
    findKey: byId('find-key'),
    findSaid: byId('find-said'),
    pointed: byId('pointed'),
    stepCount: byId('step-count'),
    stepText: byId('step-text'),
    stepNote: byId('step-note'),
    stepList: byId('step-list'),
    stepListNote: byId('step-list-note'),
    first: byId('step-first'),
    back: byId('step-back'),
    forward: byId('step-forward'),
    last: byId('step-last'),
  };

  const NO_STEPS = { before: [], steps: [], trees: [], note: '' };

  let library = null;
  let commands = []; // the lines that ran, as the address keeps them
  let recalled = -1; // where the arrow keys are in `commands`
  let current = null; // the library's last full answer: the tree as it stands
  let played = NO_STEPS; // the steps of the last line that changed the tree
  let checked = null; // check's findings on the tree as it stands, if asked
  let found = null; // {tree, id}: the node Find ringed, in the tree it was found in
  let stepAt = 0; // 0: before the line; k: after its k-th step
  let zoom = null; // null: the first view of the next tree drawn
  let drawn = null; // what is on the drawing: {tree, place, screen, marks, nodeOf, edgeOf}
  let animation = 0;
  let addressWritten = null;
  let addressRuns = 0; // a run of the address stops once a newer one has begun
  let stopAsked = false;

  // --- The library -------------------------------------------------------

  function openLibrary(module) {
    const run = module.cwrap('rb_run', 'number', ['number', 'number', 'number', 'number']);
    const state = module.cwrap('rb_state', 'number', []);
    const reset = module.cwrap('rb_reset', null, []);
    const decode = (pointer) => JSON.parse(module.UTF8ToString(pointer));
    const encoder = new TextEncoder();
    return {
      // A brief answer has the line, its errors, verb, change and quit alone.
      run(line, number, brief) {
        // The line goes through the heap, not the stack, as it may be long.
        const bytes = encoder.encode(line.slice(0, MAX_LINE_BYTES + 1));
        const pointer = module._malloc(Math.max(1, bytes.length));
        if (pointer === 0) throw new Error('no memory left for the line');
        try {
          module.HEAPU8.set(bytes, pointer);
          const next = decode(run(pointer, bytes.length, number || 0, brief ? 1 : 0));
          return brief ? next : model.readAnswer(next);
        } finally {
          module._free(pointer);
        }
      },
      state() {
        return model.readAnswer(decode(state()));
      },
      reset,
    };
  }

  // Runs one line; the shell names `number`, when given, in its errors. A
  // line that ran is kept for the address, but for quit, which would stop
  // the address there, and blank lines.
  function runLine(line, number, brief) {
    const next = guarded(() => library.run(line, number, brief));
    if (next.errors.length === 0 && !next.quit && next.line.trim() !== '') commands.push(next.line);
    return next;
  }

  function guarded(call) {
    try {
      return call();
    } catch (error) {
      library = null;
      throw new Error('The tree library stopped (out of memory?); reload the page. ' + error);
    }
  }

  // --- Drawing -------------------------------------------------------------

  function svg(name, attributes) {
    const element = document.createElementNS(SVG_NS, name);
    for (const [attribute, value] of Object.entries(attributes || {})) {
      element.setAttribute(attribute, String(value));
    }
    return element;
  }

  // Draws `tree` with `marks`; if `animate`, nodes glide from where the
  // drawing had them; if `toRoot`, the view goes to the root.
  function draw(tree, marks, animate, toRoot) {
    const from = animate && drawn ? drawn.screen : null;
    stopGliding();
    if (tree.length > model.DRAW_LIMIT) {
      drawn = null;
      ui.drawing.replaceChildren(tooBigNote(tree.length));
      showLegend(model.noMarks());
      return;
    }
    const place = drawn && drawn.tree === tree ? drawn.place : model.layout(tree);
    if (!zoom) zoom = model.firstZoom(place, ui.drawing.clientWidth);
    render(tree, place, marks, from, toRoot ? aimAtRoot : null);
    showLegend(marks);
  }

  function tooBigNote(nodes) {
    const note = document.createElement('p');
    note.className = 'note';
    note.textContent = `The tree has ${nodes} nodes; the drawing shows trees of up to ` +
      `${model.DRAW_LIMIT}. The picture below and the summary still describe it.`;
    return note;
  }

  // Builds the drawing at the current zoom: every node, or in a big tree
  // those near the view; marks are always built. `aim`, if given, says
  // where to scroll the view to: aim(screen, size, tree) gives {left, top}.
  function render(tree, place, marks, from, aim) {
    const screen = model.screenOf(place, zoom);
    const size = model.extent(place, zoom);
    const box = ui.drawing;
    const scroll = aim ? aim(screen, size, tree) : { left: box.scrollLeft, top: box.scrollTop };
    const near = tree.length > BUILD_ALL_LIMIT ? nearView(size, scroll) : null;
    const inside = (at) => !near || (at.x >= near.left && at.x <= near.right &&
      at.y >= near.top && at.y <= near.bottom);
    const element = svg('svg', {
      width: size.width, height: size.height, role: 'img',
      'aria-label': `Tree of ${tree.length} nodes`,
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
    for (const mark of marks.absent) drawAbsent(mark, screen, edgeMarks, labels);
    drawn = { tree, place, screen, marks, nodeOf, edgeOf, plain, plainEdges, near };
    if (from && tree.length <= ANIMATE_LIMIT && !reducedMotion()) {
      glide(from);
    } else {
      placeEdges(screen);
    }
    box.replaceChildren(element);
    if (aim) [box.scrollLeft, box.scrollTop] = [scroll.left, scroll.top];
  }

  // The part of a drawing of `size` that is in view, scrolled to `scroll`,
  // and as much again on every side.
  function nearView(size, scroll) {
    const box = ui.drawing;
    const along = (scroll, view, length) => {
      if (length <= view) return [-Infinity, Infinity];
      const start = Math.min(scroll, length - view);
      return [start - view, start + 2 * view];
    };
    const [left, right] = along(scroll.left, box.clientWidth, size.width);
    const [top, bottom] = along(scroll.top, box.clientHeight, size.height);
    return { left, right, top, bottom };
  }

  // Builds a big tree's drawing again once the view has come within half
  // its size of the edge of what was built.
  function keepBuilt() {
    if (!drawn || !drawn.near) return;
    const box = ui.drawing;
    const { near } = drawn;
    const [width, height] = [box.clientWidth, box.clientHeight];
    if (box.scrollLeft - width / 2 < near.left || box.scrollLeft + width * 1.5 > near.right ||
        box.scrollTop - height / 2 < near.top || box.scrollTop + height * 1.5 > near.bottom) {
      render(drawn.tree, drawn.place, drawn.marks, null);
    }
  }

  // The lines of a marked edge: the edge itself (thick and zigzag for a red
  // pair, with its R–R label) and a line beside it for each path it is on,
  // so that marks on one edge never cover each other. Unmarked edges are
  // drawn together, as one path.
  function edgeParts(names, edgeMarks) {
    const base = svg('line', { class: 'edge' });
    edgeMarks.append(base);
    const parts = [{ element: base, by: 0 }];
    if (names.includes('red-red')) {
      base.classList.add('red-red');
      const label = svg('text', { class: 'edge-label' });
      label.textContent = 'R–R';
      edgeMarks.append(label);
      parts.push({ element: label, by: 0, label: true });
    }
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

  // Each mark's ring, the first closest: a dashed circle for a touched
  // node, two circles for a found one, a square for a red root.
  function ringsOf(names, r) {
    const rings = [];
    let out = r + 4;
    for (const name of names) {
      if (name === 'touched') {
        rings.push(svg('circle', { class: 'ring touched', r: out.toFixed(1) }));
      } else if (name === 'found') {
        rings.push(svg('circle', { class: 'ring found', r: out.toFixed(1) }));
        rings.push(svg('circle', { class: 'ring found', r: (out + 4).toFixed(1) }));
        out += 4;
      } else if (name === 'red-root') {
        rings.push(svg('rect', { class: 'ring red-root', x: -out, y: -out, width: 2 * out, height: 2 * out }));
      } else {
        continue;
      }
      out += 6;
    }
    return rings;
  }

  // An absent child that check names: a short line down to a small square,
  // labelled with its path's black count.
  function drawAbsent(mark, screen, edgeMarks, labels) {
    const parent = screen.get(mark.id);
    if (!parent) return;
    const { x, y } = model.absentAt(parent, mark.left, zoom);
    edgeMarks.append(svg('line', {
      class: `edge-mark ${mark.name}`, x1: parent.x, y1: parent.y, x2: x, y2: y,
    }));
    labels.append(svg('rect', { class: `absent ${mark.name}`, x: x - 5, y: y - 5, width: 10, height: 10 }));
    // Its label on the outer side of the square, clear of the level below.
    const label = svg('text', {
      class: 'mark-label', x: x + (mark.left ? -9 : 9), y: y + 4, 'text-anchor': mark.left ? 'end' : 'start',
    });
    label.textContent = mark.text;
    labels.append(label);
  }

  // The legend of the marks drawn: each one's look, drawn small, and what
  // it means in words.
  function showLegend(marks) {
    const items = model.legendOf(marks).map(([name, meaning]) => {
      const item = document.createElement('li');
      item.dataset.mark = name;
      item.append(sampleOf(name), document.createTextNode(' ' + meaning));
      return item;
    });
    ui.legend.replaceChildren(...items);
  }

  function sampleOf(name) {
    const sample = svg('svg', { width: 44, height: 24, 'aria-hidden': 'true', class: 'sample' });
    if (['touched', 'found', 'red-root'].includes(name)) {
      sample.append(...ringsOf([name], 5).map((ring) => {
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

  // Draws again at `next`, keeping the point at the centre of the view in
  // the centre (or bringing `centre`, a node's id, there).
  function setZoom(next, centre) {
    if (!drawn) return;
    const box = ui.drawing;
    const old = model.extent(drawn.place, zoom);
    const fx = (box.scrollLeft + box.clientWidth / 2) / old.width;
    const fy = (box.scrollTop + box.clientHeight / 2) / old.height;
    zoom = next;
    render(drawn.tree, drawn.place, drawn.marks, null, (screen, size) => {
      const at = centre !== undefined && screen.get(centre);
      return {
        left: Math.max(0, (at ? at.x : fx * size.width) - box.clientWidth / 2),
        top: Math.max(0, (at ? at.y : fy * size.height) - box.clientHeight / 2),
      };
    });
  }

  function fit() {
    if (drawn) setZoom(model.fitZoom(drawn.place, ui.drawing.clientWidth, ui.drawing.clientHeight));
  }

  // The root in view at the top: a wide tree's root is far from its left
  // edge.
  function aimAtRoot(screen, size, tree) {
    const root = model.rootOf(tree);
    const at = root && screen.get(root.id);
    return { left: at ? Math.max(0, at.x - ui.drawing.clientWidth / 2) : 0, top: 0 };
  }

  function onFind(event) {
    event.preventDefault();
    const read = model.readKey(ui.findKey.value);
    if (read.error) return said(read.error);
    if (!drawn) return said('There is no drawing to search: the tree is empty or too big to draw.');
    const node = model.findKey(drawn.tree, read.key);
    if (!node) return said(`${read.key} is not in the tree drawn.`);
    found = { tree: drawn.tree, id: node.id };
    showStep(stepAt, false);
    // Full size, or larger if zoomed in, so that the key can be read.
    setZoom({ x: Math.max(zoom.x, 1), y: Math.max(zoom.y, 1) }, node.id);
    said(`${node.key} (${node.red ? 'red' : 'black'}) found at depth ${node.depth}; ` +
      'it is centred and ringed twice.');
  }

  // What the pointer is on: a node too small for its key and tag still
  // tells them.
  function onPointer(event) {
    const node = event.target.closest && event.target.closest('[data-key]');
    ui.pointed.textContent = node
      ? `Under the pointer: ${node.dataset.key} (${node.dataset.color})` : '';
  }

  function said(text) {
    ui.findSaid.textContent = text;
    ui.status.textContent = text;
  }

  // --- Animation -----------------------------------------------------------

  function reducedMotion() {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  }

  function stopGliding() {
    cancelAnimationFrame(animation);
    ui.drawing.removeAttribute('data-moving');
  }

  // Moves the nodes from the screen positions `from` to their places.
  function glide(from) {
    const start = performance.now();
    const frame = (now) => {
      const t = Math.min(1, (now - start) / ANIMATE_MS);
      placeAt(model.ease(t), from);
      if (t < 1) {
        animation = requestAnimationFrame(frame);
      } else {
        ui.drawing.removeAttribute('data-moving');
      }
    };
    placeAt(0, from);
    ui.drawing.setAttribute('data-moving', 'true');
    animation = requestAnimationFrame(frame);
  }

  // Puts every drawn node and edge a fraction `t` of the way from `from`.
  function placeAt(t, from) {
    const where = model.positionsAt(t, drawn.screen, from);
    for (const [id, drawnNode] of drawn.nodeOf) placeNode(drawnNode, where.get(id));
    placeEdges(where);
  }

  // Draws the edges between the nodes' centres `where`.
  function placeEdges(where) {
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

  // A part of a marked edge: a line beside it, or the R–R label, which
  // stands clear of the lines beside the edge.
  function placePart(part, a, b) {
    if (part.label) {
      const beside = model.besideLine(a, b, 20);
      part.element.setAttribute('x', ((beside.x1 + beside.x2) / 2).toFixed(1));
      part.element.setAttribute('y', ((beside.y1 + beside.y2) / 2).toFixed(1));
      return;
    }
    const line = model.besideLine(a, b, part.by);
    for (const [name, value] of Object.entries(line)) part.element.setAttribute(name, value.toFixed(1));
  }

  // --- The step player ---------------------------------------------------

  function fillStepList(list) {
    const shown = Math.min(list.length, STEP_LIST_LIMIT);
    const items = [];
    for (let i = 0; i < shown; ++i) {
      const item = document.createElement('li');
      item.textContent = list[i].text;
      item.dataset.step = String(i + 1);
      item.className = `depth-${Math.min(2, list[i].depth)}`;
      items.push(item);
    }
    ui.stepList.replaceChildren(...items);
    ui.stepListNote.textContent = list.length > shown
      ? `The list shows the first ${shown} of ${list.length} steps; the buttons reach them all.`
      : '';
  }

  // Shows the tree at step `at` of the last line that changed the tree.
  // The last step, or no step, is the tree as it stands, which carries
  // check's findings and the key found, if any.
  function showStep(at, animate, toRoot) {
    const list = played.steps;
    stepAt = Math.max(0, Math.min(at, list.length));
    ui.first.disabled = ui.back.disabled = stepAt === 0;
    ui.forward.disabled = ui.last.disabled = stepAt === list.length;
    markListed(stepAt);
    const shown = stepShown(list);
    const standing = shown.tree === current.tree;
    const marks = model.joinMarks(shown.marks, standing && checked ? checked.marks : model.noMarks(),
      found && found.tree === shown.tree ? model.foundMarks(found.id) : model.noMarks());
    draw(shown.tree, marks, animate, toRoot);
    ui.stepCount.textContent = list.length === 0 ? 'No steps' : `Step ${stepAt} of ${list.length}`;
    ui.stepText.textContent = shown.text;
    const size = standing ? current : model.measure(shown.tree);
    const when = standing ? 'as it stands' : `at step ${stepAt} of ${list.length}`;
    ui.summary.textContent = `Drawn: the tree ${when}, ${model.summaryOf(size)} (edges from the root down)`;
    ui.checkSaid.textContent = standing && checked ? `Check: ${checked.said}` : '';
    ui.status.textContent = [ui.stepCount.textContent + ': ' + shown.text, ui.summary.textContent + '.',
      ui.checkSaid.textContent].filter((text) => text !== '').join(' ');
  }

  function markListed(at) {
    const previous = ui.stepList.querySelector('[aria-current]');
    if (previous) previous.removeAttribute('aria-current');
    const item = ui.stepList.querySelector(`[data-step="${at}"]`);
    if (item) {
      item.setAttribute('aria-current', 'step');
      item.scrollIntoView({ block: 'nearest' });
    }
  }

  // The tree at the step shown, the marks of the step, and its text.
  function stepShown(list) {
    if (list.length === 0) {
      return { tree: current.tree, marks: model.noMarks(), text: 'Insert, remove and random show their steps here.' };
    }
    if (stepAt === 0) return { tree: played.before, marks: model.noMarks(), text: 'Before the line.' };
    const step = list[stepAt - 1];
    const heading = model.headingOf(list, stepAt - 1);
    const text = step.depth === 0 ? step.text : `${heading}: ${step.text}`;
    // The last step leaves the tree as the line left it.
    const tree = stepAt === list.length ? current.tree : played.trees[stepAt - 1];
    if (!tree) return { tree: current.tree, marks: model.noMarks(), text: text + ' (drawn: the tree after the line)' };
    return { tree, marks: step.tree ? model.touchedMarks(step.touched) : model.noMarks(), text };
  }

  // --- Showing an answer -------------------------------------------------

  // Takes in the full answer `next` to a line run on the tree `before`: a
  // line that changed the tree brings its steps to the player, any other
  // leaves the player on the last such line's steps.
  function takeAnswer(next, before) {
    if (next.changed) {
      played = {
        before, steps: next.steps, trees: model.treesOfSteps(before, next.steps), note: next.stepsNote || '',
      };
      checked = null;
      found = null;
      zoom = null;
    }
    if (next.check) checked = model.checkMarks(next.check, next.tree);
    current = next;
  }

  function showOutput(state) {
    let text = !state ? '' : state.verb === 'help' ? model.helpText() : state.output;
    if (text.length > MAX_OUTPUT_CHARS) {
      text = text.slice(0, MAX_OUTPUT_CHARS) +
        `\n[the page shows the first ${MAX_OUTPUT_CHARS} of ${text.length} characters]\n`;
    }
    if (state && state.quit) text += 'quit: the page has nothing to leave; the tree stays.\n';
    ui.output.textContent = text;
  }

  // The tree as it stands, on the player's last step with the root in
  // view, and its picture. The picture comes last: set before, a long one
  // would be laid out whole while the drawing is measured.
  function showTree() {
    ui.stepNote.textContent = played.note;
    fillStepList(played.steps);
    showStep(played.steps.length, false, true);
    if (current.picture === null) {
      ui.picture.textContent = '';
      ui.pictureNote.textContent = `The picture would take up to ${current.pictureBytes} bytes, ` +
        'more than the page shows (4 MiB); the shell\'s print draws it.';
    } else {
      ui.picture.textContent = current.picture;
      ui.pictureNote.textContent = current.size === 0 ? 'The tree is empty.' : '';
    }
  }

  function onSubmit(event) {
    event.preventDefault();
    if (!library) return;
    if (document.body.dataset.busy) {
      ui.errors.textContent = 'The address is still running (its progress is shown above): ' +
        'wait for it, or press Stop, then run the line again.';
      return;
    }
    const line = ui.input.value;
    if (line.trim() === '') return;
    let next;
    try {
      next = runLine(line, 0, false);
    } catch (error) {
      ui.errors.textContent = error.message;
      return;
    }
    ui.errors.textContent = next.errors.join('\n');
    if (next.errors.length === 0) {
      takeAnswer(next, current ? current.tree : []);
      showOutput(next);
      showTree();
      ui.input.value = '';
    }
    writeAddress();
    recalled = -1;
  }

  // --- The address ---------------------------------------------------------

  function writeAddress() {
    const hash = model.addressOf(commands);
    addressWritten = hash;
    history.replaceState(null, '', hash === '' ? location.pathname + location.search : hash);
  }

  // Shows an address that did not run as it was, to be mended and opened
  // again; `null` hides it.
  function showRefused(hash) {
    ui.refused.hidden = hash === null;
    ui.refusedText.value = hash === null ? '' : model.editableAddress(hash);
  }

  function setBusy(lines) {
    if (lines === null) {
      delete document.body.dataset.busy;
      ui.progress.hidden = true;
      return;
    }
    document.body.dataset.busy = 'true';
    ui.progress.hidden = false;
    ui.progressBar.max = Math.max(1, lines);
    progress(0, lines);
  }

  function progress(done, lines) {
    ui.progressBar.value = done;
    ui.progressText.textContent = `Running the address: line ${done} of ${lines}`;
  }

  // Runs the commands after '#', one a line, from an empty tree. A newer
  // address, set while this one runs, takes over from it.
  async function runAddress() {
    const run = ++addressRuns;
    const hash = location.hash;
    addressWritten = hash;
    const { lines, error } = model.readAddress(hash);
    library.reset();
    commands = [];
    current = null;
    played = NO_STEPS;
    checked = found = zoom = null;
    stopAsked = false;
    setBusy(lines.length);
    let ran;
    try {
      ran = error ? null : await runAddressLines(lines, run);
      if (run !== addressRuns) return;
      const last = error ? null : settle(lines, ran);
      if (!current) current = library.state();
      ui.errors.textContent = (error ? [error] : ran.said).join('\n');
      showOutput(last);
      showTree();
      // A refused address stays in the address bar; else the address is
      // what ran, with the seeds that random used.
      if (!error) writeAddress();
      showRefused(error || ran.said.length > 0 ? hash : null);
    } catch (failure) {
      ui.errors.textContent = failure.message;
    }
    if (run === addressRuns) setBusy(null);
  }

  // Runs the lines briefly, in slices, till the end, a quit or Stop.
  // Returns what was said (errors, and why lines did not run), the last
  // line that ran and its brief answer, and the last that changed the tree.
  async function runAddressLines(lines, run) {
    const ran = { said: [], last: -1, lastAnswer: null, change: null };
    let slice = performance.now();
    for (let i = 0; i < lines.length; ++i) {
      if (stopAsked) {
        ran.said.push(`Stopped before line ${i + 1} of ${lines.length}: lines ${i + 1} to ` +
          `${lines.length} did not run.`);
        break;
      }
      const answer = runLine(lines[i], i + 1, true);
      ran.said.push(...answer.errors);
      [ran.last, ran.lastAnswer] = [i, answer];
      if (answer.changed) ran.change = { at: i, line: answer.line, verb: answer.verb };
      if (answer.quit) {
        if (i + 1 < lines.length) ran.said.push(`Line ${i + 1} is quit: lines ${i + 2} to ${lines.length} did not run.`);
        break;
      }
      if (performance.now() - slice > SLICE_MS) {
        progress(i + 1, lines.length);
        await new Promise((resolve) => setTimeout(resolve, 0));
        if (run !== addressRuns) return ran;
        slice = performance.now();
      }
    }
    return ran;
  }

  // After the lines ran: the steps of the last line that changed the tree,
  // which is taken back and run again in full to record them, and the last
  // line's output, which runs again if it changed nothing. Returns the
  // answer whose output to show (null for none).
  function settle(lines, ran) {
    let changing = null;
    let before = [];
    if (ran.change && STEPPING.includes(ran.change.verb) && guarded(() => library.run('undo', 0, true)).changed) {
      before = library.state().tree;
      changing = guarded(() => library.run(ran.change.line, ran.change.at + 1, false));
      takeAnswer(changing, before);
    }
    const last = ran.lastAnswer;
    if (!last || last.errors.length > 0 || last.quit) return null;
    if (changing && ran.change.at === ran.last) return changing;
    if (last.changed) return null;
    const again = guarded(() => library.run(lines[ran.last], ran.last + 1, false));
    takeAnswer(again, current ? current.tree : before);
    return again;
  }

  function openEdited(event) {
    event.preventDefault();
    const hash = model.addressOfEdit(ui.refusedText.value);
    if (hash === location.hash) {
      runAddress();
    } else {
      location.hash = hash;
    }
  }

  // --- Keyboard and buttons ---------------------------------------------

  function onInputKey(event) {
    if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') return;
    if (commands.length === 0) return;
    event.preventDefault();
    if (event.key === 'ArrowUp') {
      recalled = recalled < 0 ? commands.length - 1 : Math.max(0, recalled - 1);
    } else if (recalled >= 0) {
      recalled = recalled + 1 < commands.length ? recalled + 1 : -1;
    }
    ui.input.value = recalled < 0 ? '' : commands[recalled];
  }

  function onPageKey(event) {
    const typing = ['INPUT', 'TEXTAREA'].includes(event.target.tagName);
    if (typing || event.altKey || event.ctrlKey || event.metaKey) return;
    const actions = {
      ArrowLeft: () => showStep(stepAt - 1, true),
      ArrowRight: () => showStep(stepAt + 1, true),
      Home: () => showStep(0, false),
      End: () => showStep(played.steps.length, false),
      '+': () => setZoom(model.zoomBy(zoom, 1.25)),
      '=': () => setZoom(model.zoomBy(zoom, 1.25)),
      '-': () => setZoom(model.zoomBy(zoom, 1 / 1.25)),
      0: fit,
    };
    // On the drawing, the arrows and Home and End scroll it.
    const scrolls = ['ArrowLeft', 'ArrowRight', 'Home', 'End'].includes(event.key);
    if (scrolls && event.target === ui.drawing) return;
    const action = actions[event.key];
    if (action && current) {
      event.preventDefault();
      action();
    }
  }

  function wire() {
    ui.form.addEventListener('submit', onSubmit);
    ui.input.addEventListener('keydown', onInputKey);
    document.addEventListener('keydown', onPageKey);
    ui.stepList.addEventListener('click', (event) => {
      const item = event.target.closest('[data-step]');
      if (item) showStep(Number(item.dataset.step), false);
    });
    ui.first.addEventListener('click', () => showStep(0, false));
    ui.back.addEventListener('click', () => showStep(stepAt - 1, true));
    ui.forward.addEventListener('click', () => showStep(stepAt + 1, true));
    ui.last.addEventListener('click', () => showStep(played.steps.length, false));
    byId('zoom-in').addEventListener('click', () => setZoom(model.zoomBy(zoom, 1.25)));
    byId('zoom-out').addEventListener('click', () => setZoom(model.zoomBy(zoom, 1 / 1.25)));
    byId('zoom-fit').addEventListener('click', fit);
    ui.findForm.addEventListener('submit', onFind);
    ui.drawing.addEventListener('mouseover', onPointer);
    let building = 0;
    ui.drawing.addEventListener('scroll', () => {
      cancelAnimationFrame(building);
      building = requestAnimationFrame(keepBuilt);
    });
    ui.stop.addEventListener('click', () => { stopAsked = true; });
    byId('refused-form').addEventListener('submit', openEdited);
    window.addEventListener('hashchange', () => {
      if (library && location.hash !== addressWritten) runAddress();
    });
  }

  wire();
  if (typeof createTreeModule !== 'function' || !model) {
    ui.errors.textContent = 'The tree library (rbtree.js, model.js) did not load: build the ' +
      'page with web/build.sh and open build-web/page/index.html.';
    return;
  }
  createTreeModule().then(async (module) => {
    library = openLibrary(module);
    await runAddress();
    document.body.setAttribute('data-ready', 'true');
  }, (error) => {
    ui.errors.textContent = `The tree library did not load: ${error}`;
  });
})();
