// The grammars as the editors apply them: sample scripts tokenised by
// vscode-textmate (VS Code's own tokenizer) and highlighted by a headless Vim,
// each piece of text against the role it should have; and every written form
// of every command of the table highlighted as that command, every other
// letter case as no command.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { editorModule, kEditors, temporaryFolder } from './modules.mjs';

const vsctm = editorModule('vscode-textmate');
const oniguruma = editorModule('vscode-oniguruma');

// What each role is in VS Code (the innermost scope; any of a list) and in
// Vim (the syntax item's name up to its "_").
const kRoles = {
  comment: ['comment.block.veltrax', 'veltraxComment'],
  literal: ['string.unquoted.literal.veltrax', 'veltraxLiteral'],
  'literal-mark': [['punctuation.definition.string.begin.veltrax', 'punctuation.definition.string.end.veltrax'],
    'veltraxLiteralMark'],
  'line-break': ['constant.character.line-break.veltrax', 'veltraxLineBreak'],
  command: ['keyword.control.command.veltrax', 'veltraxCommand'],
  mark: [['punctuation.definition.command.begin.veltrax', 'punctuation.definition.command.end.veltrax'],
    'veltraxMark'],
  unknown: ['invalid.illegal.unknown-command.veltrax', 'veltraxUnknown'],
  variable: ['variable.other.veltrax', 'veltraxVariable'],
  'bad-name': ['invalid.illegal.name.veltrax', 'veltraxBadName'],
  'bad-count': ['invalid.illegal.count.veltrax', 'veltraxBadCount'],
  operator: [['keyword.operator.assignment.veltrax', 'keyword.operator.comparison.veltrax',
    'keyword.operator.reference.veltrax'], 'veltraxOperator'],
  value: ['string.unquoted.value.veltrax', 'veltraxValue'],
  text: ['string.quoted.other.veltrax', 'veltraxText'],
  'text-mark': [['punctuation.definition.string.begin.veltrax', 'punctuation.definition.string.end.veltrax'],
    'veltraxTextMark'],
  number: ['constant.numeric.veltrax', 'veltraxNumber'],
  separator: ['punctuation.separator.veltrax', 'veltraxSeparator'],
  script: ['entity.name.function.script.veltrax', 'veltraxScript'],
  program: ['entity.name.function.program.veltrax', 'veltraxProgram'],
  dropped: ['invalid.illegal.dropped.veltrax', 'veltraxDropped'],
  arguments: ['string.unquoted.arguments.veltrax', 'veltraxArguments'],
  header: ['string.unquoted.text.veltrax', 'veltraxHeader'],
  'file-name': ['string.unquoted.file-name.veltrax', 'veltraxFileName'],
  end: ['keyword.control.end-of-text.veltrax', 'veltraxEnd'],
  'after-end': ['comment.block.after-end.veltrax', 'veltraxAfterEnd'],
  filler: ['comment.block.filler.veltrax-linked', 'veltraxFiller'],
  'entry-mark': [['punctuation.definition.entry.begin.veltrax-linked', 'punctuation.definition.entry.end.veltrax-linked'],
    'veltraxEntryMark'],
  'entry-name': ['entity.name.section.veltrax-linked', 'veltraxEntryName'],
  'file-end': ['keyword.control.end-of-file.veltrax-linked', 'veltraxEnd'],
  'after-file-end': ['comment.block.after-end.veltrax-linked', 'veltraxAfterEnd'],
};

// Each sample's pieces in text order: a piece is looked for after the one before.
const kSamples = [
  { name: 'text, marks and comments', file: 'S.VXC', text: '~CLEAR~#Hello, world.#@ a note ~MORE~',
    expect: [['~', 'mark'], ['CLEAR', 'command'], ['~', 'mark'], ['#', 'literal-mark'], ['Hello, world.', 'literal'],
      ['#', 'literal-mark'], ['@', 'line-break'], [' a note ', 'comment'], ['MORE', 'command']] },
  { name: 'literal text over lines, either mark closing either', file: 'S.VXC',
    text: '#one ~CLEAR~ @\ntwo^ after ~Clear~', expect: [['one ~CLEAR~ @', 'literal'], ['two', 'literal'],
      ['^', 'literal-mark'], [' after ', 'comment'], ['Clear', 'command']] },
  { name: 'variables, values and texts', file: 'S.VXC',
    text: '~SET A=Hello there~~GET n~~USE A~~IF NOT A=<yes>>NEXT~~If b=<*A> MENU~~APPEND Total: <12> units~~PRINT Z~',
    expect: [['SET', 'command'], ['A', 'variable'], ['=', 'operator'], ['Hello there', 'value'], ['GET', 'command'],
      ['n', 'variable'], ['USE', 'command'], ['A', 'variable'], ['IF NOT', 'command'], ['A', 'variable'],
      ['=', 'operator'], ['<', 'text-mark'], ['yes', 'text'], ['>', 'text-mark'], ['NEXT', 'script'],
      ['If', 'command'], ['b', 'variable'], ['*', 'operator'], ['A', 'variable'], ['MENU', 'script'],
      ['APPEND', 'command'], ['Total: ', 'text'], ['<', 'text-mark'], ['12', 'text'], ['>', 'text-mark'],
      [' units', 'text'], ['PRINT', 'command'], ['Z', 'variable']] },
  { name: 'a value over two lines', file: 'S.VXC', text: '~SET A=one\ntwo~#x#',
    expect: [['A', 'variable'], ['one', 'value'], ['two', 'value'], ['~', 'mark'], ['x', 'literal']] },
  { name: 'names, programs and counts', file: 'S.VXC',
    text: '~SET AB=x~~GET 1~~RUN EDIT.COM:LETTER.TXT~~RUN EDIT.COM :LETTER.TXT~~DO DEMO 3~~DO DEMO~~CALL MENU 14~',
    expect: [['AB', 'bad-name'], ['x', 'value'], ['1', 'bad-name'], ['EDIT.CO', 'program'], ['M', 'dropped'],
      [':', 'separator'], ['LETTER.TXT', 'arguments'], ['EDIT.COM', 'program'], [':', 'separator'],
      ['LETTER.TXT', 'arguments'], ['DEMO', 'script'], ['3', 'number'], ['DEMO', 'bad-count'], ['MENU', 'script']] },
  { name: 'numbers and the other arguments', file: 'S.VXC',
    text: '~XY10,5~~COLOR$0E~~SOUND440,250~~CENTER12 <Hello>~~PAUSE1500~~OPEN REPORT.TXT~~PROGRAM Museum Tour~',
    expect: [['10', 'number'], [',', 'separator'], ['5', 'number'], ['$0E', 'number'], ['440', 'number'],
      [',', 'separator'], ['250', 'number'], ['12', 'number'], ['<', 'text-mark'], ['Hello', 'text'],
      ['>', 'text-mark'], ['1500', 'number'], ['REPORT.TXT', 'file-name'], ['Museum Tour', 'header']] },
  { name: 'tokens that match no command', file: 'S.VXC', text: '~cLEAR~~CLEAR ~~iF A=<x>>B~~~~MORE~',
    expect: [['cLEAR', 'unknown'], ['CLEAR ', 'unknown'], ['iF A=<x>>B', 'unknown'], ['~~', 'mark'],
      ['MORE', 'command']] },
  { name: 'nothing after a Ctrl-Z is loaded', file: 'S.VXC', text: '~CLEAR~#shown#\x1a~MORE~ #never#\nlines after',
    expect: [['shown', 'literal'], ['\x1a', 'end'], ['~MORE~ #never#', 'after-end'], ['lines after', 'after-end']] },
  { name: 'a Ctrl-Z inside literal text and a command', file: 'S.VXC', text: '#text\x1a more# ~CLEAR~',
    expect: [['text', 'literal'], ['\x1a', 'end'], [' more# ~CLEAR~', 'after-end']] },
  { name: 'CR LF line ends', file: 'S.VXC', text: '~CLEAR~\r\n#a#\r\nnote\r\n',
    expect: [['CLEAR', 'command'], ['a', 'literal'], ['note', 'comment']] },
  { name: 'a linked-scripts file', file: 'L.VXL',
    text: 'Filler text %MENU%\n~CLEAR~#Hello|~MORE~\n|more filler %B.VXC%#x#|\n\x1a%NEVER%#x#|\n',
    expect: [['Filler text ', 'filler'], ['%', 'entry-mark'], ['MENU', 'entry-name'], ['%', 'entry-mark'],
      ['CLEAR', 'command'], ['Hello', 'literal'], ['|', 'entry-mark'], ['~MORE~', 'filler'], ['|', 'filler'],
      ['more filler ', 'filler'], ['B.VXC', 'entry-name'], ['x', 'literal'], ['|', 'entry-mark'],
      ['\x1a', 'file-end'], ['%NEVER%#x#|', 'after-file-end']] },
  { name: 'a body ends at its "|" whatever it is in', file: 'L.VXL',
    text: '%A%#one\x1a two#|%B%~SET A=x|%C%~CLEAR~|',
    expect: [['one', 'literal'], ['\x1a', 'end'], [' two#', 'after-end'], ['|', 'entry-mark'], ['B', 'entry-name'],
      ['SET', 'command'], ['x', 'value'], ['|', 'entry-mark'], ['C', 'entry-name'], ['CLEAR', 'command'],
      ['|', 'entry-mark']] },
];

// ---------------------------------------------------------------------------
// The two engines: the role-defining name of every character of a text.

const grammarFiles = {
  'source.veltrax': path.join(kEditors, 'vscode/syntaxes/veltrax.tmLanguage.json'),
  'source.veltrax-linked': path.join(kEditors, 'vscode/syntaxes/veltrax-linked.tmLanguage.json'),
};

async function LoadGrammars() {
  const wasm = fs.readFileSync(path.join(path.dirname(editorModule.resolve('vscode-oniguruma')), 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scope) => {
      const file = grammarFiles[scope];
      return file ? vsctm.parseRawGrammar(fs.readFileSync(file, 'utf8'), file) : null;
    },
  });
  return {
    '.VXC': await registry.loadGrammar('source.veltrax'),
    '.VXL': await registry.loadGrammar('source.veltrax-linked'),
  };
}

// The innermost scope of each character, "" for the line ends, as VS Code
// tokenises a document: line by line, without its line ends.
function TextMateScopes(grammar, text) {
  const scopes = [];
  let state = vsctm.INITIAL;
  for (const line of text.split('\n')) {
    const content = line.endsWith('\r') ? line.slice(0, -1) : line;
    const result = grammar.tokenizeLine(content, state);
    for (const token of result.tokens) {
      for (let i = token.startIndex; i < Math.min(token.endIndex, content.length); ++i) {
        scopes.push(token.scopes[token.scopes.length - 1]);
      }
    }
    for (let i = content.length; i <= line.length; ++i) scopes.push('');  // the "\r" and the "\n"
    state = result.ruleStack;
  }
  return scopes.slice(0, text.length);
}

const kVimDump = `
let out = []
for l in range(1, line('$'))
  for c in range(1, col([l, '$']) - 1)
    call add(out, l . ' ' . c . ' ' . synIDattr(synID(l, c, 1), 'name'))
  endfor
endfor
call writefile(out, $VELTRAX_VIM_OUT)
`;

// The syntax item of each character as Vim highlights the file, headless,
// with the syntax file and its file-type detection as the package installs them.
function VimGroups(text, file) {
  const folder = temporaryFolder();
  fs.writeFileSync(path.join(folder, file), text, 'latin1');
  fs.writeFileSync(path.join(folder, 'dump.vim'), kVimDump);
  const out = path.join(folder, 'out');
  execFileSync('vim', ['-es', '-N', '-u', 'NONE', '-i', 'NONE', '--cmd', `set rtp^=${path.join(kEditors, 'vim')}`,
    '--cmd', 'filetype on', '--cmd', 'syntax on', file, '-c', 'source dump.vim', '-c', 'qa!'],
  { cwd: folder, env: { ...process.env, VELTRAX_VIM_OUT: out }, stdio: ['ignore', 'ignore', 'inherit'] });
  const byPlace = new Map();
  for (const line of fs.readFileSync(out, 'utf8').split('\n').filter(Boolean)) {
    const [row, column, name = ''] = line.split(' ');
    byPlace.set(`${row} ${column}`, name.split('_')[0]);
  }
  const groups = [];
  let row = 1;
  let column = 1;
  for (const character of text) {
    if (character === '\n') {
      groups.push('');
      ++row;
      column = 1;
      continue;
    }
    groups.push(character === '\r' ? '' : byPlace.get(`${row} ${column}`) ?? '');
    ++column;
  }
  return groups;
}

// The characters of each piece against its role in both engines; the failures, one line each.
function Mismatches(sample, scopes, groups) {
  const wrong = [];
  let from = 0;
  for (const [piece, role] of sample.expect) {
    const at = sample.text.indexOf(piece, from);
    assert.notEqual(at, -1, `${sample.name}: no ${JSON.stringify(piece)} after offset ${from}`);
    const [scope, group] = kRoles[role];
    for (let i = at; i < at + piece.length; ++i) {
      if (sample.text[i] === '\n' || sample.text[i] === '\r') continue;
      const scopesAllowed = Array.isArray(scope) ? scope : [scope];
      if (!scopesAllowed.includes(scopes[i])) {
        wrong.push(`VS Code: ${JSON.stringify(sample.text[i])} at ${i} of ${JSON.stringify(piece)} is ${scopes[i]}, not ${role}`);
      }
      if (groups[i] !== group) {
        wrong.push(`Vim: ${JSON.stringify(sample.text[i])} at ${i} of ${JSON.stringify(piece)} is ${groups[i]}, not ${role}`);
      }
    }
    from = at + piece.length;
  }
  return wrong;
}

const grammars = await LoadGrammars();

test('every piece of the samples has its role in VS Code and in Vim', () => {
  for (const sample of kSamples) {
    const extension = path.extname(sample.file);
    const wrong = Mismatches(sample, TextMateScopes(grammars[extension], sample.text), VimGroups(sample.text, sample.file));
    assert.deepEqual(wrong, [], sample.name);
  }
});

// The command table as the interpreter holds it, and whether a token is a command by it.
const kTable = JSON.parse(execFileSync(process.env.VELTRAX_COMMAND_FORMS, { encoding: 'utf8' }));
const Holds = (row, token) => (row.test === 'whole' ? row.forms.includes(token) : row.forms.some((f) => token.startsWith(f)));
const IsCommand = (token) => kTable.some((row) => Holds(row, token));

test('every written form of the table is a command, other letter cases are not', () => {
  const tokens = [];
  for (const row of kTable) {
    for (const form of row.forms) {
      const swapped = form[1] === form[1].toUpperCase() ? form[1].toLowerCase() : form[1].toUpperCase();
      for (const written of [form, form[0] + swapped + form.slice(2)]) {
        const token = written.endsWith('~') ? written : written + '1~';
        const word = written.slice(1).replace(/[ ~]$/, '');
        tokens.push({ token, word, role: IsCommand(token) ? 'command' : 'unknown' });
      }
    }
  }
  assert.ok(tokens.filter((t) => t.role === 'unknown').length > 0 && tokens.length > 2 * 37);
  const text = tokens.map((t) => t.token).join('\n');
  const sample = { name: 'the command table', text, expect: [] };
  for (const { token, word, role } of tokens) sample.expect.push([token.slice(0, 1), 'mark'], [word, role]);
  assert.deepEqual(Mismatches(sample, TextMateScopes(grammars['.VXC'], text), VimGroups(text, 'T.VXC')), []);
});
