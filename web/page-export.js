// Export and worksheets on the page: the Export buttons save the trees
// drawn (or with "every step", each step of the last change) in the
// formats the shell's export writes, and PNG; the empty-leaves switch
// draws the empty leaves in the drawings and in what is saved (export's
// nil); the Worksheet form saves the sheet and key red-black-shell
// --worksheet writes for the same seed. Every file's text comes from the
// library, the shell's own code: this only names the file and saves it,
// through a Blob link.
'use strict';

(function (page) {
  if (!page) return;
  const { byId, state } = page;
  const ui = {
    nil: byId('nil-switch'),
    steps: byId('export-steps'),
    buttons: byId('export-buttons'),
    said: byId('export-said'),
    sheetForm: byId('worksheet-form'),
    seed: byId('worksheet-seed'),
    count: byId('worksheet-count'),
    tree: byId('worksheet-tree'),
    kinds: byId('worksheet-kinds'),
    format: byId('worksheet-format'),
    sheetSaid: byId('worksheet-said'),
  };
  const TYPES = {
    text: 'text/plain;charset=utf-8',
    svg: 'image/svg+xml;charset=utf-8',
    dot: 'text/vnd.graphviz;charset=utf-8',
    tikz: 'application/x-tex;charset=utf-8',
    png: 'image/png',
    html: 'text/html;charset=utf-8',
    latex: 'application/x-tex;charset=utf-8',
  };
  const EXTENSIONS = { text: 'txt', svg: 'svg', dot: 'dot', tikz: 'tex', png: 'png' };
  // A PNG is drawn at twice the SVG's size, less where that would make it
  // larger than a browser's canvas holds.
  const PNG_SCALE = 2;
  const PNG_MOST_PIXELS = 16e6;
  const PNG_MOST_SIDE = 16000;

  // The words export takes for the format: a PNG is drawn from the SVG;
  // text is print's picture, which has no empty leaves.
  function wordsFor(format) {
    const words = [format === 'png' ? 'svg' : format];
    if (ui.nil.checked && format !== 'text') words.push('nil');
    if (ui.steps.checked) words.push('steps');
    return words.join(' ');
  }

  function fileName(format) {
    return `tree${ui.steps.checked ? '-steps' : ''}.${EXTENSIONS[format]}`;
  }

  // Saves `blob` as `name` through a link to it, clicked; the link's
  // address is let go once the download has had time to start.
  function save(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function pngScale(width, height) {
    return Math.min(PNG_SCALE, Math.sqrt(PNG_MOST_PIXELS / (width * height)),
      PNG_MOST_SIDE / width, PNG_MOST_SIDE / height);
  }

  // The SVG drawn on a white canvas, as a PNG.
  function pngOf(svgText) {
    return new Promise((resolve, reject) => {
      const image = new Image();
      const url = URL.createObjectURL(new Blob([svgText], { type: TYPES.svg }));
      image.onload = () => {
        URL.revokeObjectURL(url);
        const scale = pngScale(image.naturalWidth, image.naturalHeight);
        const canvas = document.createElement('canvas');
        canvas.width = Math.max(1, Math.round(image.naturalWidth * scale));
        canvas.height = Math.max(1, Math.round(image.naturalHeight * scale));
        const context = canvas.getContext('2d');
        context.fillStyle = '#fff';
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.drawImage(image, 0, 0, canvas.width, canvas.height);
        canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no PNG was made'))),
          TYPES.png);
      };
      image.onerror = () => {
        URL.revokeObjectURL(url);
        reject(new Error('the drawing could not be read as an image'));
      };
      image.src = url;
    });
  }

  function say(element, text) {
    element.textContent = text;
    page.ui.status.textContent = text;
  }

  async function onExport(event) {
    const button = event.target.closest('[data-format]');
    if (!button || !state.library) return;
    const format = button.dataset.format;
    const answer = page.guarded(() => state.library.exportFile(wordsFor(format)));
    if (answer.error) {
      say(ui.said, answer.error);
      return;
    }
    const name = fileName(format);
    try {
      save(name, format === 'png' ? await pngOf(answer.text) : new Blob([answer.text], { type: TYPES[format] }));
      say(ui.said, `Saved ${name}.`);
    } catch (error) {
      say(ui.said, `No PNG was saved: ${error.message}.`);
    }
  }

  // The drawings again, with or without their empty leaves.
  function onNil() {
    if (state.current) {
      page.showStep(state.stepAt, false);
      page.showCompare();
    }
  }

  function kindsChosen() {
    return [...ui.kinds.querySelectorAll('input:checked')].map((box) => box.value).join(',');
  }

  function onWorksheet(event) {
    event.preventDefault();
    if (!state.library) return;
    const latex = ui.format.value === 'latex';
    const answer = page.guarded(() => state.library.worksheet({
      seed: ui.seed.value.trim(), count: Number(ui.count.value), tree: ui.tree.value,
      kinds: kindsChosen(), latex,
    }));
    if (answer.error) {
      say(ui.sheetSaid, answer.error);
      return;
    }
    const type = latex ? TYPES.latex : TYPES.html;
    save(answer.names[0], new Blob([answer.sheet], { type }));
    save(answer.names[1], new Blob([answer.answers], { type }));
    say(ui.sheetSaid, `Saved ${answer.names[0]} and its answers, ${answer.names[1]}.`);
  }

  ui.buttons.addEventListener('click', onExport);
  ui.nil.addEventListener('change', () => {
    state.nil = ui.nil.checked;
    onNil();
  });
  ui.sheetForm.addEventListener('submit', onWorksheet);
  state.nil = ui.nil.checked;
})(window.treePage);
