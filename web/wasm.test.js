// The WebAssembly build under node's own test runner: the demonstration's
// transcript, and the glue's answers as the page receives them.
//   RB_WEB_BUILD=build-web RB_TRANSCRIPT=tests/data/transcript.txt RB_SHELL=build/shell/red-black-shell \
//     node --test web/wasm.test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const build = process.env.RB_WEB_BUILD;
const transcript = process.env.RB_TRANSCRIPT;
const shell = process.env.RB_SHELL;
if (!build || !transcript || !shell) {
  throw new Error('RB_WEB_BUILD (the page\'s build folder), RB_TRANSCRIPT and RB_SHELL (the ' +
    'native shell) must be set');
}

test('the demonstration compiled to WebAssembly prints the native transcript', () => {
  const printed = execFileSync(process.execPath, [path.join(build, 'red-black.js')]);
  assert.ok(printed.equals(fs.readFileSync(transcript)), 'the transcripts differ');
});

// The glue, called as the page calls it, with any bytes for a line. Each
// answer must be UTF-8 and JSON, whatever the line held.
async function openGlue() {
  const createTreeModule = require(path.join(build, 'page', 'rbtree.js'));
  const module = await createTreeModule();
  const run = module.cwrap('rb_run', 'number', ['number', 'number', 'number', 'number', 'number']);
  const strict = new TextDecoder('utf-8', { fatal: true });
  const answerAt = (pointer) => {
    const end = module.HEAPU8.indexOf(0, pointer);
    return JSON.parse(strict.decode(module.HEAPU8.slice(pointer, end)));
  };
  return {
    run(line, number = 0, brief = false, slice = 0) {
      const bytes = typeof line === 'string' ? new TextEncoder().encode(line) : Uint8Array.from(line);
      const pointer = module._malloc(bytes.length + 1);
      try {
        module.HEAPU8.set(bytes, pointer);
        return answerAt(run(pointer, bytes.length, number, brief ? 1 : 0, slice));
      } finally {
        module._free(pointer);
      }
    },
    goOn: (slice) => answerAt(module.cwrap('rb_go_on', 'number', ['number'])(slice)),
    abandon: () => answerAt(module.cwrap('rb_abandon', 'number', [])()),
    exportFile: (words) => answerAt(module.cwrap('rb_export', 'number', ['string'])(words)),
    worksheet: (seed, count, tree, kinds, latex) => answerAt(module.cwrap('rb_worksheet', 'number',
      ['string', 'number', 'string', 'string', 'number'])(seed, count, tree, kinds, latex)),
    reset: module.cwrap('rb_reset', null, []),
  };
}

const bytesOf = (text) => [...Buffer.from(text, 'latin1')];

test('every answer stays JSON, whatever bytes a line or a message holds', async () => {
  const glue = await openGlue();
  // [line as bytes, the line the answer keeps, an error expected]
  const cases = {
    'a key in UTF-8, quoted back with backslashes': ['insert é', 'insert é', /found "\\xc3\\xa9"/],
    'a backslash': [bytesOf('insert 1\\2'), 'insert 1\\2', /found "1\\x5c2"/],
    'quotes': ['remove "7"', 'remove "7"', /found "\\x227\\x22"/],
    'control characters in a comment': [bytesOf('insert 5 # a\x01\x1f\x7f\tb'),
      'insert 5 # a\x01\x1f\x7f\tb', null],
    'a line feed in a comment': [bytesOf('insert 6 # a\nb'), 'insert 6 # a\nb', null],
    'bytes that are not UTF-8 in a comment': [[...bytesOf('insert 7 # '), 0xff, 0xc3, 0x28, 0xed, 0xa0, 0x80],
      'insert 7 # \ufffd\ufffd(\ufffd\ufffd\ufffd', null],
    'a truncated sequence at the end': [[...bytesOf('insert 8 # '), 0xe2, 0x82], 'insert 8 # \ufffd\ufffd', null],
    // Each byte of a sequence that is not well-formed UTF-8 is replaced:
    // overlong forms, a code point past U+10FFFF, a bad third byte.
    'an overlong form of three bytes': [[...bytesOf('insert 11 # '), 0xe0, 0x80, 0x80],
      'insert 11 # \ufffd\ufffd\ufffd', null],
    'an overlong slash': [[...bytesOf('insert 12 # '), 0xc0, 0xaf], 'insert 12 # \ufffd\ufffd', null],
    'past U+10FFFF': [[...bytesOf('insert 13 # '), 0xf4, 0x90, 0x80, 0x80],
      'insert 13 # \ufffd\ufffd\ufffd\ufffd', null],
    'a bad third byte': [[...bytesOf('insert 14 # '), 0xe2, 0x82, 0x28], 'insert 14 # \ufffd\ufffd(', null],
    'the last code point, U+10FFFF': [[...bytesOf('insert 15 # '), 0xf4, 0x8f, 0xbf, 0xbf],
      'insert 15 # \u{10ffff}', null],
    'every plane of UTF-8 in a comment': ['insert 9 # é € 𝄞', 'insert 9 # é € 𝄞', null],
    'a NUL byte': [[...bytesOf('insert 10'), 0, ...bytesOf('11')], 'insert 10\u000011', /found "10\\x0011"/],
  };
  for (const [name, [line, kept, error]] of Object.entries(cases)) {
    const answer = glue.run(line);
    assert.equal(answer.line, kept, name);
    if (error) {
      assert.equal(answer.errors.length, 1, name);
      assert.match(answer.errors[0], error, name);
    } else {
      assert.deepEqual(answer.errors, [], name);
    }
    assert.ok(Array.isArray(answer.trees[0].tree), name);
  }
  // The lines without an error ran.
  assert.deepEqual(glue.run('print').trees[0].tree.map((node) => node[1]), [5, 6, 7, 8, 9, 11, 12, 13, 14, 15]);
});

test('the user\'s steps setting holds across lines; the page gets the steps either way', async () => {
  const glue = await openGlue();
  glue.reset();
  const TRACE = null; // the output is the trace of the answer's steps
  const lines = [
    ['insert 4', ''],
    ['steps on', 'steps on: insert and remove show every pass, case and rotation\n'],
    ['insert 2', TRACE],
    ['# a line that does nothing', ''],
    ['remove 4', TRACE],
    ['steps off', 'steps off: insert and remove show no steps\n'],
    ['insert 9 3', ''],
  ];
  for (const [line, output] of lines) {
    const answer = glue.run(line);
    // Each step at its depth, and each rule it broke a level below it.
    const trace = answer.steps.map((step) => '  '.repeat(step.depth) + step.text + '\n' +
      step.broken.map((rule) => `${'  '.repeat(step.depth + 1)}a red-black rule breaks here: ${rule.witness}\n`)
        .join('')).join('');
    assert.equal(answer.output, output === TRACE ? trace : output, line);
    assert.equal(answer.steps.length > 0, /^(insert|remove) /.test(line), `${line}: steps`);
  }
});

test('an address\'s lines run briefly, with their numbers in the errors', async () => {
  const glue = await openGlue();
  glue.reset();
  assert.deepEqual(glue.run('insert 1..5', 1, true),
    { line: 'insert 1..5', errors: [], verb: 'insert', changed: true, quit: false, awaiting: 'command',
      waiting: null, quiz: null, attempt: null, recordable: true });
  const bad = glue.run('insert 6 x', 2, true);
  assert.deepEqual(Object.keys(bad), ['line', 'errors', 'verb', 'changed', 'quit', 'awaiting', 'waiting',
    'quiz', 'attempt', 'recordable']);
  assert.match(bad.errors[0], /^line 2: .*found "x"/);
  assert.equal(glue.run('print', 3).trees[0].size, 5);
  // Whether a line's steps could be recorded, had it run in full: the page
  // runs a line again in full only for its steps.
  assert.equal(glue.run('insert 6..65541', 4, true).recordable, false);
  assert.equal(glue.run('insert 0', 5, true).recordable, true);
  assert.equal(glue.run('print', 6).trees[0].size, 65542);
});

// The ids of a tree's nodes, in key order.
const idsOf = (tree) => tree.map((node) => node[0]);

test('tree variant, textbook or both choose the trees the answers show, and change nothing', async () => {
  const glue = await openGlue();
  glue.reset();
  glue.run('insert 1 2 3 6 7 5 4');
  const variant = glue.run('print').trees;
  assert.deepEqual(variant.map((one) => one.name), ['variant']);
  // [line, the trees shown]
  const lines = [['tree textbook', ['textbook']], ['tree both', ['variant', 'textbook']],
    ['print', ['variant', 'textbook']], ['tree variant', ['variant']]];
  const pictures = {};
  for (const [line, names] of lines) {
    const answer = glue.run(line);
    assert.deepEqual([answer.errors, answer.changed], [[], false], line);
    assert.equal(answer.shown, line === 'print' ? 'both' : line.split(' ')[1], line);
    assert.deepEqual(answer.trees.map((one) => one.name), names, line);
    for (const one of answer.trees) {
      pictures[one.name] = pictures[one.name] || one.picture;
      assert.equal(one.picture, pictures[one.name], `${line}: ${one.name}`);
      assert.equal(one.size, 7, `${line}: ${one.name}`);
    }
    assert.equal('apart' in answer, names.length === 2, line);
  }
  assert.equal(pictures.variant, variant[0].picture);
  // The textbook's tree keeps every rule: 6(R) over 4(B) and 7(B), 4 over 3(R) and 5(R).
  assert.equal(pictures.textbook, [
    '        .\u2014\u2014\u2014 7(B)',
    '    .\u2014\u2014\u2014 6(R)',
    '   |   |    .\u2014\u2014\u2014 5(R)',
    '   |    `\u2014\u2014\u2014 4(B)',
    '   |        `\u2014\u2014\u2014 3(R)',
    '\u2014\u2014\u2014 2(B)',
    '    `\u2014\u2014\u2014 1(B)', ''].join('\n'));
  // A tree line is not kept for undo: undo takes back the insertion.
  assert.deepEqual(glue.run('undo').trees[0].tree, []);
  assert.match(glue.run('tree none').errors[0], /tree/);
});

test('with both trees, each step names its tree, the variant\'s say the rules they broke, and the first difference is told', async () => {
  const glue = await openGlue();
  glue.reset();
  glue.run('tree both');
  const before = glue.run('insert 1 2 3 6 7 5');
  // The trees are alike so far.
  assert.deepEqual([before.difference, before.apart], ['', null]);
  const answer = glue.run('insert 4');
  assert.deepEqual([...new Set(answer.steps.map((step) => step.which))], ['variant', 'textbook']);
  assert.deepEqual(answer.steps.filter((step) => step.depth === 0).map((step) => step.text),
    ['variant: insert 4', 'textbook: insert 4']);
  const broken = answer.steps.filter((step) => step.broken.length > 0);
  assert.deepEqual(broken.map((step) => [step.which, step.text, model.witnessesOf(step)]), [['variant',
    'rotate right at 6, which goes down under its left child 4',
    ['now 6(R) is above 5(R)', 'black-heights now differ below 6: 1 on the left, 2 on the right']]]);
  // Each rule by name, with the nodes its witness names, by id in the
  // step's tree: 6 above 5, and the black-heights below 6: the empty leaf
  // on its left counts 1, the black 7 and its empty leaf on its right 2.
  const [step] = broken;
  const keyOf = (id) => step.tree.find((node) => node[0] === id)[1];
  assert.deepEqual(step.broken.map((rule) => [rule.rule, keyOf(rule.node), rule.above === null ? null : keyOf(rule.above),
    rule.left, rule.right]), [['no_red_pair', 5, 6, 0, 0], ['black_counts', 6, null, 1, 2]]);
  assert.match(answer.difference, /^first difference, at insert 4: 4\(B\) is the right child of 2 in the variant; in the textbook tree 4\(B\) is the left child of 6\. Why: /);
  // The output shows it fitted to 80 columns: its continued lines, joined, give it back.
  assert.ok(answer.output.replace(/\n {4}/g, ' ').includes(answer.difference + '\n'));
  assert.ok(!answer.difference.includes('\n'));
  assert.equal(answer.apart, '4(B) is the right child of 2 in the variant; in the textbook tree 4(B) is the left child of 6');
  // Each tree's nodes keep their ids from its tree before, through its own
  // steps, to its tree after.
  const [variant, textbook] = answer.trees;
  for (const [one, was] of [[variant, before.trees[0]], [textbook, before.trees[1]]]) {
    const own = answer.steps.filter((step) => step.which === one.name && step.tree);
    assert.ok(own.length > 0, one.name);
    assert.deepEqual(idsOf(own[own.length - 1].tree), idsOf(one.tree), one.name);
    const linked = own[0].tree;
    assert.deepEqual(idsOf(linked).filter((id) => idsOf(was.tree).includes(id)), idsOf(was.tree), one.name);
  }
  // Once the trees differ, a later line says nothing more; clear makes them alike.
  const later = glue.run('insert 8');
  assert.equal(later.difference, '');
  assert.notEqual(later.apart, null);
  assert.deepEqual([glue.run('clear').apart, glue.run('insert 8').apart], [null, null]);
});

test('a node keeps its id through a removal, and a tree undo puts back is numbered afresh', async () => {
  const glue = await openGlue();
  const idByKey = (tree) => new Map(tree.map((node) => [node[1], node[0]]));
  for (const shown of ['variant', 'both']) {
    glue.reset();
    glue.run(`tree ${shown}`);
    // Each node left keeps its id, in every step's tree and after: the
    // drawing glides each from where it was.
    const before = glue.run('insert 1 2 3 4 5 6 7').trees;
    const removal = glue.run('remove 1 4');
    for (const [i, one] of removal.trees.entries()) {
      const was = idByKey(before[i].tree);
      const trees = [...removal.steps.filter((step) => step.which === one.name && step.tree)
        .map((step) => step.tree), one.tree];
      for (const tree of trees) {
        assert.deepEqual(tree.map((node) => [node[1], node[0]]), tree.map((node) => [node[1], was.get(node[1])]),
          `${shown}: ${one.name}`);
      }
    }
    // Undo puts back a tree of its own, which took no steps from the one
    // it replaces: none of its nodes takes an id of that one.
    glue.run('insert 1 2 3');
    const grown = glue.run('insert 4').trees;
    const undone = glue.run('undo').trees;
    for (const [i, one] of undone.entries()) {
      const replaced = new Set(idsOf(grown[i].tree));
      assert.deepEqual(idsOf(one.tree).filter((id) => replaced.has(id)), [], `${shown}: ${one.name}`);
    }
  }
});

test('the textbook tree shown alone takes its own steps, and check and report tell of it', async () => {
  const glue = await openGlue();
  glue.reset();
  glue.run('insert 41 38 31 12 19 8');
  glue.run('tree textbook');
  const answer = glue.run('remove 12');
  assert.deepEqual([...new Set(answer.steps.map((step) => step.which))], ['textbook']);
  assert.ok(answer.steps.some((step) => /extra black/.test(step.text)));
  assert.deepEqual(answer.steps.filter((step) => step.broken.length > 0), []);
  assert.equal(answer.difference, '');
  const checked = glue.run('check');
  assert.match(checked.output, /every path down meets as many black nodes: yes, 2/);
  const { check } = checked.trees[0];
  assert.deepEqual([check.rootRed, check.redRed, check.blackMin.count, check.blackMax.count], [false, [], 2, 2]);
  glue.run('tree both');
  const both = glue.run('check');
  assert.deepEqual(both.trees.map((one) => one.check.blackMin.count === one.check.blackMax.count), [false, true]);
  assert.match(both.output, /^variant:\n[^]*\ntextbook:\n/);
});

test('a line of many keys has no steps recorded, however its work is counted', async () => {
  const glue = await openGlue();
  // [line, whether its steps are recorded]; 65,536 keys times 65,537 is
  // 2^32 + 65,536, which 32 bits would count as 65,536.
  const lines = [['insert 1..300', true], ['clear', false], ['insert 1..65536', false]];
  for (const shown of ['variant', 'both']) {
    glue.reset();
    glue.run(`tree ${shown}`);
    for (const [line, recorded] of lines) {
      const answer = glue.run(line);
      assert.equal(answer.steps.length > 0, recorded, `${shown}: ${line}`);
      assert.equal(/were not recorded/.test(answer.stepsNote || ''), /insert/.test(line) && !recorded,
        `${shown}: ${line}`);
    }
  }
});

test('each answer tells the line\'s verb, whether it changed the tree and whether it was quit', async () => {
  const glue = await openGlue();
  glue.reset();
  // [line, verb, changed, quit]
  const lines = [
    ['insert 1..3', 'insert', true, false],
    ['check', 'check', false, false],
    ['print', 'print', false, false],
    ['report 2', 'report', false, false],
    ['# a comment', '', false, false],
    ['insert x', '', false, false],
    ['undo', 'undo', true, false],
    ['clear', 'clear', false, false], // the undo left the tree empty
    ['insert 4', 'insert', true, false],
    ['clear', 'clear', true, false],
    ['quit', 'quit', false, true],
  ];
  for (const brief of [true, false]) {
    glue.reset();
    for (const [line, verb, changed, quit] of lines) {
      const answer = glue.run(line, 0, brief);
      assert.deepEqual([answer.verb, answer.changed, answer.quit], [verb, changed, quit],
        `${line}${brief ? ', brief' : ''}`);
    }
  }
});

// --- Learning by doing ------------------------------------------------------

const model = require('./model.js');

// The step lines of a quiz's reply: its indented lines but for the menu's
// and the picture's of the tree a question is asked on, each whole. The
// shell fits its lines to 80 columns: a line breaks where its next word
// would pass the 80th, going on four columns deeper than it began.
function stepLines(output, waiting) {
  const whole = [];
  let indent = -1;
  let last = '';
  for (const line of output.split('\n')) {
    const depth = line.length - line.trimStart().length;
    const word = line.trim().split(' ')[0];
    if (whole.length > 0 && depth === indent + 4 && last.length + 1 + word.length > 80
        && !line.includes('———')) {
      whole[whole.length - 1] += ` ${line.trim()}`;
    } else {
      whole.push(line);
      indent = depth;
    }
    last = line;
  }
  const lines = whole.filter((line) => /^ {2}/.test(line) && !line.includes('———'));
  return lines.slice(0, lines.length - (waiting && waiting.choices ? waiting.choices.length : 0))
    .map((line) => line.trim());
}

test('a quiz\'s steps come with its command; each answer lets through the steps its reply shows', async () => {
  const glue = await openGlue();
  // [the setup, the command, the right answers for each tree shown, the trees shown]
  const cases = [
    [['insert 1 2 3 6 7 5'], 'insert 4', [['yes', 'inner', 'outer', 'ends', 'yes', 'inner', 'ends', 'no']],
      ['variant']],
    [['tree both', 'insert 2 1 3'], 'insert 4', [['yes', 'uncle', 'ends', 'no'], ['uncle', 'ends']],
      ['variant', 'textbook']],
    [['tree textbook', 'insert 1 2 3 4'], 'remove 2', [['successor', '3', 'absorbed']], ['textbook']],
  ];
  for (const [setup, command, perTree, names] of cases) {
    glue.reset();
    setup.forEach((line) => glue.run(line));
    assert.equal(glue.run('predict on').predicting, true);
    let answer = model.readAnswer(glue.run(command));
    assert.equal(answer.awaiting, 'answer', command);
    assert.ok(answer.changed);
    assert.deepEqual([...new Set(answer.steps.map((step) => step.which))], names);
    const { steps } = answer;
    // Each step's line, and a line for each rule it broke.
    const texts = (from, until) => steps.slice(from, until).filter((step) => step.depth > 0)
      .flatMap((step) => [step.text, ...model.witnessesOf(step).map((w) => `a red-black rule breaks here: ${w}`)]);
    const answers = perTree.flat();
    const scores = [];
    let shown = 0;
    for (let i = 0; ; ++i) {
      const through = model.revealedOf(steps, answer.waiting);
      assert.deepEqual(texts(shown, through), stepLines(answer.output, answer.waiting), `${command}, answer ${i}`);
      scores.push(...model.quizReplyOf(answer.quiz).scores);
      shown = through;
      if (i === answers.length) break;
      assert.equal(answer.waiting.tree, steps[through - 1].which, `${command}, answer ${i}`);
      answer = model.readAnswer(glue.run(answers[i]));
      assert.deepEqual([answer.errors, answer.verb, answer.changed, answer.steps], [[], '', false, []], answers[i]);
      assert.equal(model.quizReplyOf(answer.quiz).verdict, 'right', answers[i]);
    }
    assert.deepEqual([answer.awaiting, answer.waiting, shown], ['command', null, steps.length], command);
    assert.deepEqual(scores.map(({ tree, text }) => ({ tree, text })), perTree.map((own, tree) => ({
      tree: names.length > 1 ? model.TREE_TITLES[names[tree]] : '', text: `${own.length} of ${own.length} right`,
    })), command);
  }
});

// The keys, colours and parents' keys of a tree as sent, in key order.
function shapeOf(rows) {
  const keyOf = new Map(rows.map(([id, key]) => [id, key]));
  return rows.map(([, key, red, parent]) => [key, red, parent < 0 ? null : keyOf.get(parent)]);
}

// 2(B): 1(B); 6(R) with 3(B) (5(R) right of it) and 7(B). 4 goes left of 5.
const BEFORE_FOUR = ['insert 1 2 3 6 7 5'];
// The variant's own repair of insert 4 there, move by move.
const VARIANT_MOVES = ['rotate right 5', 'colour 4 black', 'colour 3 red', 'rotate left 3', 'rotate right 6'];

test('a try hands over the learner\'s tree, takes moves and back; done brings the algorithm\'s steps', async () => {
  const glue = await openGlue();
  glue.reset();
  BEFORE_FOUR.forEach((line) => glue.run(line));
  const plain = glue.run('insert 4');
  glue.run('undo');
  const started = glue.run('try insert 4');
  assert.deepEqual([started.verb, started.changed, started.awaiting, started.waiting],
    ['try', false, 'move', { tree: 'variant', operation: 'insert 4', moves: 0, marks: [] }]);
  assert.deepEqual(shapeOf(started.trees[0].tree),
    [[1, 0, 2], [2, 0, null], [3, 0, 6], [4, 1, 5], [5, 1, 3], [6, 1, 2], [7, 0, 6]]);
  assert.deepEqual(started.steps, []);
  // [line, moves after it, an error expected]
  const lines = [
    ['rotate right 5', 1, null],
    ['rotate left 1', 1, /1 has no right child/],
    ['check', 1, null],
    ['back', 0, null],
  ];
  for (const [line, moves, error] of lines) {
    const answer = glue.run(line);
    assert.equal(answer.errors.length > 0, Boolean(error), line);
    if (error) {
      assert.match(answer.errors[0], error);
      continue;
    }
    assert.deepEqual([answer.verb, answer.changed, answer.awaiting, answer.waiting.moves],
      ['', false, 'move', moves], line);
    assert.equal('check' in answer.trees[0], line === 'check', line);
  }
  let answer;
  for (const line of [...VARIANT_MOVES, 'done']) answer = glue.run(line);
  assert.deepEqual([answer.verb, answer.changed, answer.awaiting, answer.waiting], ['', true, 'command', null]);
  assert.equal(model.tryVerdictOf(answer.attempt).right, true);
  assert.deepEqual(model.tryVerdictOf(answer.attempt).moves,
    { made: 5, matched: 5, wrong: null, instead: [],
      said: 'your 5 moves follow the variant\'s repair, move for move' });
  assert.deepEqual(shapeOf(answer.trees[0].tree), shapeOf(plain.trees[0].tree));
  // The algorithm's steps, as a plain insert 4 takes them.
  assert.deepEqual(answer.steps.map((step) => step.text), plain.steps.map((step) => step.text));
  assert.ok(answer.steps.every((step) => step.depth === 0 || step.tree), 'each step with its tree');
});

test('done keep goes on from the learner\'s tree, with the algorithm\'s steps; giving up leaves the tree', async () => {
  const glue = await openGlue();
  glue.reset();
  BEFORE_FOUR.forEach((line) => glue.run(line));
  const before = glue.run('print').trees[0].tree;
  glue.run('try insert 4');
  const mine = glue.run('colour 4 black').trees[0].tree;
  const kept = glue.run('done keep');
  const verdict = model.tryVerdictOf(kept.attempt);
  assert.deepEqual([verdict.right, verdict.keep, kept.changed], [false, true, true]);
  // The variant rotates first: the learner's first move is not its.
  assert.deepEqual([verdict.moves.matched, verdict.moves.wrong, verdict.moves.instead],
    [0, { kind: 'colour', key: 4, red: false }, [{ kind: 'rotate_right', key: 5, red: false }]]);
  assert.deepEqual(shapeOf(kept.trees[0].tree), shapeOf(mine));
  const last = kept.steps[kept.steps.length - 1].tree;
  assert.notDeepEqual(shapeOf(last), shapeOf(mine), 'the steps lead to the algorithm\'s tree');
  // The first difference the verdict names is a node of each tree, where it says.
  const rows = (tree) => model.readAnswer({ trees: [{ name: 'variant', tree }], steps: [] }).trees.variant.tree;
  assert.ok(model.differenceMarks(rows(mine), verdict.differs.key, verdict.differs.mine).found);
  assert.ok(model.differenceMarks(rows(last), verdict.differs.key, verdict.differs.theirs).found);
  glue.run('undo');
  glue.run('try remove 6');
  glue.run('rotate left 3');
  const given = glue.abandon();
  assert.deepEqual([given.changed, given.awaiting, given.waiting], [false, 'command', null]);
  assert.match(given.output, /^interrupted: try remove 6 is given up; the tree is as it was before it\n$/);
  assert.deepEqual(shapeOf(given.trees[0].tree), shapeOf(before));
  // Nothing waits: breaking off does nothing.
  assert.deepEqual([glue.abandon().output, glue.run('print').trees[0].size], ['', 6]);
});

test('an address\'s answers and moves run briefly, saying what waits; a quiz\'s with its output', async () => {
  const glue = await openGlue();
  glue.reset();
  BEFORE_FOUR.forEach((line) => glue.run(line, 1, true));
  glue.run('predict on', 2, true);
  const asked = glue.run('insert 4', 3, true);
  assert.deepEqual([asked.awaiting, asked.waiting.step, asked.waiting.choices.map((one) => one.word)],
    ['answer', 1, ['yes', 'no']]);
  // The pass starts from 4, the least key but 1, 2 and 3: its place in key order is 3.
  assert.deepEqual(asked.waiting.marks, [{ kind: 'asked', place: 3 }]);
  assert.equal('output' in asked, false);
  const answered = glue.run('no', 4, true);
  assert.deepEqual([answered.verb, model.quizReplyOf(answered.quiz).verdict], ['', 'wrong']);
  // help and check, to a quiz, are no answers: help tells how a quiz goes, check checks the
  // tree as the question finds it (its red pair not yet repaired).
  const help = glue.run('help', 5);
  assert.deepEqual([help.verb, help.awaiting], ['', 'answer']);
  assert.match(help.output, /^predict on: /);
  const checked = glue.run('check', 6);
  assert.deepEqual([checked.errors, checked.awaiting], [[], 'answer']);
  assert.match(checked.output, /no red node has a red child: no, 1 pair: 5\(R\) above 4\(R\)/);
  const broken = glue.abandon();
  assert.match(broken.output, /^interrupted: the quiz stops; /);
  assert.deepEqual([broken.awaiting, glue.run('predict off').predicting], ['command', false]);
  glue.run('try insert 8', 7, true);
  const moved = glue.run('rotate left 7', 8, true);
  assert.deepEqual([moved.awaiting, moved.waiting.moves, 'output' in moved], ['move', 1, false]);
});

// What the native shell writes for the lines, in a scratch folder: the
// files its lines and arguments write, by name.
function nativeFiles(lines, args = []) {
  const folder = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'rb-wasm-'));
  try {
    execFileSync(shell, ['-q', ...args], { cwd: folder, input: lines.map((l) => l + '\n').join('') });
    return Object.fromEntries(fs.readdirSync(folder).map((name) =>
      [name, fs.readFileSync(path.join(folder, name), 'utf8')]));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

test('export on the page is the shell\'s export, byte for byte; a typed export is refused', async () => {
  const glue = await openGlue();
  const lines = ['tree both', 'insert 1 2 3 6 7 5 4', 'remove 2'];
  for (const line of lines) glue.run(line);
  const cases = ['text', 'svg nil', 'dot steps', 'tikz nil steps', 'svg steps'];
  const written = nativeFiles([...lines, ...cases.map((words, i) => `export ${words.split(' ')[0]} f${i} ${words.split(' ').slice(1).join(' ')}`)]);
  cases.forEach((words, i) => {
    assert.equal(glue.exportFile(words).text, written[`f${i}`], words);
  });
  assert.match(glue.exportFile('text nil').error, /no empty leaves/);
  assert.match(glue.exportFile('png').error, /export takes text, svg, dot or tikz, found "png"/);
  const typed = glue.run('export svg tree.svg');
  assert.match(typed.errors[0], /the Export buttons/);
  glue.run('clear');
  assert.equal(glue.exportFile('svg').error, 'export: both trees are empty; nothing to draw');
  assert.match(glue.exportFile('svg steps').error, /the last change, "clear", took no steps/);
  glue.reset();
});

test('a worksheet on the page is the shell\'s, byte for byte', async () => {
  const glue = await openGlue();
  for (const [tree, kinds, latex] of [['textbook', '', 0], ['variant', 'cases,repair', 1]]) {
    const sheet = glue.worksheet('31', 5, tree, kinds, latex);
    const args = ['--worksheet', '31', '--count', '5', '--tree', tree, '--output', 'w',
      ...(kinds ? ['--kinds', kinds] : []), ...(latex ? ['--format', 'latex'] : [])];
    const extension = latex ? 'tex' : 'html';
    const written = nativeFiles([], args);
    assert.equal(sheet.sheet, written[`w.${extension}`]);
    assert.equal(sheet.answers, written[`w-answers.${extension}`]);
    assert.deepEqual(sheet.names, [`worksheet-31.${extension}`, `worksheet-31-answers.${extension}`]);
  }
  assert.match(glue.worksheet('x', 5, 'textbook', '', 0).error, /the seed is a whole number/);
  assert.match(glue.worksheet('1', 0, 'textbook', '', 0).error, /1 to 40 exercises/);
  assert.match(glue.worksheet('1', 5, 'both', '', 0).error, /variant or the textbook tree/);
  assert.match(glue.worksheet('1', 5, 'textbook', 'draw', 0).error, /found "draw"/);
});

test('with the 2-3-4 tree in view, each step says what it is in 2-3-4 terms, with the tree after it', async () => {
  const glue = await openGlue();
  glue.reset();
  glue.run('tree textbook');
  glue.run('insert 2 1 3 4');
  const plain = glue.run('remove 4');
  assert.equal(plain.view, 'rb');
  assert.ok(plain.steps.every((step) => !('fourStep' in step)) && !('four' in plain.trees[0]));
  glue.run('undo');
  assert.equal(glue.run('view both').view, 'both');
  const answer = glue.run('remove 1');
  const labels = (four) => four.boxes.map((box) => `${box.level}:[${box.keys.join(' ')}]`).join(' ');
  // [what the step says, the 2-3-4 tree after it, or null when the one
  // before stands]
  const seen = answer.steps.map((step) => [step.fourStep && step.fourStep.said,
    step.fourStep && step.fourStep.four && labels(step.fourStep.four)]);
  assert.deepEqual(seen, [
    [null, null],
    ['2-3-4: this step and the next make one move, shown after the next', null],
    ['2-3-4: 1 leaves the node [1], which is now empty: the extra black sits there', '0:[2] 1:[] 1:[3 4]'],
    ['2-3-4: this step and the next make one move, shown after the next', null],
    ['2-3-4: a key borrowed from the sibling [3 4] through the parent: 3 goes up into the parent\'s ' +
      'node, now [3], and the parent\'s 2 comes down into the empty node, now [2]; the sibling keeps [4]',
    '0:[3] 1:[2] 1:[4]'],
  ]);
  // The keys it moved, and every box's keys, by the ids of the step's tree.
  const borrow = answer.steps[4];
  const keyOf = new Map(borrow.tree.map(([id, key]) => [id, key]));
  assert.deepEqual(borrow.fourStep.moved.map((id) => keyOf.get(id)), [3, 2]);
  for (const box of borrow.fourStep.four.boxes) assert.deepEqual(box.ids.map((id) => keyOf.get(id)), box.keys);
  assert.equal(labels(answer.trees[0].four), '0:[3] 1:[2] 1:[4]');
  assert.deepEqual(answer.steps[2].fourStep.four.notes, ['[] a node that lost its key: the extra black sits there']);
});

test('a brief line of many keys runs in slices to what it makes whole, or stops with the trees put back', async () => {
  const glue = await openGlue();
  const lines = ['insert 1..2000', 'remove 2500..1 3000..2600'];
  glue.reset();
  glue.run(lines[0]);
  const whole = glue.run(lines[1]);
  glue.reset();
  glue.run(lines[0]);
  let answer = glue.run(lines[1], 2, true, 300);
  const seen = [];
  while (answer.goingOn) {
    seen.push([answer.keysDone, answer.keysTotal, answer.changed]);
    answer = glue.goOn(300);
  }
  // 2,901 keys, 300 a slice: nine slices go on, the tenth ends the line.
  assert.deepEqual(seen.map(([done]) => done), [300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700]);
  assert.ok(seen.every(([, total, changed]) => total === 2901 && changed === false));
  assert.deepEqual([answer.line, answer.verb, answer.changed, 'goingOn' in answer],
    [lines[1], 'remove', true, false]);
  assert.deepEqual(shapeOf(glue.run('print').trees[0].tree), shapeOf(whole.trees[0].tree));
  // Stopped between slices: the trees as before the line, which undo then passes.
  const before = shapeOf(glue.run('undo').trees[0].tree);
  glue.run('insert 5000..9000', 3, true, 1000);
  assert.match(glue.run('insert 1', 4).errors[0], /still running in slices/);
  const stopped = glue.abandon();
  assert.match(stopped.output.replace(/\n +/g, ' '),
    /^interrupted: insert stopped after 1,000 of its 4,001 keys; the tree is as it was before it\n$/);
  assert.deepEqual(shapeOf(stopped.trees[0].tree), before);
  assert.equal(glue.run('undo').trees[0].size, 0);
});
