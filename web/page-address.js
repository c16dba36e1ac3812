// The address: its lines run in slices from empty trees, with progress
// and Stop, the last change and the last quiz or try run again in full,
// and the address written back as it ran, or shown to be mended.
'use strict';

(function (page) {
  if (!page) return;
  const { model, ui, views, NO_STEPS, state } = page;
  // An address runs in slices of about this many milliseconds, so that the
  // page stays responsive and its Stop button works.
  const SLICE_MS = 50;
  // Between slices the page waits this long: Chromium hands the page a
  // click only once it has been idle for about a frame. Measured on a
  // 400-line address of lines a tenth of a second each: with no wait, Stop
  // took effect about 3 s (30 lines) after the click; with 10 ms, 8 lines
  // after; with 30 ms, 2 lines after.
  const IDLE_MS = 30;
  // A line of many keys (insert, remove, random) runs in slices of about
  // KEY_SLICE_MS: longer than SLICE_MS, as each slice of a line waits
  // IDLE_MS after it (at 50 ms a heavy line ran 1.6 times as long as at
  // once; at 120 ms, 1.25 times). The keys a slice runs follow how long the
  // last one took, from this many, within these bounds.
  const KEY_SLICE_MS = 120;
  // (A key may cost a hundred nanoseconds, or milliseconds where an
  // absent key's passes run down a path of 50,000 nodes.)
  const FIRST_SLICE_KEYS = 64;
  const SLICE_KEYS = [1, 1 << 20];

  // --- The address ---------------------------------------------------------

  function writeAddress() {
    const hash = model.addressOf(state.commands);
    state.addressWritten = hash;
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

  // `done` lines of `lines`; with `keys`, the line after them under way,
  // {done, total} of its keys.
  function progress(done, lines, keys = null) {
    ui.progressBar.value = keys ? done + keys.done / keys.total : done;
    ui.progressText.textContent = keys
      ? `Running the address: line ${done + 1} of ${lines}, ${keys.done} of its ${keys.total} keys`
      : `Running the address: line ${done} of ${lines}`;
  }

  // The keys of the next slice, from how long the last took: about
  // KEY_SLICE_MS, growing at most twofold at a time.
  function nextSliceKeys(keys, ms) {
    const scaled = Math.floor(keys * Math.min(2, KEY_SLICE_MS / Math.max(ms, 1)));
    return Math.min(SLICE_KEYS[1], Math.max(SLICE_KEYS[0], scaled));
  }

  // Line `i`, whose first slice said it goes on, run to its last slice:
  // between slices the page says how far it is and takes clicks. Returns
  // its last answer; or, stopped by Stop, {stopped} with what the shell
  // said (the trees are as they were before it); or null once a newer
  // address has taken over.
  async function sliceThrough(first, i, lines, run, slicing) {
    let next = first;
    while (next.goingOn) {
      progress(i, lines.length, { done: next.keysDone, total: next.keysTotal });
      await new Promise((resolve) => setTimeout(resolve, IDLE_MS));
      if (run !== state.addressRuns) return null;
      if (state.stopAsked) return { stopped: page.guarded(() => state.library.abandon()) };
      const start = performance.now();
      next = page.guarded(() => state.library.goOn(slicing.keys));
      slicing.keys = nextSliceKeys(slicing.keys, performance.now() - start);
    }
    page.keepLine(next);
    return next;
  }

  // Runs the commands after '#', one a line, from empty trees. A newer
  // address, set while this one runs, takes over from it.
  async function runAddress() {
    const run = ++state.addressRuns;
    const hash = location.hash;
    state.addressWritten = hash;
    const { lines, error } = model.readAddress(hash);
    state.library.reset();
    state.commands = [];
    state.lastVerb = '';
    state.current = null;
    state.played = NO_STEPS;
    state.quiz = state.attempt = state.comparison = state.chosen = null;
    for (const view of Object.values(views)) {
      view.checked = view.found = view.zoom = null;
    }
    state.stopAsked = false;
    setBusy(lines.length);
    let ran;
    try {
      ran = error ? null : await runAddressLines(lines, run);
      if (run !== state.addressRuns) return;
      const last = error ? null : settle(lines, ran);
      if (!state.current) state.current = state.library.state();
      ui.errors.textContent = (error ? [error] : ran.said).join('\n');
      page.showOutput(last);
      page.showTree(true);
      page.showLearning();
      page.exerciseAfterAddress(ran ? ran.answers : []);
      // A refused address stays in the address bar; else the address is
      // what ran, with the seeds that random used.
      if (!error) writeAddress();
      showRefused(error || ran.said.length > 0 ? hash : null);
    } catch (failure) {
      ui.errors.textContent = failure.message;
    }
    if (run === state.addressRuns) setBusy(null);
  }

  // Runs the lines briefly, in slices, till the end, a quit or Stop.
  // Returns what was said (errors, and why lines did not run), the last
  // line that ran and its brief answer, and the last that changed the trees.
  async function runAddressLines(lines, run) {
    const ran = { said: [], last: -1, lastAnswer: null, change: null, answers: [] };
    const slicing = { keys: FIRST_SLICE_KEYS };
    let slice = performance.now();
    for (let i = 0; i < lines.length; ++i) {
      if (state.stopAsked) {
        ran.said.push(`Stopped before line ${i + 1} of ${lines.length}: lines ${i + 1} to ` +
          `${lines.length} did not run.`);
        break;
      }
      // Each line's keys may cost another time: it starts small again.
      slicing.keys = FIRST_SLICE_KEYS;
      let answer = page.runLine(lines[i], i + 1, true, slicing.keys);
      if (answer.goingOn) {
        answer = await sliceThrough(answer, i, lines, run, slicing);
        if (answer === null) return ran;
        if (answer.stopped) {
          // The shell's line, fitted to 80 columns, as one.
          const said = answer.stopped.output.trim().replace(/\s*\n\s*/g, ' ');
          ran.said.push(`Stopped during line ${i + 1} of ${lines.length} (${said}): ` +
            `lines ${i + 1} to ${lines.length} did not run.`);
          break;
        }
        slice = performance.now();
      }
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
        await new Promise((resolve) => setTimeout(resolve, IDLE_MS));
        if (run !== state.addressRuns) return ran;
        slice = performance.now();
      }
    }
    return ran;
  }

  // After the lines ran: the steps of the last line that changed the
  // trees, which is taken back and run again in full to record them (on
  // the trees shown at the end) unless it has more than the page records,
  // and the last line's output, which runs again if it changed nothing. A quiz or a try the lines took last runs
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
    const stepping = ran.change && state.stepping.includes(ran.change.verb);
    if (stepping && !ran.answers[ran.change.at].recordable) {
      state.played = { ...NO_STEPS, note: `The steps of line ${ran.change.at + 1} were not recorded: ` +
        'it takes more steps than the page records.' };
    } else if (stepping && page.guarded(() => state.library.run('undo', 0, true)).changed) {
      before = page.treesOf(state.library.state());
      changing = page.guarded(() => state.library.run(ran.change.line, ran.change.at + 1, false));
      page.takeAnswer(changing, before, ran.change.line);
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
    const next = page.guarded(() => state.library.run(lines[ran.last], ran.last + 1, false));
    page.takeAnswer(next, state.current ? page.treesOf(state.current) : before, lines[ran.last]);
    return next;
  }

  // The quiz or the try the lines took last, from its first line to its
  // last (`run`), taken back and run again as typed lines would have run:
  // from the trees before it, under the settings it ran under (the lines
  // after it may have chosen other trees), its first line in full (a
  // quiz's steps are recorded so), the lines between briefly, its last line
  // in full after the trees as they then stand (a try's done is compared
  // with the learner's tree); then the lines after it but the last, which
  // change no tree, briefly again. One still going is broken off first.
  // Returns the last answer.
  function replayLearning(lines, ran, run) {
    if (run.going) page.guarded(() => state.library.abandon());
    if (ran.answers.slice(run.start, run.end + 1).some((answer) => answer.changed)) {
      page.guarded(() => state.library.run('undo', 0, true));
    }
    for (const line of settingsAt(ran.answers, run.start)) {
      page.guarded(() => state.library.run(line, 0, true));
    }
    state.current = state.library.state();
    let answer = page.guarded(() => state.library.run(lines[run.start], run.start + 1, false));
    page.takeAnswer(answer, page.treesOf(state.current), lines[run.start]);
    for (let i = run.start + 1; i <= run.end; ++i) {
      if (i < run.end) {
        page.takeBrief(page.guarded(() => state.library.run(lines[i], i + 1, true)), lines[i]);
        continue;
      }
      state.current = state.library.state();
      answer = page.guarded(() => state.library.run(lines[i], i + 1, false));
      page.takeAnswer(answer, page.treesOf(state.current), lines[i]);
    }
    for (let i = run.end + 1; i < ran.last; ++i) {
      const after = ran.answers[i];
      if (after.errors.length === 0) page.guarded(() => state.library.run(lines[i], i + 1, true));
    }
    return answer;
  }

  // The lines of the settings in force before line `at`, as the answers of
  // the lines before it say: the trees chosen, the view, predict and steps, each its
  // last line, or its setting at the start.
  function settingsAt(answers, at) {
    const settings = {
      tree: 'tree variant', view: 'view rb', predict: 'predict off', steps: 'steps off',
    };
    for (const answer of answers.slice(0, at)) {
      if (answer.errors.length === 0 && answer.verb in settings) settings[answer.verb] = answer.line;
    }
    return Object.values(settings);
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

  Object.assign(page, {
    writeAddress, runAddress, openEdited,
  });
})(window.treePage);
