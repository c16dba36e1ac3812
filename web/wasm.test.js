// The WebAssembly build under node's own test runner: the demonstration's
// transcript, and the glue's answers as the page receives them.
//   RB_WEB_BUILD=build-web RB_TRANSCRIPT=tests/data/transcript.txt node --test web/wasm.test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const build = process.env.RB_WEB_BUILD;
const transcript = process.env.RB_TRANSCRIPT;
if (!build || !transcript) {
  throw new Error('RB_WEB_BUILD (the page\'s build folder) and RB_TRANSCRIPT must be set');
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
  const run = module.cwrap('rb_run', 'number', ['number', 'number', 'number', 'number']);
  const strict = new TextDecoder('utf-8', { fatal: true });
  const answerAt = (pointer) => {
    const end = module.HEAPU8.indexOf(0, pointer);
    return JSON.parse(strict.decode(module.HEAPU8.slice(pointer, end)));
  };
  return {
    run(line, number = 0, brief = false) {
      const bytes = typeof line === 'string' ? new TextEncoder().encode(line) : Uint8Array.from(line);
      const pointer = module._malloc(bytes.length + 1);
      try {
        module.HEAPU8.set(bytes, pointer);
        return answerAt(run(pointer, bytes.length, number, brief ? 1 : 0));
      } finally {
        module._free(pointer);
      }
    },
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
    assert.ok(Array.isArray(answer.tree), name);
  }
  // The lines without an error ran.
  assert.deepEqual(glue.run('print').tree.map((node) => node[1]), [5, 6, 7, 8, 9]);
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
    const trace = answer.steps.map((step) => '  '.repeat(step.depth) + step.text + '\n').join('');
    assert.equal(answer.output, output === TRACE ? trace : output, line);
    assert.equal(answer.steps.length > 0, /^(insert|remove) /.test(line), `${line}: steps`);
  }
});

test('an address\'s lines run briefly, with their numbers in the errors', async () => {
  const glue = await openGlue();
  glue.reset();
  assert.deepEqual(glue.run('insert 1..5', 1, true),
    { line: 'insert 1..5', errors: [], verb: 'insert', changed: true, quit: false });
  const bad = glue.run('insert 6 x', 2, true);
  assert.deepEqual(Object.keys(bad), ['line', 'errors', 'verb', 'changed', 'quit']);
  assert.match(bad.errors[0], /^line 2: .*found "x"/);
  assert.equal(glue.run('print', 3).size, 5);
});

test('the page shows the variant alone: tree textbook and tree both are refused', async () => {
  const glue = await openGlue();
  glue.reset();
  glue.run('insert 1 2 3 6 7 5 4');
  const picture = glue.run('print').picture;
  for (const line of ['tree textbook', 'tree both']) {
    const answer = glue.run(line, 4);
    assert.deepEqual([answer.verb, answer.changed], ['', false], line);
    assert.match(answer.errors[0], /^line 4: the page shows this library's tree alone/, line);
    assert.equal(answer.picture, picture, line);
  }
  const chosen = glue.run('tree variant');
  assert.deepEqual([chosen.verb, chosen.errors], ['tree', []]);
  assert.equal(glue.run('print').picture, picture);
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
