// The 2-3-4 tree beside each red-black drawing: the switch that runs the
// shell's `view both` (or `view rb`), and at each step the player shows,
// the 2-3-4 tree the red-black tree then stands for, as the library
// grouped it, with the keys the step moved marked and what the step is in
// 2-3-4 terms in words. The layout is model.layoutFour.
'use strict';

(function (page) {
  if (!page) return;
  const { model, byId, ui, views, state } = page;
  const SVG_NS = 'http://www.w3.org/2000/svg';

  // Each tree's 2-3-4 panel.
  for (const view of Object.values(views)) {
    Object.assign(view, {
      four: byId(`${view.name}-four`),
      fourSaid: byId(`${view.name}-four-said`),
      fourDrawing: byId(`${view.name}-four-drawing`),
      fourNotes: byId(`${view.name}-four-notes`),
    });
  }
  ui.fourSwitch = byId('four-switch');

  function svg(name, attributes) {
    const element = document.createElementNS(SVG_NS, name);
    for (const [attribute, value] of Object.entries(attributes || {})) {
      element.setAttribute(attribute, String(value));
    }
    return element;
  }

  // Whether the answer as it stands has the 2-3-4 tree in view.
  function inView() {
    return Boolean(state.current) && state.current.view !== undefined && state.current.view !== 'rb';
  }

  // The switch runs the shell's own view line; if it cannot run now, it
  // goes back to what is in view.
  function onFourSwitch() {
    if (!page.runTyped(`view ${ui.fourSwitch.checked ? 'both' : 'rb'}`)) ui.fourSwitch.checked = inView();
  }

  // What the 2-3-4 panel of `view` shows with the red-black drawing
  // `shown` (page-player.js: viewAt) after `step`: the grouping of the
  // tree drawn, and, when the step is this tree's own, its words and the
  // keys it moved.
  function fourAt(view, shown, step) {
    const { name } = view;
    let four = null;
    if (shown.standing) {
      four = state.current.trees[name].tree.four || null;
    } else if (state.stepAt === 0) {
      four = shown.tree.four || null;
    } else {
      four = (state.play.fours[name] || [])[state.stepAt - 1] || null;
    }
    const own = step && step.which === name && step.fourStep ? step.fourStep : null;
    return { four, said: own ? own.said : '', moved: new Set(own ? own.moved : []) };
  }

  // Shows the 2-3-4 panel of `view` beside its drawing; returns what it
  // says, for the live region.
  function showFour(view, shown, step) {
    const on = inView();
    view.four.hidden = !on;
    ui.views.classList.toggle('with-four', on);
    if (!on) {
      view.fourDrawing.replaceChildren();
      return '';
    }
    const { four, said, moved } = fourAt(view, shown, step);
    view.fourSaid.textContent = said;
    if (!four) {
      view.fourDrawing.replaceChildren(note(shown.tree.length > 20000
        ? 'The 2-3-4 tree is drawn for trees of up to 20000 keys.'
        : 'The 2-3-4 tree at this step was not kept.'));
      view.fourNotes.replaceChildren();
      return said;
    }
    drawFour(view, four, moved);
    const notes = [...four.notes];
    if (moved.size > 0) notes.unshift('Keys ringed and bold: the keys the step shown moved.');
    view.fourNotes.replaceChildren(...notes.map((text) => {
      const item = document.createElement('li');
      item.textContent = text;
      return item;
    }));
    return [said, four.broken ? `${model.TREE_TITLES[view.name]} breaks the red-black rules: ` +
      'it stands for no 2-3-4 tree, and the grouping that can be made is drawn.' : ''].join(' ').trim();
  }

  function note(text) {
    const paragraph = document.createElement('p');
    paragraph.className = 'note';
    paragraph.textContent = text;
    return paragraph;
  }

  // The boxes, each a rounded rectangle with its keys, joined to the box
  // above; a red node under a red node dashed and marked *, an empty node
  // dotted; the keys moved ringed and bold.
  function drawFour(view, four, moved) {
    const laid = model.layoutFour(four);
    const element = svg('svg', {
      width: Math.ceil(laid.width), height: Math.ceil(laid.height), role: 'img',
      'aria-label': `${page.capitalised(model.TREE_TITLES[view.name])} as a 2-3-4 tree: ` +
        model.fourText(four).trim().split('\n').join('; '),
    });
    const links = svg('g', { class: 'four-links' });
    const boxes = svg('g', { class: 'four-boxes' });
    element.append(links, boxes);
    for (const box of laid.boxes) {
      if (box.parent >= 0) {
        const above = laid.boxes[box.parent];
        links.append(svg('line', {
          class: 'four-link', x1: (above.x + above.width / 2).toFixed(1), y1: above.y + above.height,
          x2: (box.x + box.width / 2).toFixed(1), y2: box.y,
        }));
      }
      boxes.append(boxElement(box, moved));
    }
    view.fourDrawing.replaceChildren(element);
  }

  function boxElement(box, moved) {
    const kind = box.empty ? 'empty' : box.lone ? 'lone' : 'plain';
    const group = svg('g', { class: `four-box ${kind}`, 'data-label': model.fourLabel(box) });
    group.append(svg('rect', { x: box.x.toFixed(1), y: box.y, width: box.width.toFixed(1),
      height: box.height, rx: 6 }));
    box.keys.forEach((key, i) => {
      const id = box.ids[i];
      if (moved.has(id)) {
        group.append(svg('circle', { class: 'four-moved', cx: box.keyX[i].toFixed(1),
          cy: box.y + box.height / 2, r: Math.max(11, String(key).length * 5 + 4) }));
      }
      const text = svg('text', { x: box.keyX[i].toFixed(1), y: box.y + box.height / 2 + 1,
        'data-id': id, class: moved.has(id) ? 'moved' : '' });
      text.textContent = String(key);
      group.append(text);
    });
    if (box.lone) {
      const star = svg('text', { class: 'four-star', x: (box.x + box.width + 2).toFixed(1), y: box.y + 6 });
      star.textContent = '*';
      group.append(star);
    }
    return group;
  }

  // The switch follows the view in force, whoever set it: the switch, a
  // typed line or the address.
  function showFourSwitch() {
    ui.fourSwitch.checked = inView();
  }

  Object.assign(page, { showFour, onFourSwitch, showFourSwitch });
})(window.treePage);
