// vxcheck's SARIF log is valid SARIF 2.1.0: by the schema (ajv, with the
// schema the SARIF Multitool ships) and by the Multitool's own validation;
// and it says what a code scanner needs: which rule, which file, where.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { pathToFileURL } from 'node:url';

import { editorModule, kModules, temporaryFolder } from './modules.mjs';

const Ajv2020 = editorModule('ajv/dist/2020');
const addFormats = editorModule('ajv-formats');
const kMultitool = path.join(kModules, '@microsoft/sarif-multitool-linux');
const kVxcheck = path.resolve(process.env.VELTRAX_VXCHECK);

const validateSchema = (() => {
  const ajv = new Ajv2020({ allErrors: true, strict: false });
  addFormats(ajv);
  return ajv.compile(JSON.parse(fs.readFileSync(path.join(kMultitool, 'sarif-2.1.0.json'), 'utf8')));
})();

// The Multitool's errors and warnings about a log.
function MultitoolFindings(file) {
  const out = `${file}.validation.sarif`;
  fs.rmSync(out, { force: true });
  const run = spawnSync(path.join(kMultitool, 'Sarif.Multitool'), ['validate', file, '-o', out],
    { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stdout + run.stderr);
  const log = JSON.parse(fs.readFileSync(out, 'utf8'));
  assert.equal(log.runs[0].tool.driver.name, 'Sarif.Multitool');
  return log.runs[0].results
    .filter((result) => result.level === 'error' || result.level === 'warning' || result.level === undefined)
    .map((result) => `${result.ruleId}: ${JSON.stringify(result.message.arguments ?? result.message.text)}`);
}

// Scripts that give every kind of finding, under names a URI must encode,
// one by its absolute name and one that is not there.
const folder = temporaryFolder();
const elsewhere = temporaryFolder();
const kScripts = {
  'S.VXC': '~APPEND A~~CLAER~~XY0,5~~SET AB=x~~SET Ax~~IF A=<*BC>>S~~APPEND <x~~CALL NOPE~~RUN NOPE~~DO S 0~' +
    '~CENTER5 <Hi>~~BACK RED~\r\n#one\ntwo#~SET A=' + 'y'.repeat(300) + '~#open',
  'my show 100%.VXC': '~CLAER~',
  'caf\u00e9.vxc': '#caf\u00e9 \u20ac#',
};
for (const [name, text] of Object.entries(kScripts)) fs.writeFileSync(path.join(folder, name), text);
const absolute = path.join(elsewhere, 'FAR.VXC');
fs.writeFileSync(absolute, '~COLOR256~');

const run = spawnSync(kVxcheck, ['--format=sarif', 'S', 'my show 100%', 'caf\u00e9.vxc', absolute, 'NOSUCH'],
  { cwd: folder, encoding: 'utf8' });
const logFile = path.join(folder, 'vxcheck.sarif');
fs.writeFileSync(logFile, run.stdout);
const log = JSON.parse(run.stdout);

test('the log is valid by the SARIF 2.1.0 schema and by the SARIF Multitool', () => {
  assert.equal(validateSchema(log), true, JSON.stringify(validateSchema.errors, null, 2));
  assert.deepEqual(MultitoolFindings(logFile), []);
});

test('both validators refuse a log that is not SARIF', () => {
  const broken = structuredClone(log);
  delete broken.runs[0].tool;
  assert.equal(validateSchema(broken), false);
  const brokenFile = path.join(folder, 'broken.sarif');
  fs.writeFileSync(brokenFile, JSON.stringify(broken));
  assert.notDeepEqual(MultitoolFindings(brokenFile), []);
  const misspelt = structuredClone(log);
  misspelt.runs[0].results[0].level = 'warn';
  assert.equal(validateSchema(misspelt), false);
});

test('each result names its rule and where it is', () => {
  const [sarifRun] = log.runs;
  const { rules } = sarifRun.tool.driver;
  assert.equal(sarifRun.tool.driver.version, execFileSync(kVxcheck, ['--version'], { encoding: 'utf8' }).split(' ')[1]);
  for (const result of sarifRun.results) {
    assert.equal(rules[result.ruleIndex].id, result.ruleId);
    assert.equal(result.level, 'warning');
  }
  const ruleIds = new Set(sarifRun.results.map((result) => result.ruleId));
  for (const id of ['append-before-open', 'unknown-command', 'number-argument', 'no-variable', 'set-without-equals',
    'reference-no-variable', 'unpaired-mark', 'script-missing', 'program-missing', 'do-count', 'center-argument',
    'back-has-no-effect', 'line-feed-alone', 'command-cut', 'literal-not-closed', 'no-glyph']) {
    assert.ok(ruleIds.has(id), `no result of ${id}`);
  }
  const base = sarifRun.originalUriBaseIds['%SRCROOT%'].uri;
  assert.equal(base, `${pathToFileURL(fs.realpathSync(folder)).href}/`);
  const files = new Map();
  for (const result of sarifRun.results) {
    const { artifactLocation, region } = result.locations[0].physicalLocation;
    files.set(artifactLocation.uri, artifactLocation.uriBaseId);
    assert.ok(region.startLine >= 1 && region.startColumn >= 1, JSON.stringify(region));
    assert.ok(region.endLine > region.startLine || region.endColumn > region.startColumn, JSON.stringify(region));
  }
  assert.deepEqual([...files], [['S.VXC', '%SRCROOT%'], ['my%20show%20100%25.VXC', '%SRCROOT%'],
    ['caf%C3%A9.vxc', '%SRCROOT%'], [pathToFileURL(absolute).href, undefined]]);
});

test('what is not about the text is told as notifications of the run', () => {
  const [invocation] = log.runs[0].invocations;
  assert.equal(run.status, 2);
  assert.equal(invocation.exitCode, 2);
  assert.equal(invocation.executionSuccessful, false);
  const { notifications } = log.runs[0].tool.driver;
  const told = invocation.toolExecutionNotifications.map((notification) => {
    assert.equal(notifications[notification.descriptor.index].id, notification.descriptor.id);
    return [notification.descriptor.id, notification.level, notification.locations[0].physicalLocation.artifactLocation.uri];
  });
  assert.deepEqual(told, [['read-as-utf8', 'note', 'caf%C3%A9.vxc'], ['unreadable', 'error', 'NOSUCH.VXC']]);
  assert.equal(run.stderr, 'vxcheck: NOSUCH.VXC: cannot be read: no such file\n');
});
