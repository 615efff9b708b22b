// The VS Code extension as the build packs it: the .vsix holds the folder's
// manifest, grammars and language configuration at the version of the
// programs, and its problem matcher reads vxcheck's text form as vxcheck's
// JSON form tells the same findings.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { kEditors, temporaryFolder } from './modules.mjs';

const kVsix = process.env.VELTRAX_VSIX;
const kVxcheck = path.resolve(process.env.VELTRAX_VXCHECK);
const manifest = JSON.parse(fs.readFileSync(path.join(kEditors, 'vscode/package.json'), 'utf8'));

test('the .vsix holds the extension at the version of the programs', () => {
  const listing = execFileSync('unzip', ['-Z1', kVsix], { encoding: 'utf8' }).split('\n').filter(Boolean);
  const expected = ['extension/package.json', 'extension/language-configuration.json', 'extension/readme.md',
    ...manifest.contributes.grammars.map((grammar) => path.posix.join('extension', grammar.path))];
  for (const file of expected) assert.ok(listing.includes(file), `${file} is not in the .vsix: ${listing}`);
  const packed = JSON.parse(execFileSync('unzip', ['-p', kVsix, 'extension/package.json'], { encoding: 'utf8' }));
  assert.deepEqual(packed.contributes, manifest.contributes);
  assert.equal(manifest.version, execFileSync(kVxcheck, ['--version'], { encoding: 'utf8' }).split(' ')[1]);
  for (const grammar of manifest.contributes.grammars) {
    const rules = JSON.parse(fs.readFileSync(path.join(kEditors, 'vscode', grammar.path), 'utf8'));
    assert.equal(rules.scopeName, grammar.scopeName);
    assert.ok(manifest.contributes.languages.some((language) => language.id === grammar.language));
  }
  JSON.parse(fs.readFileSync(path.join(kEditors, 'vscode/language-configuration.json'), 'utf8'));
});

test('the problem matcher takes each warning of the text form, and nothing else', () => {
  const folder = temporaryFolder();
  fs.mkdirSync(path.join(folder, 'shows'));
  fs.writeFileSync(path.join(folder, 'shows/MENU.VXC'), '~CLAER~\r\n#x#~XY0,5~\r\n~CALL NOPE~');
  fs.writeFileSync(path.join(folder, 'a: b.VXC'), '#caf\u00e9\u20ac#~COLOR256~');
  const scripts = ['shows/MENU', 'a: b.VXC', 'NOSUCH'];
  const text = spawnSync(kVxcheck, scripts, { cwd: folder, encoding: 'utf8' });
  const json = JSON.parse(spawnSync(kVxcheck, ['--format=json', ...scripts], { cwd: folder, encoding: 'utf8' }).stdout);
  const { pattern } = manifest.contributes.problemMatchers.find((matcher) => matcher.name === 'vxcheck');
  const regexp = new RegExp(pattern.regexp);
  const matched = [];
  for (const line of `${text.stdout}${text.stderr}`.split('\n')) {
    const found = regexp.exec(line);
    if (found) {
      matched.push({ file: found[pattern.file], line: Number(found[pattern.line]), column: Number(found[pattern.column]),
        severity: found[pattern.severity], message: found[pattern.message] });
    }
  }
  const warnings = json.filter((finding) => finding.severity === 'warning')
    .map(({ file, line, column, severity, message }) => ({ file, line, column, severity, message }));
  assert.equal(warnings.length, 5);
  assert.deepEqual(matched, warnings);
});
