// The page vxweb writes, in a real browser with no network: before Play it
// shows the first page, it plays from the start, every chapter shows the
// screen the recording holds at its marker (glyphs, VGA colours, blinking,
// read from the player's terminal), and nothing is fetched from anywhere.
//
//   node web/test/browser.mjs --vxweb build/bin/vxweb --cast tests/web/pages.cast \
//     --artifacts build/artifacts [--chromium /usr/bin/chromium]
//
// The browser is Debian's chromium: --chromium, else VELTRAX_CHROMIUM, else
// chromium on PATH. A screenshot of one chapter goes to ARTIFACTS/chapter.png.
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { findChromium, requirePackage } from "./modules.mjs";
import { backgroundOf, kColumns, kRows, kVgaPalette, parseDump, replayMarkers } from "./replay.mjs";
import { check, reportChecks } from "./checks.mjs";

const kTimeLimitSeconds = 150;
const kSettleMilliseconds = 10000;  // for a screen to show after a click

// The absolute URLs the player's script holds that name nothing to fetch:
// the SVG namespace, the base it resolves relative names against where a
// page has no address, and the schemes by which it tells a live stream.
const kInertUrls = new Set(["http://www.w3.org/2000/svg", "http://localhost/", "ws://", "wss://"]);

// Glyphs the player paints on its canvas rather than as text: the block
// elements and the black square of code page 437, among others.
const kCanvasGlyphs = new Set([0x2503, 0x2579, 0x257b, 0x25a0]);
for (let code = 0x2580; code <= 0x259f; code += 1) kCanvasGlyphs.add(code);


function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, "");
    if (!["vxweb", "cast", "artifacts", "chromium"].includes(name) || argv[i + 1] === undefined) {
      throw new Error(`usage: browser.mjs --vxweb PATH --cast PATH --artifacts DIR [--chromium PATH]`);
    }
    options[name] = argv[i + 1];
  }
  if (!options.vxweb || !options.cast || !options.artifacts) throw new Error("--vxweb, --cast and --artifacts are needed");
  return options;
}


// The page's own text and markup say it needs nothing from outside.
function checkStandsAlone(html) {
  const urls = html.match(/[a-z][a-z0-9+.-]*:\/\/[^\s"'`)<>\\]*/gi) ?? [];
  const outside = urls.filter((url) => !kInertUrls.has(url));
  check(outside.length === 0, `the page names no address to fetch; it names ${outside.slice(0, 5).join(" ")}`);
  const markup = html.replace(/<script\b[^>]*>[\s\S]*?<\/script>/g, "").replace(/<style>[\s\S]*?<\/style>/g, "");
  check(!/\b(?:src|href|srcset|action|poster)\s*=/i.test(markup), "the page's markup loads nothing (no src or href)");
  const styles = (html.match(/<style>[\s\S]*?<\/style>/g) ?? []).join("");
  check(!/url\(|@import/i.test(styles), "the page's styles load nothing (no url() or @import)");
}

// What the player's terminal shows: each cell's glyph, text colour and
// blinking from its text and symbol layers, and the colours painted on its
// canvas (backgrounds and block glyphs) within the cell.
function readTerminal(columns, rows) {
  const text = document.querySelector(".ap-term-text");
  const canvas = document.querySelector(".ap-term canvas");
  if (!text || !canvas) return null;
  const defaultColour = getComputedStyle(text).color;
  const cells = Array.from({ length: rows }, () =>
    Array.from({ length: columns }, () => ({ glyph: " ", colour: null, blink: false, canvas: [] })));
  text.querySelectorAll(".ap-line").forEach((line, row) => {
    for (const span of line.children) {
      const offset = Number(span.style.getPropertyValue("--offset"));
      Array.from(span.textContent).forEach((glyph, i) => {
        const cell = cells[row]?.[offset + i];
        if (!cell) return;
        cell.glyph = glyph;
        cell.colour = span.style.color || defaultColour;
        cell.blink = span.classList.contains("ap-blink");
      });
    }
  });
  document.querySelectorAll("svg.ap-term-symbols g.ap-symbol-line").forEach((line, row) => {
    for (const use of line.querySelectorAll("use")) {
      const code = parseInt((use.getAttribute("href") ?? "").replace("#sym-", ""), 10);
      const cell = cells[row]?.[Math.round(Number(use.getAttribute("x")))];
      if (!cell || Number.isNaN(code)) continue;
      cell.glyph = String.fromCodePoint(code);
      cell.colour = use.style.color || defaultColour;
      cell.blink = use.classList.contains("ap-blink");
    }
  });
  // The canvas seen over what stands behind it: the terminal's background.
  let behind = canvas.parentElement;
  while (behind && /rgba\(0, 0, 0, 0\)|transparent/.test(getComputedStyle(behind).backgroundColor)) behind = behind.parentElement;
  const base = (/rgba?\((\d+), (\d+), (\d+)/.exec(behind ? getComputedStyle(behind).backgroundColor : "") ?? [0, 0, 0, 0])
    .slice(1).map(Number);
  const context = canvas.getContext("2d");
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
  const cellWidth = canvas.width / columns;
  const cellHeight = canvas.height / rows;
  const hex = (value) => Math.round(value).toString(16).padStart(2, "0");
  for (let row = 0; row < rows; row += 1) {
    for (let column = 0; column < columns; column += 1) {
      const seen = new Set();
      for (let y = row * cellHeight; y < (row + 1) * cellHeight; y += 1) {
        for (let x = column * cellWidth; x < (column + 1) * cellWidth; x += 1) {
          const at = (y * canvas.width + x) * 4;
          const alpha = pixels[at + 3] / 255;
          seen.add("#" + [0, 1, 2].map((i) => hex(pixels[at + i] * alpha + base[i] * (1 - alpha))).join(""));
        }
      }
      cells[row][column].canvas = Array.from(seen);
    }
  }
  return cells;
}

function cssColour(rgb) {
  const parts = /rgb\((\d+), (\d+), (\d+)\)/.exec(rgb ?? "");
  if (!parts) return rgb;
  return "#" + parts.slice(1).map((part) => Number(part).toString(16).padStart(2, "0")).join("");
}

function channels(hex) {
  return [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
}

// How far `colour` lies from `background` towards `foreground` (0 to 1), or
// null when it is no mix of the two: the player paints shades as a mix.
function shadeBetween(background, foreground, colour) {
  const [b, f, c] = [background, foreground, colour].map(channels);
  let shade = null;
  for (let i = 0; i < 3; i += 1) {
    if (f[i] === b[i]) {
      if (Math.abs(c[i] - b[i]) > 2) return null;
      continue;
    }
    const t = (c[i] - b[i]) / (f[i] - b[i]);
    if (t < -0.02 || t > 1.02 || (shade !== null && Math.abs(t - shade) > 0.03)) return null;
    shade = t;
  }
  return shade ?? 0;
}

// How the player's terminal differs from the replayed dump. The cell under
// the cursor is compared by its glyph only: the player draws the cursor
// there in inverse colours.
function screenDifferences(cells, expected) {
  if (cells === null) return ["the player shows no terminal"];
  const differences = [];
  for (let row = 0; row < kRows; row += 1) {
    for (let column = 0; column < kColumns; column += 1) {
      const place = `column ${column + 1}, row ${row + 1}`;
      const cell = cells[row][column];
      const glyph = expected.glyphs[row][column];
      const attribute = expected.attributes[row][column];
      const foreground = kVgaPalette[attribute & 15];
      const background = kVgaPalette[backgroundOf(attribute, expected.brightBackgrounds)];
      const painted = kCanvasGlyphs.has(glyph.codePointAt(0));
      const shownGlyph = painted ? " " : glyph;
      if (cell.glyph !== shownGlyph) {
        differences.push(`${place}: "${cell.glyph}" where "${shownGlyph}" was expected`);
        continue;
      }
      if (column + 1 === expected.cursor[0] && row + 1 === expected.cursor[1]) continue;
      if (painted) {
        const shades = cell.canvas.map((colour) => shadeBetween(background, foreground, colour));
        if (shades.some((shade) => shade === null) || !shades.some((shade) => shade > 0)) {
          differences.push(`${place}: "${glyph}" painted in ${cell.canvas.join(" ")} where ${foreground} on ${background} was expected`);
        }
        continue;
      }
      if (cell.canvas.length !== 1 || cell.canvas[0] !== background) {
        differences.push(`${place}: background ${cell.canvas.join(" ")} where ${background} was expected`);
      }
      if (glyph === " ") continue;
      if (cssColour(cell.colour) !== foreground) {
        differences.push(`${place}: "${glyph}" in ${cssColour(cell.colour)} where ${foreground} was expected`);
      }
      if (cell.blink !== ((attribute & 0x80) !== 0 && !expected.brightBackgrounds)) {
        differences.push(`${place}: "${glyph}" ${cell.blink ? "blinks" : "does not blink"} against the attribute ${attribute.toString(16)}`);
      }
    }
  }
  return differences;
}

// Polls the terminal until it shows `expected` or the time is up.
async function settledDifferences(page, expected) {
  const deadline = Date.now() + kSettleMilliseconds;
  let differences;
  do {
    differences = screenDifferences(await page.evaluate(readTerminal, kColumns, kRows), expected);
    if (differences.length === 0) return differences;
    await new Promise((resolve) => setTimeout(resolve, 100));
  } while (Date.now() < deadline);
  return differences;
}

function reportScreen(differences, what) {
  const shown = differences.slice(0, 8).join("; ");
  const more = differences.length > 8 ? ` and ${differences.length - 8} more` : "";
  check(differences.length === 0, `${what} shows the replayed screen: ${shown}${more}`);
}

async function run(options) {
  const puppeteer = requirePackage("puppeteer-core");
  const castText = readFileSync(options.cast, "utf8");
  const header = JSON.parse(castText.split("\n")[0]);
  const screens = await replayMarkers(castText);
  check(screens.length > 0, "the recording has markers");
  const expected = screens.map((screen) => parseDump(screen.dump));

  const scratch = mkdtempSync(join(tmpdir(), "vxweb-browser-"));
  let browser;
  const watchdog = setTimeout(() => {
    process.stderr.write(`browser.mjs: no end after ${kTimeLimitSeconds} s\n`);
    browser?.process()?.kill("SIGKILL");
    rmSync(scratch, { recursive: true, force: true });
    process.exit(1);
  }, kTimeLimitSeconds * 1000);
  try {
    const pagePath = join(scratch, "page.html");
    const made = spawnSync(options.vxweb, [options.cast, "-o", pagePath], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
    if (!check(made.status === 0, `vxweb writes the page (exit ${made.status}: ${made.stderr.trim()})`)) return;
    const html = readFileSync(pagePath, "utf8");
    checkStandsAlone(html);

    const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--disable-quic"];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    browser = await puppeteer.launch({
      executablePath: findChromium(options.chromium),
      headless: true,
      pipe: true,
      args,
      userDataDir: join(scratch, "profile"),
      defaultViewport: { width: 1280, height: 860 },
      timeout: 60000,
      protocolTimeout: 60000,
    });
    const page = await browser.newPage();
    const attempted = [];
    const pageErrors = [];
    await page.setRequestInterception(true);
    page.on("request", (request) => {
      if (/^(?:file|data):/.test(request.url())) {
        request.continue();
      } else {
        attempted.push(request.url());
        request.abort();
      }
    });
    page.on("pageerror", (error) => pageErrors.push(error.message));
    page.on("console", (message) => {
      if (message.type() === "error") pageErrors.push(message.text());
    });
    await page.goto(pathToFileURL(pagePath).href, { waitUntil: "load" });

    const inPage = await page.evaluate(() => ({
      scripts: document.scripts.length,
      recording: document.getElementById("vx-recording")?.textContent,
      title: document.title,
      heading: document.querySelector("h1")?.textContent,
      chapters: Array.from(document.querySelectorAll("#vx-chapters button"), (button) => button.textContent),
    }));
    check(inPage.scripts === 3, `the page's three script elements stand whole (found ${inPage.scripts})`);
    check(JSON.parse(inPage.recording ?? "null") === castText, "the recording in the page is the file, byte for byte");
    check(inPage.title === header.title && inPage.heading === header.title, `the page is titled "${header.title}" (is "${inPage.title}")`);
    const labels = screens.map((screen) => screen.label);
    check(JSON.stringify(inPage.chapters) === JSON.stringify(labels),
      `the chapters are the markers' labels: ${JSON.stringify(inPage.chapters)}`);

    await page.waitForFunction(() => window.veltraxPlayer?.getDuration() > 0, { timeout: 20000 });
    // Before Play the player shows the first page, the screen at the first marker.
    reportScreen(await settledDifferences(page, expected[0]), "the page before Play");
    await page.evaluate(() => {
      window.vxPauses = [];
      window.veltraxPlayer.addEventListener("pause", () => window.vxPauses.push(window.veltraxPlayer.getCurrentTime()));
    });

    // Played from the start, the page stops at the first wait for the reader.
    await page.click(".ap-overlay-start");
    await page.waitForFunction(() => window.vxPauses.length > 0, { timeout: 20000 });
    const pausedAt = await page.evaluate(() => window.vxPauses[0]);
    check(Math.abs(pausedAt - screens[0].time) < 0.001, `playing stops at the first marker (${screens[0].time} s), at ${pausedAt} s`);
    reportScreen(await settledDifferences(page, expected[0]), "the first marker, reached by playing,");
    const current = await page.$eval("#vx-chapters button[aria-current]", (button) => button.dataset.marker).catch(() => null);
    check(current === "0", `the first chapter is marked as the current one (marked: ${current})`);

    // Every chapter forwards, then backwards, which replays from the start.
    const order = [...screens.keys(), ...[...screens.keys()].reverse()];
    for (const index of order) {
      await page.click(`#vx-chapters button[data-marker="${index}"]`);
      reportScreen(await settledDifferences(page, expected[index]), `chapter ${index + 1} ("${screens[index].label}")`);
      const time = await page.evaluate(() => window.veltraxPlayer.getCurrentTime());
      check(Math.abs(time - screens[index].time) < 0.001, `chapter ${index + 1} stands at ${screens[index].time} s (at ${time} s)`);
    }

    const shown = Math.min(1, screens.length - 1);
    await page.click(`#vx-chapters button[data-marker="${shown}"]`);
    await settledDifferences(page, expected[shown]);
    mkdirSync(options.artifacts, { recursive: true });
    const screenshot = resolve(options.artifacts, "chapter.png");
    await page.screenshot({ path: screenshot });
    process.stdout.write(`browser.mjs: chapter ${shown + 1} of the page: ${screenshot}\n`);

    check(attempted.length === 0, `the page asks for nothing but files: it asked for ${attempted.slice(0, 5).join(" ")}`);
    check(pageErrors.length === 0, `the page runs without errors: ${pageErrors.slice(0, 3).join("; ")}`);
  } finally {
    await browser?.close();
    clearTimeout(watchdog);
    rmSync(scratch, { recursive: true, force: true });
  }
}

try {
  await run(parseArguments(process.argv.slice(2)));
} catch (error) {
  check(false, error.message);
}
reportChecks("browser");
