// The page: runs each command line through the WebAssembly library, draws
// the tree it answers with, plays back the steps of the last insert or
// remove, and keeps the commands in the address. What needs no document
// (layout, the tree at each step, marks, the address) is in model.js.
//
// Everything that comes from the address or the input line reaches the page
// as text (textContent, attribute values), never as markup.
'use strict';

(function () {
  const model = window.treeModel;
  const SVG_NS = 'http://www.w3.org/2000/svg';
  // Bigger trees are summed up, not drawn: a drawing that big is no longer
  // something to look at, and the page would slow to a crawl.
  const DRAW_LIMIT = 20000;
  // Rotations are animated in trees up to this size.
  const ANIMATE_LIMIT = 1500;
  const ANIMATE_MS = 450;
  // What a command printed is shown up to this many characters (print may
  // draw a picture of tens of megabytes).
  const MAX_OUTPUT_CHARS = 1 << 22;
  // The session refuses longer lines; the page hands it no more than one
  // byte past this, so that a huge paste costs no huge copy.
  const MAX_LINE_BYTES = 16 << 20;
  // The step list shows this many steps; the buttons reach them all.
  const STEP_LIST_LIMIT = 5000;

  const byId = (id) => document.getElementById(id);
  const ui = {
    form: byId('command-form'),
    input: byId('command'),
    errors: byId('errors'),
    output: byId('output'),
    drawing: byId('drawing'),
    picture: byId('picture'),
    pictureNote: byId('picture-note'),
    summary: byId('tree-summary'),
    checkLegend: byId('check-legend'),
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

  let library = null;
  let commands = []; // the lines that ran, as the address keeps them
  let recalled = -1; // where the arrow keys are in `commands`
  let before = []; // the tree before the last command
  let answer = null; // the library's answer to the last command
  let stepAt = 0; // 0: before the command; k: after its k-th step
  let stepTrees = []; // the tree drawn at each step
  let scale = 1;
  let drawn = null; // what is on the drawing now: {tree, layout, nodeOf, edgeOf}
  let animation = 0;
  let addressWritten = null;
  let busy = false;

  // --- The library -------------------------------------------------------

  function openLibrary(module) {
    const run = module.cwrap('rb_run', 'number', ['number', 'number', 'number', 'number']);
    const state = module.cwrap('rb_state', 'number', []);
    const reset = module.cwrap('rb_reset', null, []);
    const decode = (pointer) => JSON.parse(module.UTF8ToString(pointer));
    const encoder = new TextEncoder();
    return {
      // A brief answer has the line and the errors alone.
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

  // --- Drawing -------------------------------------------------------------

  function svg(name, attributes) {
    const element = document.createElementNS(SVG_NS, name);
    for (const [attribute, value] of Object.entries(attributes || {})) {
      element.setAttribute(attribute, String(value));
    }
    return element;
  }

  function setScale(value) {
    scale = Math.min(3, Math.max(0.02, value));
    const picture = ui.drawing.querySelector('svg');
    if (picture && drawn) {
      picture.setAttribute('width', String(Math.ceil(drawn.layout.width * scale)));
      picture.setAttribute('height', String(Math.ceil(drawn.layout.height * scale)));
    }
  }

  // Brings the root into view: a wide tree's root is far from its left edge.
  function scrollToRoot() {
    const root = drawn && model.rootOf(drawn.tree);
    if (!root) return;
    const at = drawn.layout.positions.get(root.id);
    ui.drawing.scrollLeft = Math.max(0, at.x * scale - ui.drawing.clientWidth / 2);
    ui.drawing.scrollTop = 0;
  }

  function fitWidth() {
    if (!drawn || drawn.layout.width === 0) return;
    setScale(Math.min(1, (ui.drawing.clientWidth - 4) / drawn.layout.width));
  }

  // Draws `tree`; `marks` says which nodes and edges to mark. If `from` is
  // given (the layout the drawing showed before), nodes glide from there.
  function draw(tree, marks, from) {
    stopGliding();
    ui.drawing.replaceChildren();
    drawn = null;
    if (tree.length > DRAW_LIMIT) {
      ui.drawing.append(tooBigNote(tree.length));
      return;
    }
    const place = model.layout(tree);
    const picture = drawingOf(tree, place, marks);
    ui.drawing.append(picture.element);
    drawn = { tree, layout: place, nodeOf: picture.nodeOf, edgeOf: picture.edgeOf };
    setScale(scale);
    if (from && tree.length <= ANIMATE_LIMIT && !reducedMotion()) {
      glide(from);
    } else {
      placeAt(1, null);
    }
  }

  function tooBigNote(nodes) {
    const note = document.createElement('p');
    note.className = 'note';
    note.textContent = `The tree has ${nodes} nodes; the drawing shows trees of up to ` +
      `${DRAW_LIMIT}. The picture below and the summary still describe it.`;
    return note;
  }

  // The svg of the tree, its nodes and edges still to be placed (placeAt).
  function drawingOf(tree, place, marks) {
    const element = svg('svg', {
      viewBox: `0 0 ${place.width} ${Math.max(place.height, 1)}`,
      role: 'img',
      'aria-label': `Tree of ${tree.length} nodes`,
    });
    const edges = svg('g', { class: 'edges' });
    const nodes = svg('g', { class: 'nodes' });
    const labels = svg('g', { class: 'labels' });
    element.append(edges, nodes, labels);
    const edgeOf = new Map();
    const nodeOf = new Map();
    for (const node of tree) {
      if (node.parent >= 0) {
        const edge = edgeElement(marks.edges.get(node.id));
        edges.append(edge);
        edgeOf.set(node.id, { element: edge, parent: node.parent });
      }
      const group = nodeElement(node, place.positions.get(node.id).r, marks.nodes.get(node.id));
      nodes.append(group);
      nodeOf.set(node.id, group);
    }
    for (const mark of marks.absent) drawAbsent(mark, place, edges, labels);
    return { element, nodeOf, edgeOf };
  }

  function edgeElement(edgeMarks) {
    const edge = svg('line', { class: 'edge' });
    if (edgeMarks) edge.classList.add(...edgeMarks);
    return edge;
  }

  // A node: its circle, key and R or B tag, ringed if marked.
  function nodeElement(node, r, nodeMarks) {
    const color = node.red ? 'red' : 'black';
    const group = svg('g', {
      class: `node ${color}`, 'data-key': node.key, 'data-color': color, 'data-id': node.id,
    });
    const title = svg('title');
    title.textContent = `${node.key} (${color})`;
    const label = svg('text', { class: 'key', y: 1 });
    label.textContent = String(node.key);
    const tag = svg('text', { class: 'tag', x: r * 0.8 + 2, y: -r * 0.8 });
    tag.textContent = node.red ? 'R' : 'B';
    group.append(title, svg('circle', { r }), label, tag);
    if (nodeMarks) {
      group.classList.add(...nodeMarks);
      group.setAttribute('data-marks', nodeMarks.join(' '));
      group.prepend(svg('circle', { class: 'ring', r: r + 6 }));
    }
    return group;
  }

  // An absent child that check names: a short edge down to a small square.
  function drawAbsent(mark, place, edges, labels) {
    const parent = place.positions.get(mark.id);
    if (!parent) return;
    const { x, y } = model.absentAt(parent, mark.left);
    edges.append(svg('line', {
      class: `edge ${mark.name}`, x1: parent.x, y1: parent.y, x2: x, y2: y,
    }));
    labels.append(svg('rect', {
      class: `absent ${mark.name}`, x: x - 5, y: y - 5, width: 10, height: 10,
    }));
    const label = svg('text', { class: 'mark-label', x, y: y + 18 });
    label.textContent = mark.text;
    labels.append(label);
  }

  // --- Animation -----------------------------------------------------------

  function reducedMotion() {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  }

  function stopGliding() {
    cancelAnimationFrame(animation);
    ui.drawing.removeAttribute('data-moving');
  }

  // Moves the nodes from where the layout `from` had them to their places.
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
    const where = model.positionsAt(t, drawn.layout, from);
    for (const [id, group] of drawn.nodeOf) {
      const at = where.get(id);
      group.setAttribute('transform', `translate(${at.x.toFixed(1)},${at.y.toFixed(1)})`);
    }
    for (const [id, edge] of drawn.edgeOf) {
      const a = where.get(id);
      const b = where.get(edge.parent);
      edge.element.setAttribute('x1', a.x.toFixed(1));
      edge.element.setAttribute('y1', a.y.toFixed(1));
      edge.element.setAttribute('x2', b.x.toFixed(1));
      edge.element.setAttribute('y2', b.y.toFixed(1));
    }
  }

  // --- The step player ---------------------------------------------------

  function steps() {
    return answer ? answer.steps : [];
  }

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

  function showStep(at, animate) {
    const list = steps();
    const previous = animate && drawn ? drawn.layout : null;
    stepAt = Math.max(0, Math.min(at, list.length));
    ui.first.disabled = ui.back.disabled = stepAt === 0;
    ui.forward.disabled = ui.last.disabled = stepAt === list.length;
    ui.checkLegend.textContent = '';
    const current = ui.stepList.querySelector('[aria-current]');
    if (current) current.removeAttribute('aria-current');
    if (list.length === 0) {
      showNoSteps();
    } else if (stepAt === 0) {
      ui.stepCount.textContent = `Step 0 of ${list.length}`;
      ui.stepText.textContent = 'Before the command.';
      draw(before, model.noMarks(), previous);
    } else {
      ui.stepCount.textContent = `Step ${stepAt} of ${list.length}`;
      showStepDone(list, previous);
    }
  }

  // A line without steps: the tree as it stands, with check's marks.
  function showNoSteps() {
    ui.stepCount.textContent = 'No steps';
    ui.stepText.textContent = 'Insert and remove show their steps here.';
    const shown = answer && answer.check ? model.checkMarks(answer.check, answer.tree) : null;
    draw(answer ? answer.tree : [], shown ? shown.marks : model.noMarks(), null);
    if (shown) ui.checkLegend.textContent = shown.said;
  }

  // The tree after step `stepAt`, the nodes it touched ringed.
  function showStepDone(list, previous) {
    const item = ui.stepList.querySelector(`[data-step="${stepAt}"]`);
    if (item) {
      item.setAttribute('aria-current', 'step');
      item.scrollIntoView({ block: 'nearest' });
    }
    const step = list[stepAt - 1];
    const heading = model.headingOf(list, stepAt - 1);
    ui.stepText.textContent = step.depth === 0 ? step.text : `${heading}: ${step.text}`;
    // The last step leaves the tree as the command left it.
    const tree = stepAt === list.length ? answer.tree : stepTrees[stepAt - 1];
    if (tree) {
      draw(tree, step.tree ? model.touchedMarks(step.touched) : model.noMarks(), previous);
    } else {
      if (!drawn || drawn.tree !== answer.tree) draw(answer.tree, model.noMarks(), null);
      ui.stepText.textContent += ' (drawn: the tree after the command)';
    }
  }

  // --- Running commands --------------------------------------------------

  function showAnswer(next) {
    if (next.errors.length === 0) {
      before = answer ? answer.tree : before;
      answer = next;
    }
    ui.errors.textContent = next.errors.join('\n');
    showOutput(next.errors.length === 0 ? next : null);
    showTree(answer);
  }

  function showOutput(state) {
    let text = state ? state.output : '';
    if (text.length > MAX_OUTPUT_CHARS) {
      text = text.slice(0, MAX_OUTPUT_CHARS) +
        `\n[the page shows the first ${MAX_OUTPUT_CHARS} of ${text.length} characters]\n`;
    }
    if (state && state.quit) text += 'quit: the page has nothing to leave; the tree stays.\n';
    ui.output.textContent = text;
  }

  function showTree(state) {
    ui.summary.textContent = `${state.size} ${state.size === 1 ? 'key' : 'keys'}, height ` +
      `${state.height} (edges from the root down)`;
    if (state.picture === null) {
      ui.picture.textContent = '';
      ui.pictureNote.textContent = `The picture would take up to ${state.pictureBytes} bytes, ` +
        'more than the page shows (4 MiB); the shell\'s print draws it.';
    } else {
      ui.picture.textContent = state.picture;
      ui.pictureNote.textContent = state.size === 0 ? 'The tree is empty.' : '';
    }
    ui.stepNote.textContent = state.stepsNote || '';
    stepTrees = model.treesOfSteps(before, state.steps);
    fillStepList(state.steps);
    showStep(state.steps.length, false);
    scrollToRoot();
  }

  // Runs one line; the shell names `number`, when given, in its errors.
  function runLine(line, number, brief) {
    let next;
    try {
      next = library.run(line, number, brief);
    } catch (error) {
      library = null;
      throw new Error('The tree library stopped (out of memory?); reload the page. ' + error);
    }
    if (next.errors.length === 0 && next.line.trim() !== '') commands.push(next.line);
    return next;
  }

  function stopped(error) {
    busy = false;
    ui.errors.textContent = String(error.message || error);
  }

  function writeAddress() {
    const hash = model.addressOf(commands);
    addressWritten = hash;
    history.replaceState(null, '', hash === '' ? location.pathname + location.search : hash);
  }

  function onSubmit(event) {
    event.preventDefault();
    if (!library || busy) return;
    const line = ui.input.value;
    if (line.trim() === '') return;
    let next;
    try {
      next = runLine(line, 0, false);
    } catch (error) {
      stopped(error);
      return;
    }
    showAnswer(next);
    writeAddress();
    if (next.errors.length === 0) ui.input.value = '';
    recalled = -1;
  }

  // The commands after '#', one per line, run from an empty tree.
  async function runAddress() {
    const { lines, error } = model.readAddress(location.hash);
    addressWritten = location.hash;
    library.reset();
    commands = [];
    answer = null;
    before = [];
    const errors = error ? [error] : [];
    busy = true;
    let ran;
    try {
      ran = await runAddressLines(lines, errors);
    } catch (stop) {
      stopped(stop);
      return;
    }
    busy = false;
    before = ran.last ? ran.previous.tree : [];
    answer = ran.last || ran.previous;
    ui.errors.textContent = errors.join('\n');
    showOutput(ran.last);
    showTree(answer);
    if (errors.length > 0) writeAddress();
  }

  // All lines but the last run briefly; the last runs in full, so that its
  // steps can be played from the tree before it. They run in slices, so
  // that a long address keeps the page responsive. Returns the last line's
  // answer (null if it failed) and the state before it.
  async function runAddressLines(lines, errors) {
    let slice = performance.now();
    for (let i = 0; i + 1 < lines.length; ++i) {
      errors.push(...runLine(lines[i], i + 1, true).errors);
      if (performance.now() - slice > 50) {
        ui.summary.textContent = `Running the address: line ${i + 1} of ${lines.length}`;
        await new Promise((resolve) => setTimeout(resolve, 0));
        slice = performance.now();
      }
    }
    const previous = library.state();
    if (lines.length === 0) return { last: null, previous };
    const last = runLine(lines[lines.length - 1], lines.length, false);
    errors.push(...last.errors);
    return { last: last.errors.length === 0 ? last : null, previous };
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
    if (event.target === ui.input || event.altKey || event.ctrlKey || event.metaKey) return;
    const actions = {
      ArrowLeft: () => showStep(stepAt - 1, true),
      ArrowRight: () => showStep(stepAt + 1, true),
      Home: () => showStep(0, false),
      End: () => showStep(steps().length, false),
      '+': () => setScale(scale * 1.25),
      '=': () => setScale(scale * 1.25),
      '-': () => setScale(scale / 1.25),
      0: fitWidth,
    };
    // On the drawing, the arrows and Home and End scroll it.
    const scrolls = ['ArrowLeft', 'ArrowRight', 'Home', 'End'].includes(event.key);
    if (scrolls && event.target === ui.drawing) return;
    const action = actions[event.key];
    if (action && answer) {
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
    ui.last.addEventListener('click', () => showStep(steps().length, false));
    byId('zoom-in').addEventListener('click', () => setScale(scale * 1.25));
    byId('zoom-out').addEventListener('click', () => setScale(scale / 1.25));
    byId('zoom-fit').addEventListener('click', fitWidth);
    window.addEventListener('hashchange', () => {
      if (location.hash !== addressWritten && !busy) runAddress();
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
