// The input line and its history, the choice of trees, and the page's
// own keys: each line typed runs as a command, and the arrow keys recall
// the lines that ran.
'use strict';

(function (page) {
  if (!page) return;
  const { ui, state } = page;
  // Runs a line as typed, into the input line or by the choice of trees;
  // returns whether it ran.
  function runTyped(line) {
    if (!state.library || refusedWhileBusy()) return false;
    let next;
    try {
      next = page.runLine(line, 0, false);
    } catch (error) {
      ui.errors.textContent = error.message;
      return false;
    }
    ui.errors.textContent = next.errors.join('\n');
    if (next.errors.length === 0) {
      const moving = state.attempt !== null || page.asking();
      page.takeAnswer(next, page.treesOf(state.current), line);
      page.showOutput(next);
      page.showTree(true, moving);
      page.showLearning();
      page.takeExercise(next);
    }
    page.writeAddress();
    state.recalled = -1;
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
    if (!runTyped(`tree ${event.target.value}`) && state.current) {
      for (const radio of ui.choice.querySelectorAll('input')) radio.checked = radio.value === state.current.shown;
    }
  }

  // --- Keyboard and buttons ---------------------------------------------

  function onInputKey(event) {
    if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') return;
    if (state.commands.length === 0) return;
    event.preventDefault();
    if (event.key === 'ArrowUp') {
      state.recalled = state.recalled < 0 ? state.commands.length - 1 : Math.max(0, state.recalled - 1);
    } else if (state.recalled >= 0) {
      state.recalled = state.recalled + 1 < state.commands.length ? state.recalled + 1 : -1;
    }
    ui.input.value = state.recalled < 0 ? '' : state.commands[state.recalled];
  }

  function onPageKey(event) {
    const typing = ['INPUT', 'TEXTAREA', 'SELECT'].includes(event.target.tagName);
    if (typing || event.altKey || event.ctrlKey || event.metaKey) return;
    // While a question waits, its choices by their numbers.
    const choice = page.asking() && /^[1-9]$/.test(event.key) ? state.quiz.waiting.choices[Number(event.key) - 1] : null;
    if (choice) {
      event.preventDefault();
      page.answerQuiz(choice.word);
      return;
    }
    const actions = {
      ArrowLeft: () => page.showStep(state.stepAt - 1, true),
      ArrowRight: () => page.showStep(state.stepAt + 1, true),
      Home: () => page.showStep(0, false),
      End: () => page.showStep(state.play.steps.length, false),
      '+': () => page.zoomAll(1.25),
      '=': () => page.zoomAll(1.25),
      '-': () => page.zoomAll(1 / 1.25),
      0: page.fit,
    };
    // On a drawing, the arrows and Home and End scroll it.
    const scrolls = ['ArrowLeft', 'ArrowRight', 'Home', 'End'].includes(event.key);
    if (scrolls && event.target.classList.contains('drawing')) return;
    const action = actions[event.key];
    if (action && state.current) {
      event.preventDefault();
      action();
    }
  }

  Object.assign(page, {
    runTyped, refusedWhileBusy, onSubmit, onChoice, onInputKey, onPageKey,
  });
})(window.treePage);
