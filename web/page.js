// The page: runs each command line through the WebAssembly library, draws
// the trees it answers with (the variant, the textbook tree, or both, as
// `tree` chooses), plays back the steps of the last command that changed
// the trees, and keeps the commands in the address. What needs no document
// (layout, the view, the tree at each step, marks, the address, help) is in
// model.js.
//
// Everything that comes from the address or the input line reaches the page
// as text (textContent, attribute values), never as markup.
'use strict';

(function () {
  const model = window.treeModel;
  if (!model) {
    document.getElementById('errors').textContent = 'The page\'s model (model.js) did not load: ' +
      'build the page with web/build.sh and open build-web/page/index.html.';
    return;
  }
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
  // Each tree's drawing, summary, check, legend and picture, and how it is
  // drawn now: its zoom (null: the first view of the next tree drawn), what
  // is on it ({tree, place, screen, marks, nodeOf, edgeOf, ...}), its
  // gliding, check's findings on the tree as it stands, if asked, and the
  // node Find ringed ({tree, id}, in the tree it was found in).
  const views = Object.fromEntries(model.TREE_NAMES.map((name) => [name, {
    name,
    title: model.TREE_TITLES[name],
    figure: byId(`${name}-view`),
    drawing: byId(`${name}-drawing`),
    summary: byId(`${name}-summary`),
    checkSaid: byId(`${name}-check`),
    legend: byId(`${name}-legend`),
    pictureFigure: byId(`${name}-picture-figure`),
    picture: byId(`${name}-picture`),
    pictureNote: byId(`${name}-picture-note`),
    moves: byId(`${name}-moves`),
    movesSaid: byId(`${name}-moves-said`),
    movesChoices: byId(`${name}-moves-choices`),
    zoom: null,
    drawn: null,
    animation: 0,
    checked: null,
    found: null,
  }]));
  // After a try's done, the tree it is compared with, drawn beside the tree
  // tried: the learner's tree handed in, or after done keep the
  // algorithm's. It is drawn as the others are, with its own zoom.
  const compareView = {
    name: 'compare',
    title: 'the tree compared',
    figure: byId('compare-view'),
    caption: byId('compare-caption'),
    drawing: byId('compare-drawing'),
    summary: byId('compare-summary'),
    legend: byId('compare-legend'),
    zoom: null,
    drawn: null,
    animation: 0,
    found: null,
  };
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
    choice: byId('tree-choice'),
    views: byId('views'),
    pictures: byId('pictures'),
    difference: byId('difference'),
    status: byId('status'),
    findForm: byId('find-form'),
    findKey: byId('find-key'),
    findSaid: byId('find-said'),
    pointed: byId('pointed'),
    stepCount: byId('step-count'),
    stepText: byId('step-text'),
    stepBroken: byId('step-broken'),
    breakSaid: byId('break-said'),
    breakText: byId('break-text'),
    breakGo: byId('break-go'),
    stepNote: byId('step-note'),
    stepList: byId('step-list'),
    stepListNote: byId('step-list-note'),
    first: byId('step-first'),
    back: byId('step-back'),
    forward: byId('step-forward'),
    last: byId('step-last'),
    predict: byId('predict-switch'),
    quiz: byId('quiz'),
    quizVerdict: byId('quiz-verdict'),
    quizQuestion: byId('quiz-question'),
    quizChoices: byId('quiz-choices'),
    quizKeyForm: byId('quiz-key-form'),
    quizKey: byId('quiz-key'),
    quizScore: byId('quiz-score'),
    quizStop: byId('quiz-stop'),
    tryForm: byId('try-form'),
    tryVerb: byId('try-verb'),
    tryKey: byId('try-key'),
    tryGoing: byId('try-going'),
    trySaid: byId('try-said'),
    tryMovesSaid: byId('try-moves-said'),
    tryMoves: byId('try-moves'),
    tryBack: byId('try-back'),
    tryDone: byId('try-done'),
    tryKeep: byId('try-keep'),
    tryGiveUp: byId('try-give-up'),
    tryVerdict: byId('try-verdict'),
    tryVerdictSaid: byId('try-verdict-said'),
    tryVerdictDiffers: byId('try-verdict-differs'),
    tryVerdictValid: byId('try-verdict-valid'),
    tryVerdictNext: byId('try-verdict-next'),
  };

  // The last line that changed the trees: the trees before it by name, its
  // steps, the trees shown when it ran, what the player leaves out, and
  // where the trees first differ after it.
  const NO_STEPS = { before: {}, steps: [], recorded: [], note: '', difference: '' };

  let library = null;
  let commands = []; // the lines that ran, as the address keeps them
  let lastVerb = ''; // the verb of the last of them
  let recalled = -1; // where the arrow keys are in `commands`
  let current = null; // the library's last full answer: the trees as they stand
  let played = NO_STEPS;
  let play = model.playOf(NO_STEPS, []); // what the player steps through, of the trees shown
  let stepAt = 0; // 0: before the line; k: after its k-th step
  let addressWritten = null;
  let addressRuns = 0; // a run of the address stops once a newer one has begun
  let stopAsked = false;
  // Learning by doing. The quiz: while a question waits, {waiting, reply},
  // the question and what the quiz said to the last line; once over, until
  // the next line, {over: true, reply}. The try going on: {waiting, name,
  // moves, before, at}, the moves made and not taken back, the trees
  // before it, and where in `commands` it began. After its done, until the
  // next change, the comparison: {name, verdict, other, otherTitle}.
  let quiz = null;
  let attempt = null;
  let comparison = null;
  let chosen = null; // the node chosen on a drawing for its moves: {view, id}

  // --- The library -------------------------------------------------------

  function openLibrary(module) {
    const run = module.cwrap('rb_run', 'number', ['number', 'number', 'number', 'number']);
    const state = module.cwrap('rb_state', 'number', []);
    const abandon = module.cwrap('rb_abandon', 'number', []);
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
      abandon() {
        return model.readAnswer(decode(abandon()));
      },
      reset,
    };
  }

  // Runs one line; the shell names `number`, when given, in its errors. A
  // line that ran is kept for the address, but for quit, which would stop
  // the address there, and blank lines; a `tree` line right after another
  // takes its place, as it undoes what that one chose.
  function runLine(line, number, brief) {
    const next = guarded(() => library.run(line, number, brief));
    if (next.errors.length === 0 && !next.quit && next.line.trim() !== '') {
      if (next.verb === 'tree' && lastVerb === 'tree') commands.pop();
      commands.push(next.line);
      lastVerb = next.verb;
    }
    return next;
  }

  function shownViews() {
    return current ? current.names.map((name) => views[name]) : [];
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
    if (!view.zoom) view.zoom = model.firstZoom(place, view.drawing.clientWidth);
    render(view, tree, place, marks, from, toRoot ? aimAtRoot : null);
    showLegend(view, marks);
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
    const screen = model.screenOf(place, view.zoom);
    const size = model.extent(place, view.zoom);
    const box = view.drawing;
    const scroll = aim ? aim(view, screen, size, tree) : { left: box.scrollLeft, top: box.scrollTop };
    const near = tree.length > BUILD_ALL_LIMIT ? nearView(view, size, scroll) : null;
    const inside = (at) => !near || (at.x >= near.left && at.x <= near.right &&
      at.y >= near.top && at.y <= near.bottom);
    const picks = picking(view);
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
    for (const mark of marks.absent) drawAbsent(view, mark, screen, edgeMarks, labels);
    for (const note of marks.notes) drawNote(note, screen, labels);
    if (picks) makePickable(view, tree, nodeOf);
    view.drawn = { tree, place, screen, marks, nodeOf, edgeOf, plain, plainEdges, near };
    if (from && tree.length <= ANIMATE_LIMIT && !reducedMotion()) {
      glide(view, from);
    } else {
      placeEdges(view, screen);
    }
    box.replaceChildren(element);
    if (aim) [box.scrollLeft, box.scrollTop] = [scroll.left, scroll.top];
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
  // and as much again on every side.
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
  // node, two circles for a found one, a square for a red root, a diamond
  // where a rule broke, a triangle at the first difference from the
  // algorithm's tree.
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
      } else if (name === 'broke') {
        // Its corners reach further out than a circle's edge: as far again.
        const reach = (out * 1.35).toFixed(1);
        rings.push(svg('polygon', { class: 'ring broke', points: `0,-${reach} ${reach},0 0,${reach} -${reach},0` }));
        out *= 1.3;
      } else if (name === 'chosen') {
        rings.push(svg('circle', { class: 'ring chosen', r: out.toFixed(1) }));
      } else if (name === 'differs') {
        // An upright triangle whose sides just clear the node's circle.
        const reach = 1.7 * out;
        const [top, side, low] = [reach, reach * Math.sqrt(3) / 2, reach / 2];
        rings.push(svg('polygon', { class: 'ring differs',
          points: `0,-${top.toFixed(1)} ${side.toFixed(1)},${low.toFixed(1)} -${side.toFixed(1)},${low.toFixed(1)}` }));
        out *= 1.5;
      } else {
        continue;
      }
      out += 6;
    }
    return rings;
  }

  // An absent child that check names: a short line down to a small square,
  // labelled with its path's black count.
  function drawAbsent(view, mark, screen, edgeMarks, labels) {
    const parent = screen.get(mark.id);
    if (!parent) return;
    const { x, y } = model.absentAt(parent, mark.left, view.zoom);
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

  // Words below a node, on one side, clear of its marks and of the level
  // below.
  function drawNote(note, screen, labels) {
    const at = screen.get(note.id);
    if (!at) return;
    const label = svg('text', {
      class: 'mark-label', x: at.x + (note.left ? -1 : 1) * (at.r + 8), y: at.y + at.r + 16,
      'text-anchor': note.left ? 'end' : 'start',
    });
    label.textContent = note.text;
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
    if (['touched', 'found', 'red-root', 'broke', 'differs', 'chosen'].includes(name)) {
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
    const old = model.extent(view.drawn.place, view.zoom);
    const fx = (box.scrollLeft + box.clientWidth / 2) / old.width;
    const fy = (box.scrollTop + box.clientHeight / 2) / old.height;
    view.zoom = next;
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
    return compareView.figure.hidden ? shownViews() : [...shownViews(), compareView];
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
        'it is centred and ringed twice.');
    }
    if (hits.length > 0) {
      showStep(stepAt, false);
      showCompare();
    }
    // Full size, or larger if zoomed in, so that the key can be read.
    for (const [view, node] of hits) {
      setZoom(view, { x: Math.max(view.zoom.x, 1), y: Math.max(view.zoom.y, 1) }, node.id);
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

  // The steps listed, each rule a step broke said with it.
  function fillStepList(list) {
    const shown = Math.min(list.length, STEP_LIST_LIMIT);
    const items = [];
    for (let i = 0; i < shown; ++i) {
      const item = document.createElement('li');
      item.textContent = list[i].text;
      item.dataset.step = String(i + 1);
      item.className = `depth-${Math.min(2, list[i].depth)}`;
      if (list[i].broken.length > 0) {
        const broke = document.createElement('span');
        broke.className = 'broken';
        broke.textContent = ` \u2014 a red-black rule breaks here: ${list[i].broken.join('; ')}`;
        item.append(broke);
        item.classList.add('breaks');
      }
      items.push(item);
    }
    ui.stepList.replaceChildren(...items);
    ui.stepListNote.textContent = list.length > shown
      ? `The list shows the first ${shown} of ${list.length} steps; the buttons reach them all.`
      : '';
  }

  // Where a rule first broke among the steps shown, said above the player
  // with a button that goes there.
  function showFirstBreak() {
    const at = play.breaks[0] <= revealed() ? play.breaks[0] : undefined;
    ui.breakSaid.hidden = at === undefined;
    if (at === undefined) return;
    const step = play.steps[at - 1];
    const where = current.names.length > 1 ? `, on ${model.TREE_TITLES[step.which]}` : '';
    ui.breakText.textContent = `A red-black rule first breaks at step ${at}${ofSteps()}` +
      `${where}: ${step.broken.join('; ')}.`;
    ui.breakGo.textContent = `Go to step ${at}`;
  }

  // How many of the steps the player may show: all, but while a question
  // waits, the ones the quiz has let through.
  function revealed() {
    return asking() ? model.revealedOf(play.steps, quiz.waiting) : play.steps.length;
  }

  // " of 11" after a step's number; nothing while a question waits, as the
  // count of steps would tell of those to come.
  function ofSteps() {
    return asking() ? '' : ` of ${play.steps.length}`;
  }

  // Shows the trees at step `at` of the last line that changed them. A
  // tree past its last step is as it stands, which carries check's
  // findings and the key found, if any.
  function showStep(at, animate, toRoot) {
    const list = play.steps;
    const limit = revealed();
    stepAt = Math.max(0, Math.min(at, limit));
    ui.first.disabled = ui.back.disabled = stepAt === 0;
    ui.forward.disabled = ui.last.disabled = stepAt >= limit;
    markListed(stepAt);
    const step = stepAt > 0 ? list[stepAt - 1] : null;
    const told = [];
    for (const view of shownViews()) told.push(...showView(view, step, animate, toRoot));
    ui.stepCount.textContent = list.length === 0 ? 'No steps'
      : asking() ? `Step ${stepAt} of the ${limit} shown so far` : `Step ${stepAt} of ${list.length}`;
    ui.stepText.textContent = stepText(list, step);
    ui.stepBroken.textContent = step && step.broken.length > 0
      ? `A red-black rule breaks here: ${step.broken.join('; ')}.` : '';
    ui.status.textContent = [ui.stepCount.textContent + ': ' + ui.stepText.textContent,
      ui.stepBroken.textContent, ...told].filter((text) => text !== '').join(' ');
  }

  function stepText(list, step) {
    if (attempt) return 'The moves of the try are yours; the algorithm\'s steps are shown after Done.';
    if (list.length === 0) return 'Insert, remove and random show their steps here.';
    if (!step) return 'Before the line.';
    return step.depth === 0 ? step.text : `${model.headingOf(list, stepAt - 1)}: ${step.text}`;
  }

  // Draws one tree as it was after `step` (null: before the line), with
  // the marks of the step if it is this tree's; returns what its summary
  // and check say, for the live region.
  function showView(view, step, animate, toRoot) {
    const shown = viewAt(view, step);
    const marks = model.joinMarks(shown.marks,
      shown.standing && view.checked ? view.checked.marks : model.noMarks(),
      view.found && view.found.tree === shown.tree ? model.foundMarks(view.found.id) : model.noMarks(),
      shown.standing ? comparedMarks(view.name, shown.tree, false) : model.noMarks(),
      chosenMarks(view));
    draw(view, shown.tree, marks, animate, toRoot);
    const size = shown.standing ? current.trees[view.name] : model.measure(shown.tree);
    view.summary.textContent = `Drawn: ${view.title} ${shown.when}, ${model.summaryOf(size)} ` +
      '(edges from the root down)';
    const checkSaid = shown.standing && view.checked ? view.checked.said : '';
    view.checkSaid.textContent = checkSaid === '' ? '' : `Check: ${checkSaid}`;
    const whose = shownViews().length > 1 ? ` of ${view.title}` : '';
    return [view.summary.textContent + '.', checkSaid === '' ? '' : `Check${whose}: ${checkSaid}`];
  }

  // The tree of `view` after `step`: the tree as it stands from its own
  // last step on, or when its steps were not recorded or not kept.
  function viewAt(view, step) {
    if (asking()) return askedViewAt(view, step);
    const { name } = view;
    const total = play.steps.length;
    const final = current.trees[name].tree;
    const own = step && step.which === name && step.tree;
    if (total > 0 && !played.recorded.includes(name)) {
      return { tree: final, standing: true, marks: model.noMarks(),
        when: 'as it stands (its steps were not recorded: it was not shown when the line ran)' };
    }
    if (stepAt >= play.stands[name]) {
      return { tree: final, standing: true, marks: own ? ownMarks(step, final) : model.noMarks(), when: 'as it stands' };
    }
    const tree = stepAt === 0 ? played.before[name] : play.trees[name][stepAt - 1];
    if (!tree) {
      return { tree: final, standing: true, marks: model.noMarks(),
        when: 'after the line (its tree at this step was not kept)' };
    }
    const when = stepAt === 0 ? 'before the line' : `at step ${stepAt} of ${total}`;
    return { tree, standing: false, marks: own ? ownMarks(step, tree) : model.noMarks(), when };
  }

  // While a question waits: the tree as the steps shown so far left it;
  // as the command left it only once its own last step is shown. Where the
  // tree at a step was not kept, the tree before the line.
  function askedViewAt(view, step) {
    const { name } = view;
    const own = step && step.which === name && step.tree;
    if (play.stands[name] > 0 && stepAt >= play.stands[name]) {
      const final = current.trees[name].tree;
      return { tree: final, standing: true, marks: own ? ownMarks(step, final) : model.noMarks(),
        when: 'as it stands' };
    }
    const tree = stepAt === 0 ? played.before[name] : play.trees[name] && play.trees[name][stepAt - 1];
    if (tree) {
      const when = stepAt === 0 ? 'before the line' : `at step ${stepAt}`;
      return { tree, standing: false, marks: own ? ownMarks(step, tree) : model.noMarks(), when };
    }
    const before = played.before[name];
    return { tree: before || [], standing: false, marks: model.noMarks(),
      when: before ? 'before the line (the page keeps the tree at each step only up to 200 keys; ' +
        'the tree after the line is drawn once the quiz is over)'
        : '(not drawn until the quiz is over)' };
  }

  // The nodes the step touched, and the nodes of every rule it broke.
  function ownMarks(step, tree) {
    return model.joinMarks(model.touchedMarks(step.touched), model.breakMarks(step.broken, tree));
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

  // --- Showing an answer -------------------------------------------------

  // The trees of an answer, by name.
  function treesOf(answer) {
    const trees = {};
    for (const name of answer ? answer.names : []) trees[name] = answer.trees[name].tree;
    return trees;
  }

  // Takes in the full answer `next` to `line` (null for none: a try given
  // up), run on the trees `before` (by name): a line that changed the trees
  // brings its steps to the player, any other leaves the player on the last
  // such line's steps. A try's done brings the algorithm's steps from the
  // trees before the try.
  function takeAnswer(next, before, line) {
    const previous = current;
    const verdict = attempt && next.awaiting === 'command' && next.changed
      ? model.tryVerdictOf(next.output) : null;
    if (next.changed) {
      played = verdict ? playedOfDone(next, verdict) : {
        before, steps: next.steps, recorded: next.names, note: next.stepsNote || '',
        difference: next.difference,
      };
      for (const view of Object.values(views)) {
        view.checked = view.found = view.zoom = null;
      }
      comparison = null;
    }
    for (const view of Object.values(views)) {
      const one = next.trees[view.name];
      if (!one) {
        view.zoom = view.found = view.checked = null;
      } else if (one.check) {
        view.checked = model.checkMarks(one.check, one.tree);
      }
    }
    current = next;
    takeQuiz(next);
    takeTry(next, before, line, previous, verdict);
  }

  function showOutput(state) {
    const help = Boolean(state) && state.verb === 'help';
    let text = !state ? '' : help ? model.helpText() : state.output;
    if (text.length > MAX_OUTPUT_CHARS) {
      text = text.slice(0, MAX_OUTPUT_CHARS) +
        `\n[the page shows the first ${MAX_OUTPUT_CHARS} of ${text.length} characters]\n`;
    }
    if (state && state.quit) text += 'quit: the page has nothing to leave; the tree stays.\n';
    ui.output.textContent = text;
    if (help) {
      for (const exercise of model.EXERCISES) {
        const link = document.createElement('a');
        link.href = model.addressOf(exercise.lines);
        link.textContent = exercise.title;
        ui.output.append('  ', link, '\n');
      }
    }
  }

  // With both trees shown: where they first differ, and why, as the shell
  // said it for the last line that changed them; else where they differ as
  // they stand, or that they are alike.
  function differenceText() {
    if (current.names.length < 2 || asking()) return '';
    if (played.difference) return played.difference;
    return current.apart === null
      ? 'As they stand, the two trees are alike: every node in the same place with the same colour.'
      : `As they stand, the trees first differ here: ${current.apart}.`;
  }

  // The trees as they stand, on the player's last step with the root in
  // view, and their pictures. The pictures come last: set before, a long
  // one would be laid out whole while the drawing is measured. `fresh`:
  // the answer is new, so where the trees differ is said in the live
  // region too.
  function showTree(fresh, animate) {
    const names = current.names;
    for (const view of Object.values(views)) {
      const shown = names.includes(view.name);
      view.figure.hidden = view.pictureFigure.hidden = !shown;
      if (!shown) {
        stopGliding(view);
        view.drawn = null;
        view.drawing.replaceChildren();
      }
    }
    ui.views.classList.toggle('both', names.length > 1 || comparison !== null);
    ui.pictures.classList.toggle('both', names.length > 1);
    for (const radio of ui.choice.querySelectorAll('input')) radio.checked = radio.value === current.shown;
    play = model.playOf(played, names);
    ui.stepNote.textContent = played.note;
    fillStepList(play.steps.slice(0, revealed()));
    showFirstBreak();
    showStep(play.steps.length, Boolean(animate), !animate);
    showCompare();
    const difference = differenceText();
    ui.difference.textContent = difference;
    if (fresh && difference !== '') ui.status.textContent += ' ' + difference;
    for (const view of shownViews()) showPicture(view, current.trees[view.name]);
  }

  function showPicture(view, tree) {
    if (asking()) {
      view.picture.textContent = '';
      view.pictureNote.textContent = 'The picture of the tree the command made is shown once the ' +
        'quiz is over.';
    } else if (tree.picture === null) {
      view.picture.textContent = '';
      view.pictureNote.textContent = `The picture would take up to ${tree.pictureBytes} bytes, ` +
        'more than the page shows (4 MiB); the shell\'s print draws it.';
    } else {
      view.picture.textContent = tree.picture;
      view.pictureNote.textContent = tree.size === 0 ? 'The tree is empty.' : '';
    }
  }

  // Runs a line as typed, into the input line or by the choice of trees;
  // returns whether it ran.
  function runTyped(line) {
    if (!library || refusedWhileBusy()) return false;
    let next;
    try {
      next = runLine(line, 0, false);
    } catch (error) {
      ui.errors.textContent = error.message;
      return false;
    }
    ui.errors.textContent = next.errors.join('\n');
    if (next.errors.length === 0) {
      const moving = attempt !== null || asking();
      takeAnswer(next, treesOf(current), line);
      showOutput(next);
      showTree(true, moving);
      showLearning();
    }
    writeAddress();
    recalled = -1;
    return next.errors.length === 0;
  }

  // Whether the address is still running, which no line may break into:
  // then it says so.
  function refusedWhileBusy() {
    if (!document.body.dataset.busy) return false;
    ui.errors.textContent = 'The address is still running (its progress is shown above): ' +
      'wait for it, or press Stop, then run the line again.';
    return true;
  }

  function onSubmit(event) {
    event.preventDefault();
    const line = ui.input.value;
    if (line.trim() === '') return;
    if (runTyped(line)) ui.input.value = '';
  }

  // The choice of trees runs the shell's own `tree` line; if it cannot
  // run now, the choice goes back to what is shown.
  function onChoice(event) {
    if (!runTyped(`tree ${event.target.value}`) && current) {
      for (const radio of ui.choice.querySelectorAll('input')) radio.checked = radio.value === current.shown;
    }
  }

  // --- Learning by doing: predict and try -------------------------------

  // A question waits for its answer.
  function asking() {
    return quiz !== null && !quiz.over;
  }

  // A quiz or a try takes the next line, so that the lines the choice of
  // trees, the predict switch and a new try would run are not commands now.
  function learning() {
    return asking() || attempt !== null;
  }

  // Whether the nodes of `view` are to be chosen now: the tree a try
  // repairs, or the tree a question asks the key of a node of.
  function picking(view) {
    if (attempt) return view.name === attempt.name;
    return asking() && quiz.waiting.choices.length === 0 && view.name === quiz.waiting.tree;
  }

  // After a try's done, the player steps from the trees before the try
  // through the algorithm's steps; after done keep the tree tried is the
  // learner's, where those steps do not lead, so it has none.
  function playedOfDone(next, verdict) {
    if (verdict.keep) {
      return { before: attempt.before, steps: [], recorded: next.names, difference: '',
        note: 'You kept your tree: the algorithm\'s steps are in the output above, and its tree ' +
          'is drawn beside yours.' };
    }
    return { before: attempt.before, steps: next.steps, recorded: next.names,
      note: next.stepsNote || '', difference: next.difference };
  }

  // What a quiz said to a line; the scores of the quizzes over are kept
  // while the quiz goes on (with both trees the variant's ends first), and
  // `from`, how many steps were shown before the line.
  function takeQuiz(next) {
    const reply = model.quizReplyOf(next.output);
    const shown = played.steps.filter((step) => next.names.includes(step.which));
    const [scores, from] = asking() ? [quiz.scores, model.revealedOf(shown, quiz.waiting)] : [[], 0];
    if (next.awaiting === 'answer') {
      quiz = { waiting: next.waiting, reply, scores: [...scores, ...reply.scores], from, over: false };
    } else {
      quiz = asking() ? { waiting: null, reply, scores: [...scores, ...reply.scores], from, over: true } : null;
    }
  }

  // A try begins, takes a move or ends: with done (`verdict`), when the
  // tree it is compared with is kept, or given up, when it leaves the
  // address with its moves.
  function takeTry(next, before, line, previous, verdict) {
    if (next.awaiting === 'move') {
      if (!attempt) {
        attempt = { name: next.waiting.tree, waiting: next.waiting, moves: [], before,
          at: commands.lastIndexOf(next.line) };
        played = NO_STEPS;
        comparison = chosen = null;
      } else {
        attempt.moves = model.followMoves(attempt.moves, line || '', next.waiting.moves);
      }
      attempt.waiting = next.waiting;
      return;
    }
    if (!attempt) return;
    if (verdict) {
      const { name } = attempt;
      const steps = model.treesOfSteps(attempt.before[name] || null, next.steps, name);
      comparison = { name, verdict, yours: !verdict.keep,
        other: verdict.keep ? steps[steps.length - 1] || null : previous.trees[name].tree };
    } else if (attempt.at >= 0) {
      commands.length = attempt.at;
    }
    attempt = chosen = null;
  }

  // A line of a quiz or a try run briefly (an address run again): what it
  // leaves waiting.
  function takeBrief(next, line) {
    if (attempt && next.awaiting === 'move') {
      attempt.moves = model.followMoves(attempt.moves, line, next.waiting.moves);
      attempt.waiting = next.waiting;
    } else if (asking() && next.awaiting === 'answer') {
      quiz.waiting = next.waiting;
      quiz.scores.push(...model.quizReplyOf(next.output || '').scores);
    }
  }

  // The first difference after a try's done, marked on `tree`: the tree
  // tried as it stands (`other` false) or the tree compared with it.
  function comparedMarks(name, tree, other) {
    if (!comparison || comparison.name !== name || !comparison.verdict.differs) return model.noMarks();
    const { differs } = comparison.verdict;
    // Whose tree it is: the learner's is the one compared after done, the
    // one that stands after done keep.
    const mine = other === comparison.yours;
    return model.differenceMarks(tree, differs.key, mine ? differs.mine : differs.theirs).marks;
  }

  // The node chosen for its moves, on the tree tried.
  function chosenMarks(view) {
    const marks = model.noMarks();
    if (attempt && chosen && attempt.name === view.name) marks.nodes.set(chosen.id, ['chosen']);
    return marks;
  }

  // After a try's done, the tree compared with the tree tried, beside it.
  function showCompare() {
    const shown = comparison !== null && comparison.other !== null;
    compareView.figure.hidden = !shown;
    if (!shown) {
      stopGliding(compareView);
      compareView.drawn = compareView.found = compareView.zoom = null;
      compareView.drawing.replaceChildren();
      return;
    }
    const title = model.TREE_TITLES[comparison.name];
    compareView.title = comparison.yours ? 'your tree' : `the algorithm's tree (${title})`;
    compareView.caption.textContent = comparison.yours ? 'Your tree, as you handed it in'
      : `The algorithm's tree: ${title} after the try's command`;
    const tree = comparison.other;
    const { found } = compareView;
    const foundMarks = found && found.tree === tree ? model.foundMarks(found.id) : model.noMarks();
    const marks = model.joinMarks(comparedMarks(comparison.name, tree, true), foundMarks);
    draw(compareView, tree, marks, false, !compareView.drawn);
    compareView.summary.textContent = `Drawn: ${compareView.title}, ${model.summaryOf(model.measure(tree))} ` +
      '(edges from the root down)';
  }

  // The panels of the quiz and the try, and the controls whose lines would
  // not be commands while either goes on. What they say goes to the live
  // region too: a verdict first, then the steps it let through (the last
  // as the player says it), then the next question.
  function showLearning() {
    const busy = learning();
    ui.predict.checked = Boolean(current && current.predicting);
    ui.predict.disabled = busy;
    for (const radio of ui.choice.querySelectorAll('input')) radio.disabled = busy;
    for (const control of ui.tryForm.elements) control.disabled = busy;
    const quizSaid = showQuiz();
    const trySaid = showTry();
    const said = [...quizSaid.first, ...trySaid, ui.status.textContent, ...quizSaid.after];
    ui.status.textContent = said.filter((text) => text !== '').join(' ');
  }

  // The steps a quiz's answer let through, but for the last, which the
  // player tells: "Step 5: ...".
  function newlyShown() {
    const until = Math.min(stepAt, revealed()) - 1;
    const texts = [];
    for (let i = quiz.from; i < until; ++i) texts.push(`Step ${i + 1}: ${play.steps[i].text}.`);
    return texts;
  }

  // The question, its choices and what the quiz said; returns it in words:
  // what goes before the step shown, and after it.
  function showQuiz() {
    ui.quiz.hidden = quiz === null;
    if (!quiz) return { first: [], after: [] };
    const { reply } = quiz;
    ui.quizVerdict.textContent = reply.said === '' ? '' : sentence(reply.said);
    ui.quizVerdict.className = `verdict ${reply.verdict}`;
    const scores = quiz.scores.map((score) =>
      `Score${score.tree ? ` on ${score.tree}` : ''}: ${score.text}.`).join(' ');
    ui.quizScore.textContent = scores;
    ui.quizStop.hidden = quiz.over;
    const waiting = quiz.over ? null : quiz.waiting;
    const choices = waiting ? waiting.choices : [];
    ui.quizQuestion.textContent = !waiting ? 'The quiz is over; the trees are drawn as the command ' +
      'left them.' : `${current.names.length > 1 ? `On ${model.TREE_TITLES[waiting.tree]}: ` : ''}` +
      `${waiting.question}`;
    ui.quizChoices.replaceChildren(...choices.map((choice, i) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = `${i + 1} ${choice.text}`;
      button.dataset.word = choice.word;
      button.setAttribute('aria-keyshortcuts', String(i + 1));
      button.addEventListener('click', () => answerQuiz(choice.word));
      return button;
    }));
    ui.quizKeyForm.hidden = !waiting || choices.length > 0;
    const menu = choices.map((choice, i) => `${i + 1}: ${choice.text}.`).join(' ');
    const asked = !waiting ? ui.quizQuestion.textContent
      : `${ui.quizQuestion.textContent} ${choices.length > 0 ? `Choices: ${menu}` : 'Answer with the key of a node.'}`;
    return { first: [ui.quizVerdict.textContent, ...newlyShown()], after: [scores, asked] };
  }

  // A line as a sentence: capitalised, with its full stop.
  function sentence(text) {
    return capitalised(text) + (/[.!?]$/.test(text) ? '' : '.');
  }

  // The try going on, its moves and the node chosen; or what its done
  // said. Returns what it says in words.
  function showTry() {
    ui.tryGoing.hidden = attempt === null;
    ui.tryVerdict.hidden = comparison === null;
    const said = [];
    if (attempt) {
      const { operation, moves } = attempt.waiting;
      const told = current.output.split('\n')[0];
      if (told !== '') said.push(sentence(told));
      ui.trySaid.textContent = `Repairing ${operation} on ${model.TREE_TITLES[attempt.name]}: ` +
        'choose a node on its drawing for its moves (click it, or Tab to it, move with the arrow ' +
        'keys and press Enter), then Done to compare your tree with the algorithm\'s.';
      ui.tryMovesSaid.textContent = moves === 0 ? 'No moves yet.'
        : `Your moves so far (${moves}); Take back undoes the last:`;
      ui.tryMoves.replaceChildren(...attempt.moves.map((move) => {
        const item = document.createElement('li');
        item.textContent = move;
        return item;
      }));
      ui.tryBack.disabled = moves === 0;
    }
    showChosen(false);
    if (comparison) said.push(...showVerdict(comparison));
    return said;
  }

  function showVerdict({ verdict, name, other }) {
    const { differs } = verdict;
    ui.tryVerdictSaid.textContent = sentence(verdict.said);
    ui.tryVerdictSaid.className = `verdict ${verdict.right ? 'right' : 'wrong'}`;
    ui.tryVerdictDiffers.textContent = !differs ? '' : `${differs.key} is marked on both ` +
      'drawings with a triangle, written "differs" below it: where the algorithm put it in its ' +
      'tree, and where you did in yours.';
    ui.tryVerdictValid.textContent = verdict.valid === '' ? '' : sentence(verdict.valid);
    const title = model.TREE_TITLES[name];
    ui.tryVerdictNext.textContent = verdict.keep
      ? `Going on from your tree, drawn as ${title} as it stands` +
        (other ? '; beside it, the algorithm\'s tree.' : '; the algorithm\'s tree is not drawn, as ' +
          'the page keeps the tree at each step only up to 200 keys.')
      : `Going on from the algorithm's tree, drawn as ${title} as it stands, its steps in the ` +
        'player; beside it, your tree as you handed it in.';
    return [ui.tryVerdictSaid.textContent, ui.tryVerdictDiffers.textContent,
      ui.tryVerdictValid.textContent];
  }

  // The moves a try offers at the node chosen, just above its drawing;
  // with `focus`, focus moves to the first. Returns what it says.
  function showChosen(focus) {
    const tried = attempt && views[attempt.name];
    for (const view of Object.values(views)) {
      if (view !== tried) view.moves.hidden = true;
    }
    const tree = tried && tried.drawn && tried.drawn.tree;
    const node = chosen && tree && tree.find((one) => one.id === chosen.id);
    if (tried) tried.moves.hidden = !node;
    if (!node) return '';
    const words = model.nodeWordsOf(tree);
    const { moves, named } = model.movesAt(tree, node.id);
    tried.movesSaid.textContent = moves.length > 0 ? `Moves at ${words.get(node.id)}:`
      : `${words.get(node.id)}: a move names its node by key, and ${node.key} names the node ` +
        `holding it nearest the root, ${words.get(named.id)}; choose that one.`;
    tried.movesChoices.replaceChildren(...moves.map((move) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = move.text;
      button.dataset.line = move.line;
      button.addEventListener('click', () => makeMove(move.line));
      return button;
    }));
    if (focus) (tried.movesChoices.querySelector('button') || tried.movesSaid).focus();
    return tried.movesSaid.textContent;
  }

  function answerQuiz(word) {
    if (!asking() || !runTyped(word)) return;
    const next = asking() ? ui.quizChoices.querySelector('button') || (ui.quizKeyForm.hidden ? null : ui.quizKey)
      : null;
    (next || ui.quizQuestion).focus();
  }

  // A node chosen on a drawing, by a click or Enter: the key it answers a
  // question with, or the node whose moves a try offers.
  function onNodeChosen(view, id) {
    if (!picking(view) || !view.drawn) return;
    const node = view.drawn.tree.find((one) => one.id === id);
    if (!node) return;
    view.focusId = id;
    if (attempt) {
      chosen = { id };
      showView(view, play.steps[stepAt - 1] || null, false, false);
      ui.status.textContent = showChosen(true);
    } else {
      answerQuiz(String(node.key));
    }
  }

  // Moves focus to the node `id` of a drawing whose nodes are to be
  // chosen, building it first in a big tree where it is not built yet.
  function focusNode(view, id) {
    const { drawn } = view;
    if (!drawn.nodeOf.has(id)) {
      const at = drawn.screen.get(id);
      view.drawing.scrollLeft = at.x - view.drawing.clientWidth / 2;
      view.drawing.scrollTop = at.y - view.drawing.clientHeight / 2;
      view.focusId = id;
      render(view, drawn.tree, drawn.place, drawn.marks, null);
    }
    for (const [other, { element }] of view.drawn.nodeOf) {
      element.setAttribute('tabindex', other === id ? '0' : '-1');
    }
    view.focusId = id;
    const target = view.drawn.nodeOf.get(id);
    if (target) target.element.focus();
  }

  // On a drawing whose nodes are to be chosen, the arrow keys, Home and
  // End move among them and Enter or Space chooses one; elsewhere the keys
  // are the page's.
  function onDrawingKey(view, event) {
    const node = event.target.closest && event.target.closest('[data-id]');
    if (!node || !picking(view) || !view.drawn || event.altKey || event.ctrlKey || event.metaKey) return;
    const id = Number(node.dataset.id);
    const moves = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End'];
    if (event.key !== 'Enter' && event.key !== ' ' && !moves.includes(event.key)) return;
    event.preventDefault();
    event.stopPropagation();
    if (!moves.includes(event.key)) {
      onNodeChosen(view, id);
      return;
    }
    const next = model.nodeToward(view.drawn.tree, id, event.key);
    if (next !== undefined) focusNode(view, next);
  }

  // A move of the try; focus goes back to the node it was made at, or
  // after done to the verdict.
  function makeMove(line) {
    if (!attempt || !runTyped(line)) return;
    const view = attempt ? views[attempt.name] : null;
    if (!attempt) {
      (comparison ? ui.tryVerdictSaid : ui.tryKey).focus();
    } else if (view.drawn && chosen && view.drawn.screen.has(chosen.id)) {
      focusNode(view, chosen.id);
    } else {
      ui.trySaid.focus();
    }
  }

  // Gives the try up, as Ctrl-C at the shell's prompt does: the tree is as
  // it was before it, and the address no longer holds it.
  function giveUp() {
    if (!attempt || !library || refusedWhileBusy()) return;
    let next;
    try {
      next = guarded(() => library.abandon());
    } catch (error) {
      ui.errors.textContent = error.message;
      return;
    }
    ui.errors.textContent = '';
    takeAnswer(next, treesOf(current), null);
    showOutput(next);
    showTree(true);
    showLearning();
    writeAddress();
    ui.tryKey.focus();
  }

  function onPredict() {
    if (!runTyped(`predict ${ui.predict.checked ? 'on' : 'off'}`)) {
      ui.predict.checked = Boolean(current && current.predicting);
    }
  }

  function onTryStart(event) {
    event.preventDefault();
    const key = ui.tryKey.value.trim();
    if (key === '') {
      ui.errors.textContent = 'Try needs a key: the one to insert or remove, such as 4.';
      return;
    }
    if (runTyped(`try ${ui.tryVerb.value} ${key}`) && attempt) ui.trySaid.focus();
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

  // Runs the commands after '#', one a line, from empty trees. A newer
  // address, set while this one runs, takes over from it.
  async function runAddress() {
    const run = ++addressRuns;
    const hash = location.hash;
    addressWritten = hash;
    const { lines, error } = model.readAddress(hash);
    library.reset();
    commands = [];
    lastVerb = '';
    current = null;
    played = NO_STEPS;
    quiz = attempt = comparison = chosen = null;
    for (const view of Object.values(views)) {
      view.checked = view.found = view.zoom = null;
    }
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
      showTree(true);
      showLearning();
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
  // line that ran and its brief answer, and the last that changed the trees.
  async function runAddressLines(lines, run) {
    const ran = { said: [], last: -1, lastAnswer: null, change: null, answers: [] };
    let slice = performance.now();
    for (let i = 0; i < lines.length; ++i) {
      if (stopAsked) {
        ran.said.push(`Stopped before line ${i + 1} of ${lines.length}: lines ${i + 1} to ` +
          `${lines.length} did not run.`);
        break;
      }
      const answer = runLine(lines[i], i + 1, true);
      ran.answers.push(answer);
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

  // After the lines ran: the steps of the last line that changed the
  // trees, which is taken back and run again in full to record them (on
  // the trees shown at the end), and the last line's output, which runs
  // again if it changed nothing. A quiz or a try the lines took last runs
  // again in full if it goes on or made that change. Returns the answer
  // whose output to show (null for none).
  function settle(lines, ran) {
    const learned = model.learningRunOf(ran.answers);
    const made = (run) => ran.change && ran.change.at >= run.start && ran.change.at <= run.end;
    if (learned && (learned.going || made(learned))) {
      const answer = replayLearning(lines, ran, learned);
      return ran.last > learned.end ? again(lines, ran) : answer;
    }
    let changing = null;
    let before = {};
    if (ran.change && STEPPING.includes(ran.change.verb) && guarded(() => library.run('undo', 0, true)).changed) {
      before = treesOf(library.state());
      changing = guarded(() => library.run(ran.change.line, ran.change.at + 1, false));
      takeAnswer(changing, before, ran.change.line);
    }
    const last = ran.lastAnswer;
    if (!last || last.errors.length > 0 || last.quit) return null;
    if (changing && ran.change.at === ran.last) return changing;
    if (last.changed) return null;
    return again(lines, ran, before);
  }

  // The last line run again in full, for its output, if it ran and changed
  // nothing; `before`, the trees before it if no answer has told them.
  function again(lines, ran, before = {}) {
    const last = ran.lastAnswer;
    if (last.errors.length > 0 || last.quit || last.changed) return null;
    const next = guarded(() => library.run(lines[ran.last], ran.last + 1, false));
    takeAnswer(next, current ? treesOf(current) : before, lines[ran.last]);
    return next;
  }

  // The quiz or the try the lines took last, from its first line to its
  // last (`run`), taken back and run again as typed lines would have run:
  // from the trees before it, its first line in full (a quiz's steps are
  // recorded so), the lines between briefly, its last line in full after
  // the trees as they then stand (a try's done is compared with the
  // learner's tree). One still going is broken off first. Returns the last
  // answer.
  function replayLearning(lines, ran, run) {
    if (run.going) guarded(() => library.abandon());
    if (ran.answers.slice(run.start, run.end + 1).some((answer) => answer.changed)) {
      guarded(() => library.run('undo', 0, true));
    }
    current = library.state();
    let answer = guarded(() => library.run(lines[run.start], run.start + 1, false));
    takeAnswer(answer, treesOf(current), lines[run.start]);
    for (let i = run.start + 1; i <= run.end; ++i) {
      if (i < run.end) {
        takeBrief(guarded(() => library.run(lines[i], i + 1, true)), lines[i]);
        continue;
      }
      current = library.state();
      answer = guarded(() => library.run(lines[i], i + 1, false));
      takeAnswer(answer, treesOf(current), lines[i]);
    }
    return answer;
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
    const typing = ['INPUT', 'TEXTAREA', 'SELECT'].includes(event.target.tagName);
    if (typing || event.altKey || event.ctrlKey || event.metaKey) return;
    // While a question waits, its choices by their numbers.
    const choice = asking() && /^[1-9]$/.test(event.key) ? quiz.waiting.choices[Number(event.key) - 1] : null;
    if (choice) {
      event.preventDefault();
      answerQuiz(choice.word);
      return;
    }
    const actions = {
      ArrowLeft: () => showStep(stepAt - 1, true),
      ArrowRight: () => showStep(stepAt + 1, true),
      Home: () => showStep(0, false),
      End: () => showStep(play.steps.length, false),
      '+': () => zoomAll(1.25),
      '=': () => zoomAll(1.25),
      '-': () => zoomAll(1 / 1.25),
      0: fit,
    };
    // On a drawing, the arrows and Home and End scroll it.
    const scrolls = ['ArrowLeft', 'ArrowRight', 'Home', 'End'].includes(event.key);
    if (scrolls && event.target.classList.contains('drawing')) return;
    const action = actions[event.key];
    if (action && current) {
      event.preventDefault();
      action();
    }
  }

  function wire() {
    ui.form.addEventListener('submit', onSubmit);
    ui.input.addEventListener('keydown', onInputKey);
    ui.choice.addEventListener('change', onChoice);
    document.addEventListener('keydown', onPageKey);
    ui.stepList.addEventListener('click', (event) => {
      const item = event.target.closest('[data-step]');
      if (item) showStep(Number(item.dataset.step), false);
    });
    ui.first.addEventListener('click', () => showStep(0, false));
    ui.back.addEventListener('click', () => showStep(stepAt - 1, true));
    ui.forward.addEventListener('click', () => showStep(stepAt + 1, true));
    ui.last.addEventListener('click', () => showStep(play.steps.length, false));
    ui.breakGo.addEventListener('click', () => showStep(play.breaks[0], false));
    byId('zoom-in').addEventListener('click', () => zoomAll(1.25));
    byId('zoom-out').addEventListener('click', () => zoomAll(1 / 1.25));
    byId('zoom-fit').addEventListener('click', fit);
    ui.findForm.addEventListener('submit', onFind);
    ui.predict.addEventListener('change', onPredict);
    ui.quizKeyForm.addEventListener('submit', (event) => {
      event.preventDefault();
      const key = ui.quizKey.value.trim();
      if (key === '') {
        ui.errors.textContent = 'Type the key of a node, such as 7, or choose the node on the drawing.';
        return;
      }
      ui.quizKey.value = '';
      answerQuiz(key);
    });
    ui.quizStop.addEventListener('click', () => answerQuiz('stop'));
    ui.tryForm.addEventListener('submit', onTryStart);
    ui.tryBack.addEventListener('click', () => makeMove('back'));
    ui.tryDone.addEventListener('click', () => makeMove('done'));
    ui.tryKeep.addEventListener('click', () => makeMove('done keep'));
    ui.tryGiveUp.addEventListener('click', giveUp);
    compareView.drawing.addEventListener('mouseover', (event) => onPointer(compareView, event));
    for (const view of Object.values(views)) {
      view.drawing.addEventListener('click', (event) => {
        const node = event.target.closest && event.target.closest('[data-id]');
        if (node) onNodeChosen(view, Number(node.dataset.id));
      });
      view.drawing.addEventListener('keydown', (event) => onDrawingKey(view, event));
      view.drawing.addEventListener('mouseover', (event) => onPointer(view, event));
      let building = 0;
      view.drawing.addEventListener('scroll', () => {
        cancelAnimationFrame(building);
        building = requestAnimationFrame(() => keepBuilt(view));
      });
    }
    ui.stop.addEventListener('click', () => { stopAsked = true; });
    byId('refused-form').addEventListener('submit', openEdited);
    window.addEventListener('hashchange', () => {
      if (library && location.hash !== addressWritten) runAddress();
    });
  }

  wire();
  if (typeof createTreeModule !== 'function') {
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
