// The npm packages of web/package.json, wherever the build installed them:
// the test scripts live in the source tree, the packages in the build tree.
import { createRequire } from "node:module";
import { accessSync, constants, existsSync } from "node:fs";
import { delimiter, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const webFolder = dirname(dirname(fileURLToPath(import.meta.url)));

// VELTRAX_NODE_MODULES, then web/node_modules (npm ci run by hand), then the
// default build tree's.
export function nodeModulesFolder() {
  const candidates = [
    process.env.VELTRAX_NODE_MODULES,
    join(webFolder, "node_modules"),
    join(dirname(webFolder), "build", "web", "node_modules"),
  ].filter(Boolean);
  return candidates.find((folder) => existsSync(join(folder, ".package-lock.json")));
}

export function requirePackage(name) {
  const folder = nodeModulesFolder();
  if (folder === undefined) {
    throw new Error(`${name} not found (build the project, run npm ci in web/, or set VELTRAX_NODE_MODULES)`);
  }
  return createRequire(join(resolve(folder), "index.js"))(name);
}

// The browser the tests drive: Debian's chromium, given, named by
// VELTRAX_CHROMIUM, or found on PATH.
export function findChromium(option) {
  const named = option ?? process.env.VELTRAX_CHROMIUM;
  if (named) return named;
  for (const folder of (process.env.PATH ?? "").split(delimiter)) {
    const candidate = join(folder, "chromium");
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error("chromium not found on PATH (scripts/setup-debian installs it; or set VELTRAX_CHROMIUM)");
}
