// The page's shared state, and its way into the WebAssembly library. The
// page is plain scripts that share one object, window.treePage: this
// one makes it (the page's elements, each tree's view, what the page holds
// now, in `state`), and each script after it adds its functions:
//   page-drawing.js   the drawings: nodes, marks, legend, zoom, Fit, Find, gliding
//   page-player.js    the step player, and an answer taken in and shown
//   page-input.js     the input line, its history, the choice of trees, the page's keys
//   page-learning.js  predict and try: the quiz's and the try's panels
//   page-234.js       the 2-3-4 tree beside each drawing, and its switch
//   page-address.js   the address: run in slices, written back, mended
//   page-export.js    the Export buttons, the empty leaves, the Worksheet form
//   page-exercise.js  exercises: the panel, the instance, its grade, and the
//                     record kept in the browser's storage
//   page.js           the wiring, and the start
// What needs no document (layout, the view, the tree at each step, marks,
// the address, help) is in model.js.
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
    tryVerdictMoves: byId('try-verdict-moves'),
    tryVerdictValid: byId('try-verdict-valid'),
    tryVerdictNext: byId('try-verdict-next'),
  };

  // The last line that changed the trees: the trees before it by name, its
  // steps, the trees shown when it ran, what the player leaves out, and
  // where the trees first differ after it.
  const NO_STEPS = { before: {}, steps: [], recorded: [], note: '', difference: '' };

  // What the page holds now.
  const state = {
    library: null,
    commands: [], // the lines that ran, as the address keeps them
    lastVerb: '', // the verb of the last of them
    recalled: -1, // where the arrow keys are in `commands`
    current: null, // the library's last full answer: the trees as they stand
    played: NO_STEPS,
    play: model.playOf(NO_STEPS, []), // what the player steps through, of the trees shown
    stepAt: 0, // 0: before the line; k: after its k-th step
    addressWritten: null,
    addressRuns: 0, // a run of the address stops once a newer one has begun
    stopAsked: false,
    // Learning by doing. The quiz: while a question waits, {waiting, reply},
    // the question and what the quiz said to the last line; once over, until
    // the next line, {over: true, reply}. The try going on: {waiting, name,
    // moves, before, at}, the moves made and not taken back, the trees
    // before it, and where in `commands` it began. After its done, until the
    // next change, the comparison: {name, verdict, other, otherTitle}.
    quiz: null,
    attempt: null,
    comparison: null,
    chosen: null, // the node chosen on a drawing for its moves: {view, id}
  };
  const page = { model, byId, views, compareView, ui, NO_STEPS, state };
  window.treePage = page;

  // --- The library -------------------------------------------------------

  function openLibrary(module) {
    const run = module.cwrap('rb_run', 'number', ['number', 'number', 'number', 'number']);
    const state = module.cwrap('rb_state', 'number', []);
    const abandon = module.cwrap('rb_abandon', 'number', []);
    const reset = module.cwrap('rb_reset', null, []);
    const commands = module.cwrap('rb_commands', 'number', []);
    const exported = module.cwrap('rb_export', 'number', ['string']);
    const worksheet = module.cwrap('rb_worksheet', 'number',
      ['string', 'number', 'string', 'string', 'number']);
    const cases = module.cwrap('rb_exercise_cases', 'number', []);
    const progress = module.cwrap('rb_progress', 'number', []);
    const loadProgress = module.cwrap('rb_load_progress', 'number', ['number', 'number']);
    const resetProgress = module.cwrap('rb_reset_progress', null, []);
    const decode = (pointer) => JSON.parse(module.UTF8ToString(pointer));
    const encoder = new TextEncoder();
    // The commands the page offers and the shell's limits, from its table.
    const table = decode(commands());
    // The session refuses longer lines; the page hands it no more than one
    // byte past the limit, so that a huge paste costs no huge copy.
    const lineBytes = table.limits.lineBytes;
    // Every case an exercise can be set on.
    const exercises = decode(cases());
    return {
      table,
      exercises,
      // The record of exercises: its text, and each case's tally.
      progress() {
        return decode(progress());
      },
      // A record kept before, in place of the session's; {problem, why}.
      loadProgress(text) {
        const bytes = encoder.encode(text);
        const pointer = module._malloc(Math.max(1, bytes.length));
        if (pointer === 0) throw new Error('no memory left for the record');
        try {
          module.HEAPU8.set(bytes, pointer);
          return decode(loadProgress(pointer, bytes.length));
        } finally {
          module._free(pointer);
        }
      },
      resetProgress,
      // A brief answer has the line, its errors, verb, change and quit alone.
      run(line, number, brief) {
        // The line goes through the heap, not the stack, as it may be long.
        const bytes = encoder.encode(line.slice(0, lineBytes + 1));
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
      // The file the shell's export writes for `words` ("svg nil steps"):
      // {text} or {error}.
      exportFile(words) {
        return decode(exported(words));
      },
      // The sheet and key `red-black-shell --worksheet` writes:
      // {sheet, answers, names} or {error}.
      worksheet({ seed, count, tree, kinds, latex }) {
        return decode(worksheet(seed, count, tree, kinds, latex ? 1 : 0));
      },
      reset,
    };
  }

  // Runs one line; the shell names `number`, when given, in its errors. A
  // line that ran is kept for the address, but for quit, which would stop
  // the address there, and blank lines; a `tree` line right after another
  // takes its place, as it undoes what that one chose.
  function runLine(line, number, brief) {
    const next = guarded(() => state.library.run(line, number, brief));
    if (next.errors.length === 0 && !next.quit && next.line.trim() !== '') {
      if (next.verb === 'tree' && state.lastVerb === 'tree') state.commands.pop();
      state.commands.push(next.line);
      state.lastVerb = next.verb;
    }
    return next;
  }

  function shownViews() {
    return state.current ? state.current.names.map((name) => views[name]) : [];
  }

  function guarded(call) {
    try {
      return call();
    } catch (error) {
      state.library = null;
      throw new Error('The tree library stopped (out of memory?); reload the page. ' + error);
    }
  }

  Object.assign(page, {
    openLibrary, runLine, shownViews, guarded,
  });
})();
