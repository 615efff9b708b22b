// What the editors' tests share: the npm packages the build installed
// (VELTRAX_EDITOR_MODULES, else build/editors/node_modules), the editors
// folder, and scratch folders removed when the test ends.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const kEditors = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const kModules = process.env.VELTRAX_EDITOR_MODULES ?? path.join(kEditors, '../build/editors/node_modules');

// require() of a package in the build's node_modules.
export const editorModule = createRequire(path.join(kModules, 'index.js'));

const scratch = [];
process.on('exit', () => {
  for (const folder of scratch) fs.rmSync(folder, { recursive: true, force: true });
});

export function temporaryFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrax-editors-'));
  scratch.push(folder);
  return folder;
}
