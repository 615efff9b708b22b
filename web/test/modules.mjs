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

// `program` on PATH, or null.
function onPath(program) {
  for (const folder of (process.env.PATH ?? "").split(delimiter)) {
    const candidate = join(folder, program);
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  return null;
}

// The browsers the tests drive: Debian's chromium and firefox-esr, given,
// named by VELTRAX_CHROMIUM or VELTRAX_FIREFOX, or found on PATH.
export function findChromium(option) {
  const found = option ?? process.env.VELTRAX_CHROMIUM ?? onPath("chromium");
  if (found) return found;
  throw new Error("chromium not found on PATH (scripts/setup-debian installs it; or set VELTRAX_CHROMIUM)");
}

export function findFirefox(option) {
  const found = option ?? process.env.VELTRAX_FIREFOX ?? onPath("firefox-esr") ?? onPath("firefox");
  if (found) return found;
  throw new Error("firefox-esr not found on PATH (scripts/setup-debian installs it; or set VELTRAX_FIREFOX)");
}
