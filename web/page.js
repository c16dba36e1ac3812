// The page's wiring: the controls, keys and events to what each does,
// then the library loaded and the address run. Each part is its own
// script (see page-core.js); this one loads last.
'use strict';

(function (page) {
  if (!page) return;
  const { byId, ui, views, compareView, state } = page;
  function wire() {
    ui.form.addEventListener('submit', page.onSubmit);
    ui.input.addEventListener('keydown', page.onInputKey);
    ui.choice.addEventListener('change', page.onChoice);
    document.addEventListener('keydown', page.onPageKey);
    ui.stepList.addEventListener('click', (event) => {
      const item = event.target.closest('[data-step]');
      if (item) page.showStep(Number(item.dataset.step), false);
    });
    ui.first.addEventListener('click', () => page.showStep(0, false));
    ui.back.addEventListener('click', () => page.showStep(state.stepAt - 1, true));
    ui.forward.addEventListener('click', () => page.showStep(state.stepAt + 1, true));
    ui.last.addEventListener('click', () => page.showStep(state.play.steps.length, false));
    ui.breakGo.addEventListener('click', () => page.showStep(state.play.breaks[0], false));
    byId('zoom-in').addEventListener('click', () => page.zoomAll(1.25));
    byId('zoom-out').addEventListener('click', () => page.zoomAll(1 / 1.25));
    byId('zoom-fit').addEventListener('click', page.fit);
    ui.findForm.addEventListener('submit', page.onFind);
    ui.predict.addEventListener('change', page.onPredict);
    ui.fourSwitch.addEventListener('change', page.onFourSwitch);
    ui.quizKeyForm.addEventListener('submit', (event) => {
      event.preventDefault();
      const key = ui.quizKey.value.trim();
      if (key === '') {
        ui.errors.textContent = 'Type the key of a node, such as 7, or choose the node on the drawing.';
        return;
      }
      ui.quizKey.value = '';
      page.answerQuiz(key);
    });
    ui.quizStop.addEventListener('click', () => page.answerQuiz('stop'));
    ui.tryForm.addEventListener('submit', page.onTryStart);
    ui.tryBack.addEventListener('click', () => page.makeMove('back'));
    ui.tryDone.addEventListener('click', () => page.makeMove('done'));
    ui.tryKeep.addEventListener('click', () => page.makeMove('done keep'));
    ui.tryGiveUp.addEventListener('click', page.giveUp);
    compareView.drawing.addEventListener('mouseover', (event) => page.onPointer(compareView, event));
    for (const view of Object.values(views)) {
      view.drawing.addEventListener('click', (event) => {
        const node = event.target.closest && event.target.closest('[data-id]');
        if (node) page.onNodeChosen(view, Number(node.dataset.id));
      });
      view.drawing.addEventListener('keydown', (event) => page.onDrawingKey(view, event));
      view.drawing.addEventListener('mouseover', (event) => page.onPointer(view, event));
      let building = 0;
      view.drawing.addEventListener('scroll', () => {
        cancelAnimationFrame(building);
        building = requestAnimationFrame(() => page.keepBuilt(view));
      });
    }
    ui.stop.addEventListener('click', () => { state.stopAsked = true; });
    byId('refused-form').addEventListener('submit', page.openEdited);
    window.addEventListener('hashchange', () => {
      if (state.library && location.hash !== state.addressWritten) page.runAddress();
    });
  }

  wire();
  if (typeof createTreeModule !== 'function') {
    ui.errors.textContent = 'The tree library (rbtree.js, model.js) did not load: build the ' +
      'page with web/build.sh and open build-web/page/index.html.';
    return;
  }
  createTreeModule().then(async (module) => {
    state.library = page.openLibrary(module);
    state.table = state.library.table;
    state.stepping = state.table.commands.filter((command) => command.steps).map((command) => command.name);
    await page.runAddress();
    document.body.setAttribute('data-ready', 'true');
  }, (error) => {
    ui.errors.textContent = `The tree library did not load: ${error}`;
  });
})(window.treePage);
