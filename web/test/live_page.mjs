// Driving the live page vxweb --live writes, and the same run natively: the
// scripts' folder made, the interpreter run headless with the keys on its
// standard input, the page opened in headless chromium or firefox with the
// same keys typed as keyboard events, or on a touch screen pressed on the
// page's key bar and typed on its on-screen keyboard. For the live page's
// tests and its benchmark.
import { spawnSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { pathToFileURL } from "node:url";
import { findChromium, findFirefox, requirePackage } from "./modules.mjs";

export { findChromium, findFirefox };

// The touch screen of the tests: a phone as puppeteer describes it.
export const kTouchDevice = "iPhone 12";

// `executable` is chromium's, or firefox's when `firefox`.
export function launch(executable, firefox = false) {
  const puppeteer = requirePackage("puppeteer-core");
  const viewport = { width: 800, height: 600, deviceScaleFactor: 1 };
  if (firefox) return puppeteer.launch({ browser: "firefox", executablePath: executable, headless: true, defaultViewport: viewport });
  return puppeteer.launch({
    executablePath: executable,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--autoplay-policy=no-user-gesture-required"],
    defaultViewport: viewport,
  });
}

// The page as on a phone: its viewport and touch where the browser emulates
// them (chromium), and a coarse primary pointer either way (firefox reports
// none of its own when driven).
export async function emulateTouch(page, device = requirePackage("puppeteer-core").KnownDevices[kTouchDevice]) {
  await page.emulate(device);
  await page.evaluateOnNewDocument(() => {
    const matchMedia = window.matchMedia.bind(window);
    window.matchMedia = (query) => matchMedia(query === "(pointer: coarse)" ? "all" : query);
  });
}

// Every file beneath `folder`, by its name there, one character a byte.
export function readFolder(folder) {
  const files = {};
  const walk = (at) => {
    for (const name of readdirSync(at)) {
      const path = join(at, name);
      if (statSync(path).isDirectory()) walk(path);
      else files[relative(folder, path)] = readFileSync(path).toString("latin1");
    }
  };
  walk(folder);
  return files;
}

// A fresh folder holding `scripts` (name to text, one character a byte) or a copy of `source`.
export function makeFolder(scripts, source) {
  const folder = mkdtempSync(join(tmpdir(), "veltrax-live-"));
  const show = join(folder, "show");
  if (source) {
    cpSync(source, show, { recursive: true });
  } else {
    mkdirSync(show);
    for (const [name, text] of Object.entries(scripts)) {
      mkdirSync(join(show, name, ".."), { recursive: true });
      writeFileSync(join(show, name), Buffer.from(text, "latin1"));
    }
  }
  return { root: folder, show };
}

// The run natively: the dump, the exit code, the files it wrote (or changed) and the printout.
export function runNative(veltrax, folder, args, keys) {
  const before = readFolder(folder.show);
  const dump = join(folder.root, "native.dump");
  const printout = join(folder.root, "native.printout");
  const result = spawnSync(veltrax, args, {
    cwd: folder.show,
    input: Buffer.from(keys, "latin1"),
    env: { ...process.env, VELTRAX_SCREEN_DUMP: dump, VELTRAX_PRINTER: printout, SHELL: "/nonexistent/shell",
      VELTRAX_SOUND_DEVICE: "none" },
    timeout: 60000,
  });
  const after = readFolder(folder.show);
  const files = {};
  for (const [name, content] of Object.entries(after)) if (before[name] !== content) files[name] = content;
  let printed = "";
  try {
    printed = readFileSync(printout).toString("latin1");
  } catch {
    // nothing printed
  }
  return { dump: readFileSync(dump, "utf8"), code: result.status, files, printout: printed };
}

export function writePage(vxweb, folder, args, name = "page.html") {
  const page = join(folder.root, name);
  const result = spawnSync(vxweb, ["--live", folder.show, ...args, "-o", page], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`vxweb --live failed: ${result.stderr}`);
  return page;
}

// A page of its own storage (a fresh browser context), JSPI taken away before
// it loads when `withoutJspi`; every request after the load is counted.
export async function openPage(browser, path, withoutJspi, touch = false) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (touch) await emulateTouch(page);
  const record = { requests: [], errors: [], loaded: false, context, page, touch };
  page.on("pageerror", (error) => record.errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") record.errors.push(message.text());
  });
  page.on("request", (request) => {
    if (record.loaded) record.requests.push(request.url());
  });
  if (withoutJspi) {
    await page.evaluateOnNewDocument(() => {
      delete WebAssembly.Suspending;
      delete WebAssembly.promising;
    });
  }
  await page.goto(pathToFileURL(path).href, { waitUntil: "load" });
  record.loaded = true;
  return record;
}

export async function waitForState(page, states, timeout = 30000) {
  await page.waitForFunction((wanted) => wanted.includes(window.veltrax.state()), { timeout, polling: 5 }, states);
  return page.evaluate(() => window.veltrax.state());
}

// The keyboard events of an xterm's byte sequences.
const kSequences = [
  ["\x1b[A", "ArrowUp"], ["\x1b[B", "ArrowDown"], ["\x1b[C", "ArrowRight"], ["\x1b[D", "ArrowLeft"],
  ["\x1b[H", "Home"], ["\x1b[F", "End"], ["\x1b[5~", "PageUp"], ["\x1b[6~", "PageDown"],
  ["\x1b[2~", "Insert"], ["\x1b[3~", "Delete"], ["\x1bOP", "F1"], ["\x1bOQ", "F2"], ["\x1bOR", "F3"],
  ["\x1bOS", "F4"], ["\x1b[15~", "F5"], ["\x1b[17~", "F6"], ["\x1b[18~", "F7"], ["\x1b[19~", "F8"],
  ["\x1b[20~", "F9"], ["\x1b[21~", "F10"], ["\x1b[23~", "F11"], ["\x1b[24~", "F12"],
  ["\r", "Enter"], ["\x7f", "Backspace"], ["\x08", "Backspace"], ["\t", "Tab"], ["\x1b", "Escape"],
];

// The keys of the page's touch bar, by the key each stands for.
const kBarKeys = new Set(["Escape", "Tab", "ArrowLeft", "ArrowUp", "ArrowDown", "ArrowRight", "Backspace", "Enter",
  "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"]);

// A key of the bar pressed as a finger does, its F1-F10 opened first where they are folded.
async function pressOnBar(page, selector) {
  const button = await page.$(`#touch-keys ${selector}`);
  if (!(await button.isVisible())) await (await page.$("#show-function-keys")).tap();
  await button.tap();
}

// One key at a time, each when the page waits for one, as piped keys are
// read. On a touch screen the bar's keys are pressed on it and the rest typed
// as a phone's keyboard sends text, once a tap on the screen has brought it up.
export async function typeKeys(page, keys, touch = false) {
  if (touch && keys.length > 0) await (await page.$("#stage")).tap();
  for (let at = 0; at < keys.length;) {
    const state = await waitForState(page, ["waiting", "ended"]);
    if (state === "ended") throw new Error(`the page ended with keys left: ${JSON.stringify(keys.slice(at))}`);
    const sequence = kSequences.find(([bytes]) => keys.startsWith(bytes, at));
    const byte = keys.charCodeAt(at);
    if (touch && sequence && kBarKeys.has(sequence[1])) {
      await pressOnBar(page, `[data-key="${sequence[1]}"]`);
      at += sequence[0].length;
    } else if (touch && byte === 0x03) {
      await pressOnBar(page, `[data-key="c"][data-ctrl="true"]`);
      at += 1;
    } else if (touch && byte >= 0x20 && byte < 0x7f) {
      await page.keyboard.sendCharacter(keys[at]);
      at += 1;
    } else if (sequence) {
      await page.keyboard.press(sequence[1]);
      at += sequence[0].length;
    } else if (byte === 0x03 || byte === 0x1c) {
      await page.keyboard.down("Control");
      await page.keyboard.press(byte === 0x03 ? "c" : "\\");
      await page.keyboard.up("Control");
      at += 1;
    } else {
      await page.keyboard.type(keys[at]);
      at += 1;
    }
  }
}

export async function runInPage(record, keys, timeout = 60000) {
  const { page } = record;
  await typeKeys(page, keys, record.touch);
  await waitForState(page, ["ended"], timeout);
  return page.evaluate(() => ({
    dump: window.veltrax.dump(), code: window.veltrax.exitCode(), files: window.veltrax.files(),
    printout: window.veltrax.printout(), tones: window.veltrax.tones(), text: window.veltrax.text(),
  }));
}
