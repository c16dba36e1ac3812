// Learning by doing: the quiz that predict asks, its question, choices,
// verdicts and scores; the try, its moves at a node chosen on the drawing,
// and its done compared with the algorithm's tree.
'use strict';

(function (page) {
  if (!page) return;
  const { model, ui, views, compareView, NO_STEPS, state } = page;
  // --- Learning by doing: predict and try -------------------------------

  // A question waits for its answer.
  function asking() {
    return state.quiz !== null && !state.quiz.over;
  }

  // A quiz or a try takes the next line, so that the lines the choice of
  // trees, the predict switch and a new try would run are not commands now.
  function learning() {
    return asking() || state.attempt !== null;
  }

  // Whether the nodes of `view` are to be chosen now: the tree a try
  // repairs, or the tree a question asks the key of a node of.
  function picking(view) {
    if (state.attempt) return view.name === state.attempt.name;
    return asking() && state.quiz.waiting.choices.length === 0 && view.name === state.quiz.waiting.tree;
  }

  // After a try's done, the player steps from the trees before the try
  // through the algorithm's steps; after done keep the tree tried is the
  // learner's, where those steps do not lead, so it has none.
  function playedOfDone(next, verdict) {
    if (verdict.keep) {
      return { before: state.attempt.before, steps: [], recorded: next.names, difference: '',
        note: 'You kept your tree: the algorithm\'s steps are in the output above, and its tree ' +
          'is drawn beside yours.' };
    }
    return { before: state.attempt.before, steps: next.steps, recorded: next.names,
      note: next.stepsNote || '', difference: next.difference };
  }

  // What a quiz said to a line; the scores of the quizzes over are kept
  // while the quiz goes on (with both trees the variant's ends first), and
  // `from`, how many steps were shown before the line.
  function takeQuiz(next) {
    const reply = model.quizReplyOf(next.quiz);
    const shown = state.played.steps.filter((step) => next.names.includes(step.which));
    const [scores, from] = asking() ? [state.quiz.scores, model.revealedOf(shown, state.quiz.waiting)] : [[], 0];
    if (next.awaiting === 'answer') {
      state.quiz = { waiting: next.waiting, reply, scores: [...scores, ...reply.scores], from, over: false };
    } else {
      state.quiz = asking() ? { waiting: null, reply, scores: [...scores, ...reply.scores], from, over: true } : null;
    }
  }

  // A try begins, takes a move or ends: with done (`verdict`), when the
  // tree it is compared with is kept, or given up, when it leaves the
  // address with its moves.
  function takeTry(next, before, line, previous, verdict) {
    if (next.awaiting === 'move') {
      if (!state.attempt) {
        state.attempt = { name: next.waiting.tree, waiting: next.waiting, moves: [], before,
          at: state.commands.lastIndexOf(next.line) };
        state.played = NO_STEPS;
        state.comparison = state.chosen = null;
      } else {
        state.attempt.moves = model.followMoves(state.attempt.moves, line || '', next.waiting.moves);
      }
      state.attempt.waiting = next.waiting;
      return;
    }
    if (!state.attempt) return;
    if (verdict) {
      const { name } = state.attempt;
      const steps = model.treesOfSteps(state.attempt.before[name] || null, next.steps, name);
      state.comparison = { name, verdict, yours: !verdict.keep,
        other: verdict.keep ? steps[steps.length - 1] || null : previous.trees[name].tree };
    } else if (state.attempt.at >= 0) {
      state.commands.length = state.attempt.at;
    }
    state.attempt = state.chosen = null;
  }

  // A line of a quiz or a try run briefly (an address run again): what it
  // leaves waiting.
  function takeBrief(next, line) {
    if (state.attempt && next.awaiting === 'move') {
      state.attempt.moves = model.followMoves(state.attempt.moves, line, next.waiting.moves);
      state.attempt.waiting = next.waiting;
    } else if (asking() && next.awaiting === 'answer') {
      state.quiz.waiting = next.waiting;
      state.quiz.scores.push(...model.quizReplyOf(next.quiz).scores);
    }
  }

  // The first difference after a try's done, marked on `tree`: the tree
  // tried as it stands (`other` false) or the tree compared with it.
  function comparedMarks(name, tree, other) {
    if (!state.comparison || state.comparison.name !== name || !state.comparison.verdict.differs) return model.noMarks();
    const { differs } = state.comparison.verdict;
    // Whose tree it is: the learner's is the one compared after done, the
    // one that stands after done keep.
    const mine = other === state.comparison.yours;
    return model.differenceMarks(tree, differs.key, mine ? differs.mine : differs.theirs).marks;
  }

  // What waits is about, marked on the tree it stands on: the nodes a
  // question names, on the tree as the steps shown before it left it (the
  // player at its last step), or where the extra black sits as a try
  // starts, on the learner's tree.
  function waitingMarks(view, shown) {
    let waiting = null;
    if (asking() && state.stepAt === page.revealed()) waiting = state.quiz.waiting;
    else if (state.attempt && shown.standing) waiting = state.attempt.waiting;
    if (!waiting || waiting.tree !== view.name) return model.noMarks();
    return model.waitingMarks(shown.tree, waiting.marks);
  }

  // The node chosen for its moves, on the tree tried.
  function chosenMarks(view) {
    const marks = model.noMarks();
    if (state.attempt && state.chosen && state.attempt.name === view.name) marks.nodes.set(state.chosen.id, ['chosen']);
    return marks;
  }

  // After a try's done, the tree compared with the tree tried, beside it.
  function showCompare() {
    const shown = state.comparison !== null && state.comparison.other !== null;
    compareView.figure.hidden = !shown;
    if (!shown) {
      page.stopGliding(compareView);
      compareView.drawn = compareView.found = compareView.zoom = null;
      compareView.drawing.replaceChildren();
      return;
    }
    const title = model.TREE_TITLES[state.comparison.name];
    compareView.title = state.comparison.yours ? 'your tree' : `the algorithm's tree (${title})`;
    compareView.caption.textContent = state.comparison.yours ? 'Your tree, as you handed it in'
      : `The algorithm's tree: ${title} after the try's command`;
    const tree = state.comparison.other;
    const { found } = compareView;
    const foundMarks = found && found.tree === tree ? model.foundMarks(found.id) : model.noMarks();
    const marks = model.joinMarks(comparedMarks(state.comparison.name, tree, true), foundMarks);
    page.draw(compareView, tree, marks, false, !compareView.drawn);
    compareView.summary.textContent = `Drawn: ${compareView.title}, ${model.summaryOf(model.measure(tree))} ` +
      '(edges from the root down)';
  }

  // The panels of the quiz and the try, and the controls whose lines would
  // not be commands while either goes on. What they say goes to the live
  // region too: a verdict first, then the steps it let through (the last
  // as the player says it), then the next question.
  function showLearning() {
    const busy = learning();
    ui.predict.checked = Boolean(state.current && state.current.predicting);
    ui.predict.disabled = busy;
    for (const radio of ui.choice.querySelectorAll('input')) radio.disabled = busy;
    for (const control of ui.tryForm.elements) control.disabled = busy;
    const quizSaid = showQuiz();
    const trySaid = showTry();
    const told = [...quizSaid.first, ...trySaid, ui.status.textContent, ...quizSaid.after];
    ui.status.textContent = told.filter((text) => text !== '').join(' ');
  }

  // The steps a quiz's answer let through, but for the last, which the
  // player tells: "Step 5: ...".
  function newlyShown() {
    const until = Math.min(state.stepAt, page.revealed()) - 1;
    const texts = [];
    for (let i = state.quiz.from; i < until; ++i) texts.push(`Step ${i + 1}: ${state.play.steps[i].text}.`);
    return texts;
  }

  // The question, its choices and what the quiz said; returns it in words:
  // what goes before the step shown, and after it.
  function showQuiz() {
    ui.quiz.hidden = state.quiz === null;
    if (!state.quiz) return { first: [], after: [] };
    const { reply } = state.quiz;
    ui.quizVerdict.textContent = reply.said === '' ? '' : sentence(reply.said);
    ui.quizVerdict.className = `verdict ${reply.verdict}`;
    const scores = state.quiz.scores.map((score) =>
      `Score${score.tree ? ` on ${score.tree}` : ''}: ${score.text}.`).join(' ');
    ui.quizScore.textContent = scores;
    ui.quizStop.hidden = state.quiz.over;
    const waiting = state.quiz.over ? null : state.quiz.waiting;
    const choices = waiting ? waiting.choices : [];
    ui.quizQuestion.textContent = !waiting ? 'The quiz is over; the trees are drawn as the command ' +
      'left them.' : `${state.current.names.length > 1 ? `On ${model.TREE_TITLES[waiting.tree]}: ` : ''}` +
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
    return page.capitalised(text) + (/[.!?]$/.test(text) ? '' : '.');
  }

  // The try going on, its moves and the node chosen; or what its done
  // said. Returns what it says in words.
  function showTry() {
    ui.tryGoing.hidden = state.attempt === null;
    ui.tryVerdict.hidden = state.comparison === null;
    const spoken = [];
    if (state.attempt) {
      const { operation, moves } = state.attempt.waiting;
      // The shell's first line, with the lines it goes on in, indented four
      // columns further, where it was fitted to 80 columns.
      const told = state.current.output.split(/\n(?! {4})/)[0].replace(/\n {4}/g, ' ');
      if (told !== '') spoken.push(sentence(told));
      ui.trySaid.textContent = `Repairing ${operation} on ${model.TREE_TITLES[state.attempt.name]}: ` +
        'choose a node on its drawing for its moves (click it, or Tab to it, move with the arrow ' +
        'keys and press Enter), then Done to compare your tree with the algorithm\'s.';
      ui.tryMovesSaid.textContent = moves === 0 ? 'No moves yet.'
        : `Your moves so far (${moves}); Take back undoes the last:`;
      ui.tryMoves.replaceChildren(...state.attempt.moves.map((move) => {
        const item = document.createElement('li');
        item.textContent = move;
        return item;
      }));
      ui.tryBack.disabled = moves === 0;
    }
    showChosen(false);
    if (state.comparison) spoken.push(...showVerdict(state.comparison));
    return spoken;
  }

  function showVerdict({ verdict, name, other }) {
    const { differs } = verdict;
    ui.tryVerdictSaid.textContent = sentence(verdict.said);
    ui.tryVerdictSaid.className = `verdict ${verdict.right ? 'right' : 'wrong'}`;
    ui.tryVerdictDiffers.textContent = !differs ? '' : `${differs.key} is marked on both ` +
      'drawings with a triangle, written "differs" below it: where the algorithm put it in its ' +
      'tree, and where you did in yours.';
    ui.tryVerdictMoves.textContent = sentence(verdict.moves.said);
    ui.tryVerdictValid.textContent = verdict.valid === '' ? '' : sentence(verdict.valid);
    const title = model.TREE_TITLES[name];
    ui.tryVerdictNext.textContent = verdict.keep
      ? `Going on from your tree, drawn as ${title} as it stands` +
        (other ? '; beside it, the algorithm\'s tree.' : '; the algorithm\'s tree is not drawn, as ' +
          'the page keeps the tree at each step only up to 200 keys.')
      : `Going on from the algorithm's tree, drawn as ${title} as it stands, its steps in the ` +
        'player; beside it, your tree as you handed it in.';
    return [ui.tryVerdictSaid.textContent, ui.tryVerdictMoves.textContent,
      ui.tryVerdictDiffers.textContent, ui.tryVerdictValid.textContent];
  }

  // The moves a try offers at the node chosen, just above its drawing;
  // with `focus`, focus moves to the first. Returns what it says.
  function showChosen(focus) {
    const tried = state.attempt && views[state.attempt.name];
    for (const view of Object.values(views)) {
      if (view !== tried) view.moves.hidden = true;
    }
    const tree = tried && tried.drawn && tried.drawn.tree;
    const node = state.chosen && tree && tree.find((one) => one.id === state.chosen.id);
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
    if (!asking() || !page.runTyped(word)) return;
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
    if (state.attempt) {
      state.chosen = { id };
      page.showView(view, state.play.steps[state.stepAt - 1] || null, false, false);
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
      page.render(view, drawn.tree, drawn.place, drawn.marks, null);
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
    if (!state.attempt || !page.runTyped(line)) return;
    const view = state.attempt ? views[state.attempt.name] : null;
    if (!state.attempt) {
      (state.comparison ? ui.tryVerdictSaid : ui.tryKey).focus();
    } else if (view.drawn && state.chosen && view.drawn.screen.has(state.chosen.id)) {
      focusNode(view, state.chosen.id);
    } else {
      ui.trySaid.focus();
    }
  }

  // Gives the try up, as Ctrl-C at the shell's prompt does: the tree is as
  // it was before it, and the address no longer holds it.
  function giveUp() {
    if (!state.attempt || !state.library || page.refusedWhileBusy()) return;
    let next;
    try {
      next = page.guarded(() => state.library.abandon());
    } catch (error) {
      ui.errors.textContent = error.message;
      return;
    }
    ui.errors.textContent = '';
    page.takeAnswer(next, page.treesOf(state.current), null);
    page.showOutput(next);
    page.showTree(true);
    showLearning();
    page.takeExercise(next);
    page.writeAddress();
    ui.tryKey.focus();
  }

  function onPredict() {
    if (!page.runTyped(`predict ${ui.predict.checked ? 'on' : 'off'}`)) {
      ui.predict.checked = Boolean(state.current && state.current.predicting);
    }
  }

  function onTryStart(event) {
    event.preventDefault();
    const key = ui.tryKey.value.trim();
    if (key === '') {
      ui.errors.textContent = 'Try needs a key: the one to insert or remove, such as 4.';
      return;
    }
    if (page.runTyped(`try ${ui.tryVerb.value} ${key}`) && state.attempt) ui.trySaid.focus();
  }

  Object.assign(page, {
    asking, picking, playedOfDone, takeQuiz, takeTry, takeBrief, comparedMarks, chosenMarks, waitingMarks,
    showCompare, showLearning, answerQuiz, onNodeChosen, onDrawingKey, makeMove, giveUp, onPredict,
    onTryStart,
  });
})(window.treePage);
