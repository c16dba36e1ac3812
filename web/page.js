// The page: runs each command line through the WebAssembly library, draws
// the tree it answers with, plays back the steps of the last insert or
// remove, and keeps the commands in the address.
//
// Everything that comes from the address or the input line reaches the page
// as text (textContent, attribute values), never as markup.
'use strict';

(function () {
  const SVG_NS = 'http://www.w3.org/2000/svg';
  const LEVEL_HEIGHT = 56;
  const NODE_GAP = 6;
  const MARGIN = 40;
  // Bigger trees are summed up, not drawn: a drawing that big is no longer
  // something to look at, and the page would slow to a crawl.
  const DRAW_LIMIT = 20000;
  // Rotations are animated in trees up to this size.
  const ANIMATE_LIMIT = 1500;
  const ANIMATE_MS = 450;
  // An address longer than this is refused whole.
  const MAX_ADDRESS_CHARS = 1 << 20;
  const MAX_ADDRESS_LINES = 10000;
  // What a command printed is shown up to this many characters (print may
  // draw a picture of tens of megabytes).
  const MAX_OUTPUT_CHARS = 1 << 22;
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
  let drawn = null; // what is on the drawing now: {tree, layout, nodes, edges}
  let animation = 0;
  let addressWritten = null;
  let busy = false;

  // --- The library -------------------------------------------------------

  function openLibrary(module) {
    const run = module.cwrap('rb_run', 'number', ['number', 'number', 'number']);
    const state = module.cwrap('rb_state', 'number', []);
    const reset = module.cwrap('rb_reset', null, []);
    const decode = (pointer) => JSON.parse(module.UTF8ToString(pointer));
    return {
      run(line, number, brief) {
        // The line goes through the heap, not the stack, as it may be long.
        const bytes = module.lengthBytesUTF8(line) + 1;
        const pointer = module._malloc(bytes);
        try {
          module.stringToUTF8(line, pointer, bytes);
          return decode(run(pointer, number || 0, brief ? 1 : 0));
        } finally {
          module._free(pointer);
        }
      },
      state() {
        return decode(state());
      },
      reset,
    };
  }

  // --- Layout and drawing ------------------------------------------------

  // A node's circle is wide enough for its key.
  function radius(label) {
    return Math.max(17, label.length * 4.3 + 5);
  }

  // Keys left to right in order, each level one row lower: the tree's
  // nodes come in key order, so one pass places them all.
  function layout(tree) {
    const positions = new Map();
    let x = MARGIN;
    let previous = 0;
    let depth = 0;
    for (const [id, key, , , level] of tree) {
      const r = radius(String(key));
      x += previous === 0 ? r : previous + NODE_GAP + r;
      previous = r;
      positions.set(id, { x, y: MARGIN + 20 + level * LEVEL_HEIGHT, r });
      if (level > depth) depth = level;
    }
    return {
      positions,
      width: x + previous + MARGIN,
      height: tree.length === 0 ? 0 : MARGIN * 2 + 40 + depth * LEVEL_HEIGHT,
    };
  }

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
    if (!drawn) return;
    const root = drawn.tree.find((node) => node[3] < 0);
    if (!root) return;
    const at = drawn.layout.positions.get(root[0]);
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
    cancelAnimationFrame(animation);
    ui.drawing.removeAttribute('data-moving');
    ui.drawing.replaceChildren();
    drawn = null;
    if (tree.length > DRAW_LIMIT) {
      const note = document.createElement('p');
      note.className = 'note';
      note.textContent = `The tree has ${tree.length} nodes; the drawing shows trees of up to ` +
        `${DRAW_LIMIT}. The picture below and the summary still describe it.`;
      ui.drawing.append(note);
      return;
    }
    const place = layout(tree);
    const picture = svg('svg', {
      viewBox: `0 0 ${place.width} ${Math.max(place.height, 1)}`,
      role: 'img',
      'aria-label': `Tree of ${tree.length} nodes`,
    });
    const edges = svg('g', { class: 'edges' });
    const nodes = svg('g', { class: 'nodes' });
    const labels = svg('g', { class: 'labels' });
    picture.append(edges, nodes, labels);
    const edgeOf = new Map();
    const nodeOf = new Map();
    for (const [id, key, color, parent] of tree) {
      if (parent >= 0) {
        const edge = svg('line', { class: 'edge' });
        const mark = marks.edges.get(id);
        if (mark) edge.classList.add(...mark);
        edges.append(edge);
        edgeOf.set(id, { element: edge, parent });
      }
      const red = color === 1;
      const group = svg('g', {
        class: `node ${red ? 'red' : 'black'}`,
        'data-key': key,
        'data-color': red ? 'red' : 'black',
        'data-id': id,
      });
      const r = place.positions.get(id).r;
      const title = svg('title');
      title.textContent = `${key} (${red ? 'red' : 'black'})`;
      const circle = svg('circle', { r });
      const label = svg('text', { class: 'key', y: 1 });
      label.textContent = String(key);
      const tag = svg('text', { class: 'tag', x: r * 0.8 + 2, y: -r * 0.8 });
      tag.textContent = red ? 'R' : 'B';
      group.append(title, circle, label, tag);
      const nodeMarks = marks.nodes.get(id);
      if (nodeMarks) {
        group.classList.add(...nodeMarks);
        group.setAttribute('data-marks', nodeMarks.join(' '));
        group.prepend(svg('circle', { class: 'ring', r: r + 6 }));
      }
      nodes.append(group);
      nodeOf.set(id, group);
    }
    // An absent child that check names: a short edge down to a small square.
    for (const mark of marks.absent) {
      const at = place.positions.get(mark.id);
      if (!at) continue;
      const x = at.x + (mark.left ? -1 : 1) * (at.r + 4);
      const y = at.y + LEVEL_HEIGHT * 0.6;
      edges.append(svg('line', { class: `edge ${mark.name}`, x1: at.x, y1: at.y, x2: x, y2: y }));
      labels.append(svg('rect', {
        class: `absent ${mark.name}`, x: x - 5, y: y - 5, width: 10, height: 10,
      }));
      const label = svg('text', { class: 'mark-label', x, y: y + 18 });
      label.textContent = mark.text;
      labels.append(label);
    }
    ui.drawing.append(picture);
    drawn = { tree, layout: place, nodeOf, edgeOf };
    setScale(scale);
    const glide = from && tree.length <= ANIMATE_LIMIT && !reducedMotion();
    if (!glide) {
      placeAt(1, null);
      return;
    }
    const start = performance.now();
    const frame = (now) => {
      const t = Math.min(1, (now - start) / ANIMATE_MS);
      placeAt(t * t * (3 - 2 * t), from);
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

  function reducedMotion() {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  }

  // Puts every node a fraction `t` of the way from where `from` had it to
  // where the current layout has it.
  function placeAt(t, from) {
    const where = new Map();
    for (const [id, to] of drawn.layout.positions) {
      const old = from && from.positions.get(id);
      where.set(id, old ? { x: old.x + (to.x - old.x) * t, y: old.y + (to.y - old.y) * t } : to);
    }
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

  // --- Marks: touched nodes and what check found ---------------------------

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
    const parentOf = new Map(tree.map((node) => [node[0], node[3]]));
    for (let at = id; parentOf.has(at) && parentOf.get(at) >= 0; at = parentOf.get(at)) {
      addMark(marks.edges, at, name);
    }
    addMark(marks.nodes, id, name);
  }

  function checkMarks(check, tree) {
    const marks = noMarks();
    const said = [];
    if (check.rootRed) {
      const root = tree.find((node) => node[3] < 0);
      if (root) addMark(marks.nodes, root[0], 'red-root');
      said.push('The root is red (ringed).');
    }
    for (const [parent, child] of check.redRed) {
      addMark(marks.nodes, parent, 'red-red');
      addMark(marks.nodes, child, 'red-red');
      addMark(marks.edges, child, 'red-red');
    }
    if (check.redRed.length > 0) {
      said.push(`${check.redRed.length} red node(s) with a red child: those edges are ` +
        'drawn as thick zigzag dashes, the nodes ringed.');
    }
    if (check.blackMin && check.blackMax && check.blackMin.count !== check.blackMax.count) {
      markPath(marks, tree, check.blackMin.id, 'path-fewest');
      markPath(marks, tree, check.blackMax.id, 'path-most');
      marks.absent.push({ ...check.blackMin, name: 'path-fewest', text: `${check.blackMin.count} black` });
      marks.absent.push({ ...check.blackMax, name: 'path-most', text: `${check.blackMax.count} black` });
      said.push(`Paths down to an absent child meet ${check.blackMin.count} to ` +
        `${check.blackMax.count} black nodes: the path with the fewest is drawn dotted, ` +
        'the one with the most dashed, each ending at its absent child (a small square).');
    }
    if (said.length === 0) said.push('Check found every red-black rule holding.');
    return { marks, said: said.join(' ') };
  }

  // --- The step player ---------------------------------------------------

  function steps() {
    return answer ? answer.steps : [];
  }

  // The tree to draw at each step: the step's own, or for a key's heading
  // the one before it. A step that came without its tree leaves the final
  // tree drawn from there on.
  function treesOfSteps(list) {
    let last = before;
    let lost = false;
    return list.map((step) => {
      if (step.tree && !lost) {
        last = step.tree;
        return step.tree;
      }
      if (step.depth !== 0) lost = true;
      return lost ? null : last;
    });
  }

  // The heading of the key a step belongs to.
  function headingOf(list, at) {
    for (let i = at; i >= 0; --i) {
      if (list[i].depth === 0) return list[i].text;
    }
    return '';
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
    const previous = drawn ? drawn.layout : null;
    stepAt = Math.max(0, Math.min(at, list.length));
    const total = list.length;
    ui.first.disabled = ui.back.disabled = stepAt === 0;
    ui.forward.disabled = ui.last.disabled = stepAt === total;
    ui.checkLegend.textContent = '';
    const current = ui.stepList.querySelector('[aria-current]');
    if (current) current.removeAttribute('aria-current');
    if (total === 0) {
      ui.stepCount.textContent = 'No steps';
      ui.stepText.textContent = 'Insert and remove show their steps here.';
      const shown = answer && answer.check ? checkMarks(answer.check, answer.tree) : null;
      draw(answer ? answer.tree : [], shown ? shown.marks : noMarks(), null);
      if (shown) ui.checkLegend.textContent = shown.said;
      return;
    }
    ui.stepCount.textContent = `Step ${stepAt} of ${total}`;
    if (stepAt === 0) {
      ui.stepText.textContent = 'Before the command.';
      draw(before, noMarks(), animate ? previous : null);
      return;
    }
    const item = ui.stepList.querySelector(`[data-step="${stepAt}"]`);
    if (item) {
      item.setAttribute('aria-current', 'step');
      item.scrollIntoView({ block: 'nearest' });
    }
    const step = list[stepAt - 1];
    const heading = headingOf(list, stepAt - 1);
    ui.stepText.textContent = step.depth === 0 ? step.text : `${heading}: ${step.text}`;
    // The last step leaves the tree as the command left it.
    const tree = stepAt === total ? answer.tree : stepTrees[stepAt - 1];
    if (tree) {
      const marks = step.tree ? touchedMarks(step.touched) : noMarks();
      draw(tree, marks, animate ? previous : null);
    } else {
      if (!drawn || drawn.tree !== answer.tree) draw(answer.tree, noMarks(), null);
      ui.stepText.textContent += ' (drawn: the tree after the command)';
    }
  }

  // --- Running commands --------------------------------------------------

  function showAnswer(next, errors) {
    if (next.errors.length === 0) {
      before = answer ? answer.tree : before;
      answer = next;
    }
    ui.errors.textContent = errors.join('\n');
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
    stepTrees = treesOfSteps(state.steps);
    fillStepList(state.steps);
    showStep(state.steps.length, false);
    scrollToRoot();
  }

  // Runs one line; the shell names `number`, when given, in its errors.
  // A brief answer has the errors alone.
  function runLine(line, number, brief) {
    let next;
    try {
      next = library.run(line, number, brief);
    } catch (error) {
      library = null;
      throw new Error('The tree library stopped (out of memory?); reload the page. ' + error);
    }
    if (next.errors.length === 0 && next.line.trim() !== '') commands.push(next.line);
    return { next, errors: next.errors };
  }

  function stopped(error) {
    busy = false;
    ui.errors.textContent = String(error.message || error);
  }

  function writeAddress() {
    const hash = commands.length === 0 ? '' : '#' + encodeURIComponent(commands.join('\n'));
    addressWritten = hash;
    history.replaceState(null, '', hash === '' ? location.pathname + location.search : hash);
  }

  function onSubmit(event) {
    event.preventDefault();
    if (!library || busy) return;
    const line = ui.input.value;
    if (line.trim() === '') return;
    let ran;
    try {
      ran = runLine(line, 0);
    } catch (error) {
      stopped(error);
      return;
    }
    const { next, errors } = ran;
    showAnswer(next, errors);
    writeAddress();
    if (next.errors.length === 0) ui.input.value = '';
    recalled = -1;
  }

  // The commands after '#', one per line, run from an empty tree. They run
  // in slices, so that a long address keeps the page responsive.
  async function runAddress() {
    let text = location.hash.slice(1);
    addressWritten = location.hash;
    library.reset();
    commands = [];
    answer = null;
    before = [];
    const errors = [];
    if (text.length > MAX_ADDRESS_CHARS) {
      errors.push(`The address is longer than ${MAX_ADDRESS_CHARS} characters; nothing was run.`);
      text = '';
    }
    try {
      text = decodeURIComponent(text);
    } catch (error) {
      errors.push('The address is not valid URI-encoded text; nothing was run.');
      text = '';
    }
    let lines = text === '' ? [] : text.split('\n');
    if (lines.length > MAX_ADDRESS_LINES) {
      errors.push(`The address holds ${lines.length} lines, more than ${MAX_ADDRESS_LINES}; ` +
        'nothing was run.');
      lines = [];
    }
    // All lines but the last run briefly; the last runs in full, so that
    // its steps can be played from the tree before it.
    busy = true;
    let slice = performance.now();
    let last = null;
    let previous = null;
    try {
      for (let i = 0; i < lines.length; ++i) {
        const final = i === lines.length - 1;
        if (final) previous = library.state();
        const result = runLine(lines[i].replace(/\r$/, ''), i + 1, !final);
        errors.push(...result.errors);
        if (final && result.errors.length === 0) last = result.next;
        if (!final && performance.now() - slice > 50) {
          ui.summary.textContent = `Running the address: line ${i + 1} of ${lines.length}`;
          await new Promise((resolve) => setTimeout(resolve, 0));
          slice = performance.now();
        }
      }
    } catch (error) {
      stopped(error);
      return;
    }
    busy = false;
    if (!previous) previous = library.state();
    before = last ? previous.tree : [];
    answer = last || previous;
    ui.errors.textContent = errors.join('\n');
    showOutput(last);
    showTree(answer);
    if (errors.length > 0) writeAddress();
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
  if (typeof createTreeModule !== 'function') {
    ui.errors.textContent = 'The tree library (rbtree.js) did not load: build the page with ' +
      'web/build.sh and open build-web/index.html.';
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
