// Writes the editors' grammars from the command table: the TextMate grammars
// of scripts and of linked-scripts files, and the Vim syntax file.
//
//   node editors/generate.mjs COMMAND_FORMS_PROGRAM [--check]
//
// The program is vx_command_forms of the build, which prints the table. With
// --check nothing is written: the run fails when a file in the tree is not
// what the table makes of it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// How each command's argument is read, by the command's name in the table.
const kArgumentKinds = {
  '~RUN': 'program', '~DO': 'do', '~CALL': 'call', '~SET': 'set', '~IF NOT': 'condition', '~IF': 'condition',
  '~GET': 'variable', '~USE': 'variable', '~PROGRAM': 'header', '~AUTHOR': 'header',
  '~TIME~': 'none', '~DATE~': 'none', '~MORE~': 'none', '~ENTER': 'ignored', '~HALT~': 'none', '~DOS~': 'none',
  '~RED~': 'none', '~BLUE~': 'none', '~GREEN~': 'none', '~WHITE~': 'none', '~BLACK~': 'none', '~CYAN~': 'none',
  '~YELLOW~': 'none', '~MAGENTA~': 'none', '~CLEAR~': 'none', '~SOUND': 'numbers', '~ASCII': 'number',
  '~XY': 'numbers', '~HISTORY~': 'none', '~BACK': 'ignored', '~COLOR': 'number', '~BCOLOR': 'number',
  '~CENTER': 'center', '~PAUSE': 'number', '~OPEN': 'file', '~APPEND': 'line', '~PRINT': 'line',
  // The extensions.
  '~+KEY~': 'none', '~+ICE~': 'none', '~+BLINK~': 'none', '~+GLYPH': 'number', '~+KEEP~': 'none',
  '~+END~': 'none',
};

// The scopes, after TextMate's naming conventions so that every theme colours them.
const S = {
  comment: 'comment.block.veltrax',
  literal: 'string.unquoted.literal.veltrax',
  literalBegin: 'punctuation.definition.string.begin.veltrax',
  literalEnd: 'punctuation.definition.string.end.veltrax',
  lineBreak: 'constant.character.line-break.veltrax',
  end: 'keyword.control.end-of-text.veltrax',
  afterEnd: 'comment.block.after-end.veltrax',
  command: 'keyword.control.command.veltrax',
  markBegin: 'punctuation.definition.command.begin.veltrax',
  markEnd: 'punctuation.definition.command.end.veltrax',
  unknown: 'invalid.illegal.unknown-command.veltrax',
  variable: 'variable.other.veltrax',
  badName: 'invalid.illegal.name.veltrax',
  badCount: 'invalid.illegal.count.veltrax',
  dropped: 'invalid.illegal.dropped.veltrax',
  assignment: 'keyword.operator.assignment.veltrax',
  comparison: 'keyword.operator.comparison.veltrax',
  reference: 'keyword.operator.reference.veltrax',
  value: 'string.unquoted.value.veltrax',
  text: 'string.quoted.other.veltrax',
  textBegin: 'punctuation.definition.string.begin.veltrax',
  textEnd: 'punctuation.definition.string.end.veltrax',
  number: 'constant.numeric.veltrax',
  separator: 'punctuation.separator.veltrax',
  script: 'entity.name.function.script.veltrax',
  program: 'entity.name.function.program.veltrax',
  arguments: 'string.unquoted.arguments.veltrax',
  header: 'string.unquoted.text.veltrax',
  fileName: 'string.unquoted.file-name.veltrax',
  filler: 'comment.block.filler.veltrax-linked',
  entryName: 'entity.name.section.veltrax-linked',
  entryBegin: 'punctuation.definition.entry.begin.veltrax-linked',
  entryEnd: 'punctuation.definition.entry.end.veltrax-linked',
  fileEnd: 'keyword.control.end-of-file.veltrax-linked',
  afterFileEnd: 'comment.block.after-end.veltrax-linked',
};

const kNumber = '[+-]?(?:[0-9]+|\\$[0-9A-Fa-f]+)';

// One row of the table as the grammars need it: its words without "~" and
// without the blank or "~" that ends them.
function Command(row) {
  const kind = kArgumentKinds[row.name];
  if (kind === undefined) throw new Error(`no argument kind for ${row.name}: add it to generate.mjs`);
  const endings = new Set(row.forms.map((form) => (form.endsWith('~') ? '~' : form.endsWith(' ') ? ' ' : '')));
  if (endings.size !== 1) throw new Error(`the forms of ${row.name} end in different ways`);
  const ending = [...endings][0];
  if ((ending === '~') !== (kind === 'none')) throw new Error(`${row.name}: a word ending in "~" takes no argument`);
  const words = row.forms.map((form) => form.slice(1, ending === '' ? undefined : -1));
  const name = row.name.replace(/~/g, '');
  return {
    // An extension's mark, the first character after the "~", becomes a word,
    // so that the id stays a name in both editors.
    id: (row.extension ? `extension-${name.slice(1)}` : name).replace(/ /g, '-').toLowerCase(),
    kind,
    ending,
    words,
  };
}

// ---------------------------------------------------------------------------
// TextMate. A linked-scripts file holds scripts that end at its "|" whatever
// they are in the middle of, so its copy of the script rules stops there too.

function ScriptRepository(commands, linked) {
  const x = linked ? '~|\\x1a' : '~\\x1a';  // what ends a run of argument text
  const cut = linked ? '|(?=\\|)' : '';
  const captures = (...names) => Object.fromEntries(names.map((name, i) => [String(i + 1), { name }]).filter(([, n]) => n.name));
  const endOfText = { include: '#end-of-text' };
  const textRegion = (patterns) => ({
    begin: '(<)', beginCaptures: captures(S.textBegin), end: `(>)|(?=[${x}])`, endCaptures: captures(S.textEnd),
    contentName: S.text, patterns: [...patterns, endOfText],
  });
  const numbers = [{ match: kNumber, name: S.number }];
  const kinds = {
    program: { patterns: [
      { match: `\\G([^:${x}]*)( )(:)([^${x}]*)`, captures: captures(S.program, null, S.separator, S.arguments) },
      { match: `\\G([^:${x}]*)([^:${x}])(:)([^${x}]*)`, captures: captures(S.program, S.dropped, S.separator, S.arguments) },
      { match: `\\G([^${x}]+)`, captures: captures(S.program) },
    ] },
    do: { patterns: [
      { match: `\\G([^ ${x}]*)( )( *${kNumber})(?=[${x}])`, captures: captures(S.script, null, S.number) },
      { match: `\\G([^ ${x}]*)( )`, captures: captures(S.script) },
      { match: `\\G([^ ${x}]+)`, captures: captures(S.badCount) },
    ] },
    call: { patterns: [{ match: `\\G([^ ${x}]+)`, captures: captures(S.script) }] },
    set: { patterns: [{
      begin: `\\G(?:([A-Za-z])|([^=${x}]*))(=)`, beginCaptures: captures(S.variable, S.badName, S.assignment),
      end: `(?=[${x}])`, contentName: S.value,
    }] },
    condition: { patterns: [
      { match: `\\G(?:([A-Za-z])|([^=${x}]*))(=)`, captures: captures(S.variable, S.badName, S.comparison) },
      textRegion([{ match: '(\\*)([A-Za-z])(?=>)', captures: captures(S.reference, S.variable) }]),
      { match: `(?<=>)([^${x}])([^${x}]*)`, captures: captures(null, S.script) },
    ] },
    variable: { patterns: [
      { match: `\\G([A-Za-z])(?=[${x}])`, captures: captures(S.variable) },
      { match: `\\G([^${x}]+)`, captures: captures(S.badName) },
    ] },
    header: { contentName: S.header, patterns: [] },
    file: { contentName: S.fileName, patterns: [] },
    ignored: { patterns: [] },
    number: { patterns: numbers },
    numbers: { patterns: [...numbers, { match: ',', name: S.separator }] },
    center: { patterns: [...numbers, textRegion([])] },
    line: { patterns: [
      { match: `\\G([A-Za-z])(?=[${x}])`, captures: captures(S.variable) },
      { begin: `\\G(?=[^${x}]*[<>])`, end: `(?=[${x}])`, contentName: S.text,
        patterns: [{ match: '[<>]', name: S.textBegin }, endOfText] },
      { match: `\\G([^${x}]+)`, captures: captures(S.badName) },
    ] },
  };
  const alternatives = (words) => words.map((word) => word.replace(/[^A-Za-z ]/g, '\\$&')).join('|');
  const rules = commands.map((command) => {
    const name = `meta.command.${command.id}.veltrax`;
    if (command.kind === 'none') {
      return { match: `(~)(${alternatives(command.words)})(~)`, name, captures: captures(S.markBegin, S.command, S.markEnd) };
    }
    const kind = kinds[command.kind];
    const rule = {
      begin: `(~)(${alternatives(command.words)})${command.ending === ' ' ? ' ' : ''}`,
      beginCaptures: captures(S.markBegin, S.command),
      end: `(~)${cut}`, endCaptures: captures(S.markEnd), name,
    };
    if (kind.contentName) rule.contentName = kind.contentName;
    rule.patterns = [...kind.patterns, endOfText];
    return rule;
  });
  rules.push({
    begin: '(~)', beginCaptures: captures(S.markBegin), end: `(~)${cut}`, endCaptures: captures(S.markEnd),
    name: 'meta.command.unknown.veltrax', contentName: S.unknown, patterns: [endOfText],
  });
  return {
    script: { patterns: [endOfText, { include: '#command' }, { include: '#literal' },
      { include: '#line-break' }, { include: '#comment' }] },
    'end-of-text': {
      begin: '\\x1a', beginCaptures: { 0: { name: S.end } }, end: linked ? '(?=\\|)' : '(?!)', contentName: S.afterEnd,
    },
    literal: {
      begin: '[#^]', beginCaptures: { 0: { name: S.literalBegin } }, end: `[#^]${cut}`,
      endCaptures: { 0: { name: S.literalEnd } }, name: S.literal, patterns: [endOfText],
    },
    'line-break': { match: '@', name: S.lineBreak },
    comment: { match: linked ? '[^~#^@\\x1a|]+' : '[^~#^@\\x1a]+', name: S.comment },
    command: { patterns: rules },
  };
}

function ScriptGrammar(commands) {
  return {
    $schema: 'https://raw.githubusercontent.com/martinring/tmlanguage/master/tmlanguage.json',
    name: 'Veltrax script',
    scopeName: 'source.veltrax',
    comment: 'Generated from the command table by editors/generate.mjs: do not edit.',
    patterns: [{ include: '#script' }],
    repository: ScriptRepository(commands, false),
  };
}

function LinkedGrammar(commands) {
  return {
    $schema: 'https://raw.githubusercontent.com/martinring/tmlanguage/master/tmlanguage.json',
    name: 'Veltrax linked scripts',
    scopeName: 'source.veltrax-linked',
    comment: 'Generated from the command table by editors/generate.mjs: do not edit.',
    patterns: [{ include: '#end-of-file' }, { include: '#entry' }, { include: '#filler' }],
    repository: {
      'end-of-file': { begin: '\\x1a', beginCaptures: { 0: { name: S.fileEnd } }, end: '(?!)', contentName: S.afterFileEnd },
      entry: {
        begin: '(%)([^%]*)(%)',
        beginCaptures: { 1: { name: S.entryBegin }, 2: { name: S.entryName }, 3: { name: S.entryBegin } },
        end: '\\|', endCaptures: { 0: { name: S.entryEnd } },
        name: 'meta.entry.veltrax-linked', contentName: 'meta.embedded.block.veltrax',
        patterns: [{ include: '#script' }],
      },
      filler: { match: '[^%\\x1a]+', name: S.filler },
      ...ScriptRepository(commands, true),
    },
  };
}

// ---------------------------------------------------------------------------
// Vim. A linked-scripts file keeps each script in a region that its "|" ends
// (keepend), so the script items are the same in both kinds of file.

function VimSyntax(commands) {
  const vimWords = (command) => command.words.join('\\|');
  const lines = [];
  const add = (...more) => lines.push(...more);
  // Each kind's items, and the items a command word is followed by.
  const kinds = {
    program: {
      next: 'veltraxProgram_whole,veltraxProgram_dropping,veltraxProgram_run',
      items: [
        'syn match veltraxProgram_whole /[^~\\x1a]\\+/ contained',
        'syn match veltraxProgram_dropping /[^:~\\x1a]*\\ze[^: ~\\x1a]:/ contained nextgroup=veltraxDropped_run',
        'syn match veltraxProgram_run /[^:~\\x1a]*\\ze :/ contained nextgroup=veltraxSeparator_blank',
        'syn match veltraxDropped_run /[^:~\\x1a]\\ze:/ contained nextgroup=veltraxSeparator_colon',
        'syn match veltraxSeparator_blank / :/ contained nextgroup=veltraxArguments_run',
        'syn match veltraxSeparator_colon /:/ contained nextgroup=veltraxArguments_run',
        'syn match veltraxArguments_run /[^~\\x1a]*/ contained',
      ],
    },
    do: {
      next: 'veltraxBadCount_do,veltraxScript_do',
      items: [
        'syn match veltraxBadCount_do /[^ ~\\x1a]\\+/ contained',
        'syn match veltraxScript_do /[^ ~\\x1a]*\\ze / contained nextgroup=veltraxNumber_count',
        `syn match veltraxNumber_count / *${VimNumber()}\\ze\\~/ contained`,
      ],
    },
    call: { next: 'veltraxScript_call', items: ['syn match veltraxScript_call /[^ ~\\x1a]\\+/ contained'] },
    set: {
      next: 'veltraxBadName_set,veltraxVariable_set',
      items: [
        'syn match veltraxBadName_set /[^=~\\x1a]*\\ze=/ contained nextgroup=veltraxOperator_set',
        'syn match veltraxVariable_set /[A-Za-z]\\ze=/ contained nextgroup=veltraxOperator_set',
        'syn match veltraxOperator_set /=/ contained nextgroup=veltraxValue_set',
        'syn region veltraxValue_set start=/\\ze./ end=/\\ze\\~/ contained contains=veltraxAfterEnd',
      ],
    },
    condition: {
      next: 'veltraxBadName_if,veltraxVariable_if',
      contains: 'veltraxText_if,veltraxScript_if',
      items: [
        'syn match veltraxBadName_if /[^=~\\x1a]*\\ze=/ contained nextgroup=veltraxOperator_if',
        'syn match veltraxVariable_if /[A-Za-z]\\ze=/ contained nextgroup=veltraxOperator_if',
        'syn match veltraxOperator_if /=/ contained',
        'syn region veltraxText_if matchgroup=veltraxTextMark start=/</ end=/>/ contained contains=veltraxOperator_reference',
        'syn match veltraxOperator_reference /\\*\\ze[A-Za-z]>/ contained nextgroup=veltraxVariable_reference',
        'syn match veltraxVariable_reference /[A-Za-z]/ contained',
        'syn match veltraxScript_if />\\@1<=[^~\\x1a]\\zs[^~\\x1a]*/ contained',
      ],
    },
    variable: {
      next: 'veltraxBadName_variable,veltraxVariable_variable',
      items: [
        'syn match veltraxBadName_variable /[^~\\x1a]\\+/ contained',
        'syn match veltraxVariable_variable /[A-Za-z]\\ze\\~/ contained',
      ],
    },
    header: { region: 'veltraxHeader', items: [] },
    file: { region: 'veltraxFileName', items: [] },
    ignored: { items: [] },
    number: { contains: 'veltraxNumber', items: [] },
    numbers: { contains: 'veltraxNumber,veltraxSeparator', items: [] },
    center: {
      contains: 'veltraxNumber,veltraxText_center',
      items: ['syn region veltraxText_center matchgroup=veltraxTextMark start=/</ end=/>/ contained'],
    },
    line: {
      next: 'veltraxBadName_line,veltraxVariable_line,veltraxText_line',
      items: [
        'syn match veltraxBadName_line /[^~\\x1a]\\+/ contained',
        'syn match veltraxVariable_line /[A-Za-z]\\ze\\~/ contained',
        'syn match veltraxText_line /[^~\\x1a]*[<>][^~\\x1a]*/ contained contains=veltraxTextMark',
      ],
    },
  };
  add('" Vim syntax file',
    '" Language: Veltrax command scripts (.VXC) and linked-scripts files (.VXL)',
    '" Maintainer: the Veltrax project',
    '" Generated from the command table by editors/generate.mjs: do not edit.',
    '',
    'if exists("b:current_syntax")',
    '  finish',
    'endif',
    '',
    '" A token is known only from every byte before it.',
    'syn sync fromstart',
    'syn case match',
    "let s:linked = expand('%:e') =~? '^vxl$'",
    '',
    '" Outside the marks everything is a comment; "@" is a line break.',
    'syn match veltraxComment /[^~#^@\\x1a]\\+/ contained',
    'syn match veltraxLineBreak /@/ contained',
    'syn region veltraxLiteral matchgroup=veltraxLiteralMark start=/[#^]/ end=/[#^]/ contained contains=veltraxAfterEnd',
    '" Loading stops at the first Ctrl-Z.',
    'syn region veltraxAfterEnd matchgroup=veltraxEnd start=/\\%x1a/ end=/\\%$/ contained',
    'syn match veltraxNumber /[+-]\\=\\%(\\d\\+\\|\\$\\x\\+\\)/ contained',
    'syn match veltraxSeparator /,/ contained',
    'syn match veltraxTextMark /[<>]/ contained',
    'syn match veltraxMark /\\~/ contained',
    '',
    '" A token that matches no command. Where items start at one place the one',
    '" defined last wins: the commands come after it, in the reverse order of',
    '" the table, so that ~IF NOT wins over ~IF as the table has it.',
    'syn region veltraxUnknown matchgroup=veltraxMark start=/\\~/ end=/\\~/ contained contains=veltraxAfterEnd');
  const itemsWritten = new Set();
  const clusters = [];
  for (const command of [...commands].reverse()) {
    const words = vimWords(command);
    const kind = kinds[command.kind];
    const id = command.id.replace(/-/g, '');  // a Vim group name holds no "-"
    add('', `" ${command.words[0]}`);
    if (command.kind === 'none') {
      add(`syn match veltraxCommand_${id} /\\~\\%(${words}\\)\\~/ contained contains=veltraxMark`);
      clusters.push(`veltraxCommand_${id}`);
      continue;
    }
    const blank = command.ending === ' ' ? ' ' : '';
    const contains = [`veltraxCommand_${id}`, ...(kind.contains ? [kind.contains] : []), 'veltraxAfterEnd'];
    add(`syn region ${kind.region ?? 'veltraxToken'} matchgroup=veltraxMark start=/\\~\\ze\\%(${words}\\)${blank}/ ` +
        `end=/\\~/ keepend contained contains=${contains.join(',')}`);
    add(`syn match veltraxCommand_${id} /\\~\\@1<=\\%(${words}\\)${blank}/ contained` +
        (kind.next ? ` nextgroup=${kind.next}` : ''));
    if (!itemsWritten.has(command.kind)) {
      itemsWritten.add(command.kind);
      add(...kind.items);
    }
  }
  add('',
    'syn cluster veltraxScript contains=veltraxComment,veltraxLineBreak,veltraxLiteral,veltraxAfterEnd,veltraxUnknown,' +
      [...new Set(['veltraxToken', 'veltraxHeader', 'veltraxFileName', ...clusters])].join(','),
    '',
    'if s:linked',
    '  " Filler, then entries: "%" name "%", the script, "|"; a Ctrl-Z in the filler ends the file.',
    '  syn match veltraxFiller /[^%\\x1a]\\+/',
    '  syn region veltraxAfterEnd matchgroup=veltraxEnd start=/\\%x1a/ end=/\\%$/',
    '  syn match veltraxEntryMark /%[^%]*%/ contains=veltraxEntryName nextgroup=veltraxEntryBody skipnl skipempty',
    '  syn match veltraxEntryName /[^%]\\+/ contained',
    '  syn region veltraxEntryBody start=/\\ze./ matchgroup=veltraxEntryMark end=/|/ keepend contained contains=@veltraxScript',
    'else',
    '  syn region veltraxScriptText start=/\\%^/ end=/\\%$/ contains=@veltraxScript',
    'endif',
    '');
  const links = [
    ['Comment', 'Comment'], ['LineBreak', 'Special'], ['Literal', 'String'], ['LiteralMark', 'Delimiter'],
    ['End', 'Special'], ['AfterEnd', 'Comment'], ['Mark', 'Delimiter'], ['Command', 'Statement'],
    ['Unknown', 'Error'], ['Variable', 'Identifier'], ['BadName', 'Error'], ['BadCount', 'Error'],
    ['Dropped', 'Error'], ['Operator', 'Operator'], ['Value', 'String'], ['Text', 'String'],
    ['TextMark', 'Delimiter'], ['Number', 'Number'], ['Separator', 'Delimiter'], ['Script', 'Function'],
    ['Program', 'Function'], ['Arguments', 'String'], ['Header', 'String'], ['FileName', 'String'],
    ['Filler', 'Comment'], ['EntryName', 'Title'], ['EntryMark', 'Delimiter'],
  ];
  for (const [group, target] of links) add(`hi def link veltrax${group} ${target}`);
  // Items named veltraxROLE_WHERE are coloured as veltraxROLE.
  const named = new Set();
  for (const line of lines) {
    for (const match of line.matchAll(/\bveltrax([A-Za-z]+)_[a-z]+/g)) named.add(match[0] + ' veltrax' + match[1]);
  }
  for (const pair of [...named].sort()) add(`hi def link ${pair}`);
  add('', 'let b:current_syntax = "veltrax"', '');
  return lines.join('\n');
}

function VimNumber() {
  return '[+-]\\=\\%(\\d\\+\\|\\$\\x\\+\\)';
}

// ---------------------------------------------------------------------------

const [program, ...options] = process.argv.slice(2);
if (!program) {
  console.error('usage: node editors/generate.mjs COMMAND_FORMS_PROGRAM [--check]');
  process.exit(2);
}
const table = JSON.parse(execFileSync(program, { encoding: 'utf8' }));
const commands = table.map(Command);
const json = (value) => JSON.stringify(value, null, 2) + '\n';
const outputs = {
  'vscode/syntaxes/veltrax.tmLanguage.json': json(ScriptGrammar(commands)),
  'vscode/syntaxes/veltrax-linked.tmLanguage.json': json(LinkedGrammar(commands)),
  'vim/syntax/veltrax.vim': VimSyntax(commands),
};
let stale = 0;
for (const [name, text] of Object.entries(outputs)) {
  const file = path.join(here, name);
  if (options.includes('--check')) {
    const now = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null;
    if (now !== text) {
      console.error(`editors/${name} is not what the command table makes: run node editors/generate.mjs ${program}`);
      stale = 1;
    }
  } else {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
  }
}
process.exit(stale);
