// Exercises: the panel that starts one (the shell's `exercise` line, so the
// same generator makes the same instance for the same seed), tells the
// instance and its grade, offers Next and Answer, and shows the record of
// progress, which the browser's local storage keeps between visits and
// which can be saved to a file and loaded back. The instance's line goes
// into the address like any other, so a link brings it back.
'use strict';

(function (page) {
  if (!page) return;
  const { byId, state } = page;
  // Where the browser keeps the record, and where a record it cannot read
  // is set aside.
  const STORED = 'red-black-shell.record';
  const SET_ASIDE = 'red-black-shell.record.unread';
  const FILE_NAME = 'red-black-shell-record.txt';

  const ui = {
    form: byId('exercise-form'),
    mode: byId('exercise-mode'),
    operation: byId('exercise-operation'),
    exerciseCase: byId('exercise-case'),
    seed: byId('exercise-seed'),
    said: byId('exercise-said'),
    replay: byId('exercise-replay'),
    link: byId('exercise-link'),
    grade: byId('exercise-grade'),
    next: byId('exercise-next'),
    answer: byId('exercise-answer'),
    table: byId('exercise-progress'),
    save: byId('progress-save'),
    load: byId('progress-load'),
    reset: byId('progress-reset'),
    progressSaid: byId('progress-said'),
  };
  let instance = null; // the last instance started

  // --- The choice of a case ------------------------------------------------

  function treeChosen() {
    return state.current ? state.current.shown : 'variant';
  }

  // The cases of the tree shown and the operation chosen that the mode
  // can be set on, after the one the record says is most needed.
  function fillCases() {
    const tree = treeChosen();
    const chosen = ui.exerciseCase.value;
    const cases = state.library ? state.library.exercises.cases.filter((one) =>
      one.tree === tree && one.operation === ui.operation.value &&
      (ui.mode.value === 'predict' || !one.quizOnly)) : [];
    ui.exerciseCase.replaceChildren();
    const needed = document.createElement('option');
    needed.value = '';
    needed.textContent = 'the one you most need';
    ui.exerciseCase.append(needed);
    for (const one of cases) {
      const option = document.createElement('option');
      option.value = one.case;
      option.textContent = `${one.case}: ${one.what}`;
      ui.exerciseCase.append(option);
    }
    ui.exerciseCase.value = cases.some((one) => one.case === chosen) ? chosen : '';
    ui.exerciseCase.disabled = tree === 'both';
  }

  function onStart(event) {
    event.preventDefault();
    const seed = ui.seed.value.trim();
    const words = ['exercise', ui.mode.value, ui.operation.value];
    if (ui.exerciseCase.value !== '') words.push(ui.exerciseCase.value);
    if (seed !== '') words.push('seed', seed);
    page.runTyped(words.join(' '));
  }

  // --- What a line did -----------------------------------------------------

  // After each line run as typed, or a quiz or try broken off.
  function takeExercise(answer) {
    fillCases();
    const said = answer && answer.exercise;
    if (!said) return;
    if (said.started) showInstance(said.started);
    if (said.grade) showGrade(said);
    if (said.recorded) {
      keep();
      showProgress();
    }
    ui.next.disabled = instance === null;
    ui.answer.disabled = instance === null;
  }

  function showInstance(started) {
    instance = started;
    const work = started.mode === 'predict' ? 'Predict each step of' : 'Repair';
    const tree = started.tree === 'variant' ? 'the variant' : 'the textbook tree';
    ui.said.textContent = `${work} ${started.operation} ${started.key} on ${tree}: case ` +
      `${started.case}, ${started.what}. Seed ${started.seed}.`;
    ui.replay.textContent = started.replay;
    ui.link.href = page.model.addressOf([`tree ${started.tree}`, started.line]);
    ui.link.hidden = false;
    ui.seed.value = '';
    ui.grade.textContent = '';
  }

  function showGrade(said) {
    const run = said.tally.mastered ? `${said.tally.run} in a row: mastered`
      : `${said.tally.run} in a row (${state.library.exercises.mastery} master it)`;
    const words = {
      right: `Right at the first try: ${said.case}, ${run}.`,
      missed: `Missed: ${said.case}, ${run}. Next gives a new instance of it.`,
      forfeited: `The answer was shown: ${said.case} counts an attempt, not right. Next ` +
        'gives a new instance of it.',
    };
    ui.grade.textContent = words[said.grade];
    ui.grade.dataset.grade = said.grade;
  }

  // --- The record ----------------------------------------------------------

  function keep() {
    try {
      localStorage.setItem(STORED, state.library.progress().text);
    } catch (error) {
      ui.progressSaid.textContent = `The browser did not keep the record: ${error.message}`;
    }
  }

  // The record the browser keeps, in place of the session's: a record it
  // cannot read is set aside under a name of its own, and the page starts
  // an empty one.
  function restore() {
    let text = null;
    try {
      text = localStorage.getItem(STORED);
    } catch (error) {
      ui.progressSaid.textContent = `The browser's storage cannot be read: ${error.message}`;
    }
    if (text === null) {
      state.library.resetProgress();
      showProgress();
      return;
    }
    const read = state.library.loadProgress(text);
    if (read.problem !== '') {
      state.library.resetProgress();
      localStorage.setItem(SET_ASIDE, text);
      localStorage.removeItem(STORED);
      ui.progressSaid.textContent = `The record kept in this browser (${STORED}) could not be ` +
        `read: ${read.why}. It is set aside as ${SET_ASIDE}, and the page starts an empty record.`;
    }
    showProgress();
  }

  function showProgress() {
    const rows = state.library.progress().cases;
    const body = document.createElement('tbody');
    for (const row of rows) {
      const line = document.createElement('tr');
      line.dataset.case = `${row.tree} ${row.operation} ${row.case}`;
      for (const cell of [row.tree, row.operation, row.case, row.tally.attempts, row.tally.right,
        row.tally.run, row.tally.mastered ? 'mastered' : '']) {
        const item = document.createElement('td');
        item.textContent = String(cell);
        line.append(item);
      }
      body.append(line);
    }
    ui.table.tBodies[0].replaceWith(body);
  }

  function save() {
    const blob = new Blob([state.library.progress().text], { type: 'text/plain' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = FILE_NAME;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
    ui.progressSaid.textContent = `The record is saved as ${FILE_NAME}.`;
  }

  async function load() {
    const file = ui.load.files[0];
    if (!file) return;
    const text = await file.text();
    ui.load.value = '';
    const read = state.library.loadProgress(text);
    if (read.problem !== '') {
      ui.progressSaid.textContent = `${file.name} is no record this page can read: ${read.why}. ` +
        'The record is as it was.';
      return;
    }
    keep();
    showProgress();
    ui.progressSaid.textContent = `The record is loaded from ${file.name}.`;
  }

  function reset() {
    if (!window.confirm('Empty the record of your exercises?')) return;
    state.library.resetProgress();
    keep();
    showProgress();
    ui.progressSaid.textContent = 'The record is empty.';
  }

  // After the address ran: the record is the one the browser keeps (what
  // its lines answered counts for nothing), and the last instance it
  // started is told.
  function exerciseAfterAddress(answers) {
    restore();
    instance = null;
    ui.said.textContent = ui.replay.textContent = ui.grade.textContent = '';
    ui.link.hidden = true;
    for (const answer of answers) {
      if (answer.exercise && answer.exercise.started) showInstance(answer.exercise.started);
      if (answer.exercise && answer.exercise.grade) showGrade(answer.exercise);
    }
    ui.next.disabled = ui.answer.disabled = instance === null;
    fillCases();
  }

  function wire() {
    ui.form.addEventListener('submit', onStart);
    ui.mode.addEventListener('change', fillCases);
    ui.operation.addEventListener('change', fillCases);
    ui.next.addEventListener('click', () => page.runTyped('next'));
    ui.answer.addEventListener('click', () => page.runTyped('answer'));
    ui.save.addEventListener('click', save);
    ui.load.addEventListener('change', load);
    ui.reset.addEventListener('click', reset);
  }

  wire();
  Object.assign(page, { takeExercise, exerciseAfterAddress });
})(window.treePage);
