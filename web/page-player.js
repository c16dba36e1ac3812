// The step player over the last line that changed the trees, and an
// answer of the library taken in and shown: the output, the trees at the
// step shown, their pictures, where the two trees differ.
'use strict';

(function (page) {
  if (!page) return;
  const { model, ui, views, state } = page;
  // What a command printed is shown up to this many characters (print may
  // draw a picture of tens of megabytes).
  const MAX_OUTPUT_CHARS = 1 << 22;
  // The step list shows this many steps; the buttons reach them all.
  const STEP_LIST_LIMIT = 5000;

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
        broke.textContent = ` \u2014 a red-black rule breaks here: ${model.witnessesOf(list[i]).join('; ')}`;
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
    const at = state.play.breaks[0] <= revealed() ? state.play.breaks[0] : undefined;
    ui.breakSaid.hidden = at === undefined;
    if (at === undefined) return;
    const step = state.play.steps[at - 1];
    const where = state.current.names.length > 1 ? `, on ${model.TREE_TITLES[step.which]}` : '';
    ui.breakText.textContent = `A red-black rule first breaks at step ${at}${ofSteps()}` +
      `${where}: ${model.witnessesOf(step).join('; ')}.`;
    ui.breakGo.textContent = `Go to step ${at}`;
  }

  // How many of the steps the player may show: all, but while a question
  // waits, the ones the quiz has let through.
  function revealed() {
    return page.asking() ? model.revealedOf(state.play.steps, state.quiz.waiting) : state.play.steps.length;
  }

  // " of 11" after a step's number; nothing while a question waits, as the
  // count of steps would tell of those to come.
  function ofSteps() {
    return page.asking() ? '' : ` of ${state.play.steps.length}`;
  }

  // Shows the trees at step `at` of the last line that changed them. A
  // tree past its last step is as it stands, which carries check's
  // findings and the key found, if any.
  function showStep(at, animate, toRoot) {
    const list = state.play.steps;
    const limit = revealed();
    state.stepAt = Math.max(0, Math.min(at, limit));
    ui.first.disabled = ui.back.disabled = state.stepAt === 0;
    ui.forward.disabled = ui.last.disabled = state.stepAt >= limit;
    markListed(state.stepAt);
    const step = state.stepAt > 0 ? list[state.stepAt - 1] : null;
    const told = [];
    for (const view of page.shownViews()) told.push(...showView(view, step, animate, toRoot));
    ui.stepCount.textContent = list.length === 0 ? 'No steps'
      : page.asking() ? `Step ${state.stepAt} of the ${limit} shown so far` : `Step ${state.stepAt} of ${list.length}`;
    ui.stepText.textContent = stepText(list, step);
    ui.stepBroken.textContent = step && step.broken.length > 0
      ? `A red-black rule breaks here: ${model.witnessesOf(step).join('; ')}.` : '';
    ui.status.textContent = [ui.stepCount.textContent + ': ' + ui.stepText.textContent,
      ui.stepBroken.textContent, ...told].filter((text) => text !== '').join(' ');
  }

  function stepText(list, step) {
    if (state.attempt) return 'The moves of the try are yours; the algorithm\'s steps are shown after Done.';
    if (list.length === 0) return 'Insert, remove and random show their steps here.';
    if (!step) return 'Before the line.';
    return step.depth === 0 ? step.text : `${model.headingOf(list, state.stepAt - 1)}: ${step.text}`;
  }

  // Draws one tree as it was after `step` (null: before the line), with
  // the marks of the step if it is this tree's; returns what its summary
  // and check say, for the live region.
  function showView(view, step, animate, toRoot) {
    const shown = viewAt(view, step);
    const marks = model.joinMarks(shown.marks,
      shown.standing && view.checked ? view.checked.marks : model.noMarks(),
      view.found && view.found.tree === shown.tree ? model.foundMarks(view.found.id) : model.noMarks(),
      shown.standing ? page.comparedMarks(view.name, shown.tree, false) : model.noMarks(),
      page.chosenMarks(view), page.waitingMarks(view, shown));
    page.draw(view, shown.tree, marks, animate, toRoot);
    const four = page.showFour(view, shown, step);
    const size = shown.standing ? state.current.trees[view.name] : model.measure(shown.tree);
    view.summary.textContent = `Drawn: ${view.title} ${shown.when}, ${model.summaryOf(size)} ` +
      '(edges from the root down)';
    const checkSaid = shown.standing && view.checked ? view.checked.said : '';
    view.checkSaid.textContent = checkSaid === '' ? '' : `Check: ${checkSaid}`;
    const whose = page.shownViews().length > 1 ? ` of ${view.title}` : '';
    return [view.summary.textContent + '.', checkSaid === '' ? '' : `Check${whose}: ${checkSaid}`, four];
  }

  // The tree of `view` after `step`: the tree as it stands from its own
  // last step on, or when its steps were not recorded or not kept.
  function viewAt(view, step) {
    if (page.asking()) return askedViewAt(view, step);
    const { name } = view;
    const total = state.play.steps.length;
    const final = state.current.trees[name].tree;
    const own = step && step.which === name && step.tree;
    if (total > 0 && !state.played.recorded.includes(name)) {
      return { tree: final, standing: true, marks: model.noMarks(),
        when: 'as it stands (its steps were not recorded: it was not shown when the line ran)' };
    }
    if (state.stepAt >= state.play.stands[name]) {
      return { tree: final, standing: true, marks: own ? ownMarks(step, final) : model.noMarks(), when: 'as it stands' };
    }
    const tree = state.stepAt === 0 ? state.played.before[name] : state.play.trees[name][state.stepAt - 1];
    if (!tree) {
      return { tree: final, standing: true, marks: model.noMarks(),
        when: 'after the line (its tree at this step was not kept)' };
    }
    const when = state.stepAt === 0 ? 'before the line' : `at step ${state.stepAt} of ${total}`;
    return { tree, standing: false, marks: own ? ownMarks(step, tree) : model.noMarks(), when };
  }

  // While a question waits: the tree as the steps shown so far left it;
  // as the command left it only once its own last step is shown. Where the
  // tree at a step was not kept, the tree before the line.
  function askedViewAt(view, step) {
    const { name } = view;
    const own = step && step.which === name && step.tree;
    if (state.play.stands[name] > 0 && state.stepAt >= state.play.stands[name]) {
      const final = state.current.trees[name].tree;
      return { tree: final, standing: true, marks: own ? ownMarks(step, final) : model.noMarks(),
        when: 'as it stands' };
    }
    const tree = state.stepAt === 0 ? state.played.before[name] : state.play.trees[name] && state.play.trees[name][state.stepAt - 1];
    if (tree) {
      const when = state.stepAt === 0 ? 'before the line' : `at step ${state.stepAt}`;
      return { tree, standing: false, marks: own ? ownMarks(step, tree) : model.noMarks(), when };
    }
    const before = state.played.before[name];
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
      // The list scrolls to it, the page not: the drawing stays in view.
      const [list, step] = [ui.stepList.getBoundingClientRect(), item.getBoundingClientRect()];
      if (step.top < list.top) ui.stepList.scrollTop -= list.top - step.top;
      if (step.bottom > list.bottom) ui.stepList.scrollTop += step.bottom - list.bottom;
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
    const previous = state.current;
    const verdict = state.attempt && next.awaiting === 'command' && next.changed
      ? model.tryVerdictOf(next.attempt) : null;
    if (next.changed) {
      state.played = verdict ? page.playedOfDone(next, verdict) : {
        before, steps: next.steps, recorded: next.names, note: next.stepsNote || '',
        difference: next.difference,
      };
      for (const view of Object.values(views)) {
        view.checked = view.found = view.zoom = null;
      }
      state.comparison = null;
    }
    for (const view of Object.values(views)) {
      const one = next.trees[view.name];
      if (!one) {
        view.zoom = view.found = view.checked = null;
      } else if (one.check) {
        view.checked = model.checkMarks(one.check, one.tree);
      }
    }
    state.current = next;
    page.takeQuiz(next);
    page.takeTry(next, before, line, previous, verdict);
  }

  function showOutput(answer) {
    const help = Boolean(answer) && answer.verb === 'help';
    let text = !answer ? '' : help ? model.helpText(state.table, state.library.exercises) : answer.output;
    if (text.length > MAX_OUTPUT_CHARS) {
      text = text.slice(0, MAX_OUTPUT_CHARS) +
        `\n[the page shows the first ${MAX_OUTPUT_CHARS} of ${text.length} characters]\n`;
    }
    if (answer && answer.quit) text += 'quit: the page has nothing to leave; the tree stays.\n';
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
    if (state.current.names.length < 2 || page.asking()) return '';
    if (state.played.difference) return state.played.difference;
    return state.current.apart === null
      ? 'As they stand, the two trees are alike: every node in the same place with the same colour.'
      : `As they stand, the trees first differ here: ${state.current.apart}.`;
  }

  // The trees as they stand, on the player's last step with the root in
  // view, and their pictures. The pictures come last: set before, a long
  // one would be laid out whole while the drawing is measured. `fresh`:
  // the answer is new, so where the trees differ is said in the live
  // region too.
  function showTree(fresh, animate) {
    const names = state.current.names;
    for (const view of Object.values(views)) {
      const shown = names.includes(view.name);
      view.figure.hidden = view.pictureFigure.hidden = !shown;
      if (!shown) {
        page.stopGliding(view);
        view.drawn = null;
        view.drawing.replaceChildren();
      }
    }
    ui.views.classList.toggle('both', names.length > 1 || state.comparison !== null);
    ui.pictures.classList.toggle('both', names.length > 1);
    for (const radio of ui.choice.querySelectorAll('input')) radio.checked = radio.value === state.current.shown;
    page.showFourSwitch();
    state.play = model.playOf(state.played, names);
    ui.stepNote.textContent = state.played.note;
    fillStepList(state.play.steps.slice(0, revealed()));
    showFirstBreak();
    showStep(state.play.steps.length, Boolean(animate), !animate);
    page.showCompare();
    const difference = differenceText();
    ui.difference.textContent = difference;
    if (fresh && difference !== '') ui.status.textContent += ' ' + difference;
    for (const view of page.shownViews()) showPicture(view, state.current.trees[view.name]);
  }

  function showPicture(view, tree) {
    if (page.asking()) {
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

  Object.assign(page, {
    showStep, showView, revealed, treesOf, takeAnswer, showOutput, showTree,
  });
})(window.treePage);
