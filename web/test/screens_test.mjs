// The pages on every screen: the live page and the recording's page on the
// phones and displays puppeteer describes, from a 320-pixel phone to a 4K
// projector, turned, full screen, and inside another site's 400 x 300 frame.
//
//   node web/test/screens_test.mjs --bin build/bin --cast tests/web/pages.cast --artifacts DIR [--firefox]
//
// With --firefox the live page's checks run in firefox (the recording's page
// is chromium's alone); a phone there is its viewport and a coarse pointer.
import { writeFileSync, mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { spawnSync } from "node:child_process";
import { emulateTouch, findChromium, findFirefox, launch, makeFolder, waitForState, writePage } from "./live_page.mjs";
import { requirePackage } from "./modules.mjs";
import { check, reportChecks } from "./checks.mjs";

const options = { bin: null, cast: null, artifacts: null, firefox: false };
for (let i = 2; i < process.argv.length; i += 1) {
  const argument = process.argv[i];
  if (argument === "--firefox") options.firefox = true;
  else if (["--bin", "--cast", "--artifacts"].includes(argument)) options[argument.slice(2)] = process.argv[++i];
  else throw new Error("usage: screens_test.mjs --bin DIR --cast FILE --artifacts DIR [--firefox]");
}
if (!options.bin || !options.cast || !options.artifacts) throw new Error("--bin, --cast and --artifacts are needed");
const vxweb = join(resolve(options.bin), "vxweb");
const source = resolve(new URL("../..", import.meta.url).pathname);
mkdirSync(options.artifacts, { recursive: true });
const browserName = options.firefox ? "firefox" : "chromium";


const { KnownDevices } = requirePackage("puppeteer-core");
const desktop = (width, height) => ({ viewport: { width, height, deviceScaleFactor: 1 }, touch: false });
const phone = (name) => ({ device: KnownDevices[name], viewport: KnownDevices[name].viewport, touch: true });

// Each screen, and whether the heading and the footer give way there.
const kScreens = [
  { name: "320 x 568, a small phone", ...phone("iPhone SE"), compact: false },
  { name: "390 x 844, a phone", ...phone("iPhone 12"), compact: false, turned: 2 },
  { name: "844 x 390, the phone turned", ...phone("iPhone 12 landscape"), compact: true },
  { name: "1366 x 1024, a tablet", ...phone("iPad Pro landscape"), compact: false },
  { name: "1280 x 800, a laptop", ...desktop(1280, 800), compact: false },
  { name: "3840 x 2160, a 4K projector", ...desktop(3840, 2160), compact: false },
];

const kPhone = kScreens[1];
const kLaptop = kScreens[4];

// Another site's page in `folder`, its own `text` and then the folder's
// embed.html in a 400 x 300 frame; its URL.
function writeHostPage(folder, text = "") {
  const host = join(folder.root, "host.html");
  writeFileSync(host, `<!DOCTYPE html><html><body style="margin:20px">${text}` +
    `<iframe src="embed.html" width="400" height="300" style="border:0" allow="fullscreen"></iframe></body></html>`);
  return pathToFileURL(host).href;
}

async function openOn(browser, url, screen) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  if (screen.touch) await emulateTouch(page, screen.device);
  else await page.setViewport(screen.viewport);
  await page.goto(url, { waitUntil: "load" });
  return { context, page, errors };
}

// What the live page shows: the screen's box, its scale and fit, the room around it, and where the
// text's glyphs stand against their cells.
function liveLayout() {
  const box = (element) => {
    if (!element || element.getClientRects().length === 0) return null;
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("screen");
  const lines = document.querySelectorAll("#screen-text div");
  const glyphs = [[1, 1], [80, 1], [40, 13], [1, 25], [80, 25]].map(([column, row]) => {
    const text = lines[row - 1].firstChild;
    const range = document.createRange();
    range.setStart(text, column - 1);
    range.setEnd(text, column);
    const r = range.getBoundingClientRect();
    return { column, row, left: r.left, right: r.right, middle: (r.top + r.bottom) / 2 };
  });
  return {
    view: { width: window.innerWidth, height: window.innerHeight, ratio: window.devicePixelRatio },
    stage: box(stage), canvas: box(canvas), scale: Number(stage.dataset.scale), fit: stage.dataset.fit,
    heading: box(document.querySelector("h1")), footer: box(document.querySelector("footer")),
    bar: box(document.getElementById("touch-keys")), glyphs, full: document.fullscreenElement?.id ?? null,
    keys: Array.from(document.querySelectorAll("#touch-keys button"), (button) => ({ label: button.textContent, box: box(button) })),
  };
}

const within = (box, width, height) => box.left >= -0.5 && box.top >= -0.5 && box.right <= width + 0.5 && box.bottom <= height + 0.5;
const near = (a, b, slack = 1) => Math.abs(a - b) <= slack;

// The checks of the live page's fit on one screen.
function checkLiveFit(layout, screen, what) {
  const { view, stage, canvas, scale, bar } = layout;
  check(stage !== null && within(stage, view.width, view.height), `${what}: the screen lies within the window (${JSON.stringify(stage)})`);
  check(near(canvas.width, 720 * scale, 0.5) && near(canvas.height, 400 * scale, 0.5),
    `${what}: the canvas is 720 x 400 at scale ${scale} (${canvas.width} x ${canvas.height})`);
  check((bar !== null) === screen.touch, `${what}: the touch bar ${screen.touch ? "shows" : "stays away"}`);
  if (bar) {
    check(within(bar, view.width, view.height) && bar.top >= stage.bottom - 0.5, `${what}: the touch bar lies under the screen, in the window`);
    // Every key shows but F1-F10, which fold behind their button where they do not fit on one line.
    const shown = new Set(layout.keys.filter((key) => key.box !== null).map((key) => key.label));
    const functionKeys = Array.from({ length: 10 }, (_, i) => `F${i + 1}`);
    const folded = shown.has("F1-F10");
    check(["Esc", "Tab", "Enter", "Ctrl-C", "Full"].every((label) => shown.has(label)) &&
      functionKeys.every((label) => shown.has(label) !== folded),
      `${what}: the bar's keys, F1-F10 ${folded ? "folded" : "on its line"} (${[...shown].join(" ")})`);
    check(layout.keys.every((key) => key.box === null || within(key.box, view.width, view.height)), `${what}: every key of the bar in the window`);
  }
  const compact = layout.heading === null;
  check(compact === screen.compact && (layout.footer === null) === compact,
    `${what}: the heading and the footer ${screen.compact ? "give way" : "stay"}`);
  // The room the screen has: the window less the padding, the touch bar and, unless they gave way, heading and footer.
  const roomWidth = view.width - 16;
  const chrome = compact ? 0 : layout.heading.height + layout.footer.height + 16;
  const roomHeight = view.height - 16 - (bar ? bar.height + 6 : 0) - chrome;
  const pixels = scale * view.ratio;
  if (roomWidth >= 720 && roomHeight >= 400) {
    check(layout.fit === "whole" && near(pixels, Math.round(pixels), 1e-6),
      `${what}: a whole scale where the room holds one (${scale} at ${view.ratio} device pixels a pixel, ${layout.fit})`);
    const next = (Math.round(pixels) + 1) / view.ratio;
    check(720 * next > roomWidth || 400 * next > roomHeight, `${what}: the largest whole scale the room holds (${scale})`);
  } else {
    check(layout.fit === "smooth", `${what}: scaled down smoothly where no whole scale fits (${layout.fit})`);
    check(near(stage.width, roomWidth) || near(stage.height, roomHeight),
      `${what}: as large as the room allows (${stage.width} x ${stage.height} in ${roomWidth} x ${roomHeight})`);
  }
  const cell = 9 * scale;
  const astray = layout.glyphs.filter((glyph) => !near(glyph.left, canvas.left + (glyph.column - 1) * cell, Math.max(1, cell * 0.1)) ||
    glyph.middle < canvas.top + (glyph.row - 1) * 16 * scale || glyph.middle > canvas.top + glyph.row * 16 * scale);
  check(astray.length === 0, `${what}: the selectable text stands over its cells (${JSON.stringify(astray)})`);
}

const pressAltEnter = async (page) => {
  await page.keyboard.down("Alt");
  await page.keyboard.press("Enter");
  await page.keyboard.up("Alt");
};
const fullScreenId = (page) => page.evaluate(() => {
  const element = document.fullscreenElement;
  return element ? element.id || element.className : null;
});
const settle = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

async function livePageChecks(browser) {
  const folder = makeFolder({}, join(source, "examples"));
  const path = writePage(vxweb, folder, ["WELCOME"]);
  const url = pathToFileURL(path).href;

  for (const screen of kScreens) {
    const what = `the live page on ${screen.name} (${browserName})`;
    const { context, page, errors } = await openOn(browser, url, screen);
    await waitForState(page, ["waiting"]);
    checkLiveFit(await page.evaluate(liveLayout), screen, what);
    await page.screenshot({ path: join(options.artifacts, `live-${browserName}-${screen.viewport.width}x${screen.viewport.height}.png`) });
    if (screen.turned !== undefined) {
      // Turned, the page fits the turned screen.
      const turned = kScreens[screen.turned];
      await page.setViewport(turned.viewport);
      await settle(page);
      checkLiveFit(await page.evaluate(liveLayout), turned, `${what}, turned`);
    }
    check(errors.length === 0, `${what}: no error in the page: ${errors.join(" | ")}`);
    await context.close();
  }

  // Full screen: by its button and left by Esc, by Alt-Enter and left by it
  // again; a key typed meanwhile goes to the show, Esc does not.
  {
    const what = `the live page's full screen (${browserName})`;
    const { context, page } = await openOn(browser, url, kLaptop);
    await waitForState(page, ["waiting"]);
    const first = await page.evaluate(() => window.veltrax.dump());
    await page.click("#full-screen");
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
    check(await fullScreenId(page) === "show", `${what}: the button puts the screen on the whole display`);
    const inFull = await page.evaluate(liveLayout);
    const room = await page.evaluate(() => ({ width: document.fullscreenElement?.clientWidth, height: document.fullscreenElement?.clientHeight }));
    check(inFull.heading === null || !within(inFull.heading, room.width, room.height) || inFull.full === "show",
      `${what}: the screen alone`);
    check(within(inFull.stage, room.width, room.height), `${what}: the screen fits the display (${JSON.stringify(inFull.stage)} in ${JSON.stringify(room)})`);
    await page.keyboard.press(" ");
    await page.waitForFunction((before) => window.veltrax.dump() !== before, { timeout: 10000 }, first).catch(() => {});
    const second = await page.evaluate(() => window.veltrax.dump());
    check(second !== first, `${what}: a key typed in full screen goes to the show`);
    await waitForState(page, ["waiting"]);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 }).catch(() => {});
    check(await fullScreenId(page) === null, `${what}: Esc leaves it`);
    await settle(page);
    check(await page.evaluate(() => window.veltrax.dump()) === second, `${what}: the Esc that leaves does not reach the show`);
    await pressAltEnter(page);
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
    check(await fullScreenId(page) === "show", `${what}: Alt-Enter puts the screen on the whole display`);
    await pressAltEnter(page);
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 }).catch(() => {});
    check(await fullScreenId(page) === null, `${what}: Alt-Enter leaves it`);
    check(await page.evaluate(() => window.veltrax.dump()) === second, `${what}: Alt-Enter is no key of the show`);
    await context.close();
  }

  // The touch bar's own full-screen key.
  {
    const what = `the touch bar's full screen (${browserName})`;
    const { context, page } = await openOn(browser, url, kPhone);
    await waitForState(page, ["waiting"]);
    await (await page.$("#touch-keys .full-screen")).tap();
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
    check(await fullScreenId(page) === "show", `${what}: it puts the screen and its keys on the whole display`);
    await (await page.$("#touch-keys .full-screen")).tap();
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 }).catch(() => {});
    check(await fullScreenId(page) === null, `${what}: and takes them back`);
    await context.close();
  }

  // The embed page in a 400 x 300 frame: the screen alone filling it, the keys its own only after a click.
  {
    const what = `the live page embedded in a 400 x 300 frame (${browserName})`;
    writePage(vxweb, folder, ["WELCOME", "--embed"], "embed.html");
    const host = writeHostPage(folder, "<p>A site's own text.</p>");
    const { context, page, errors } = await openOn(browser, host, kLaptop);
    const frame = await (await page.waitForSelector("iframe")).contentFrame();
    await frame.waitForFunction(() => window.veltrax?.state() === "waiting", { timeout: 30000, polling: 5 });
    const layout = await frame.evaluate(liveLayout);
    check(layout.view.width === 400 && layout.view.height === 300, `${what}: the page has the frame's room (${layout.view.width} x ${layout.view.height})`);
    check(layout.heading === null && layout.footer === null, `${what}: no heading, no footer`);
    check(within(layout.stage, 400, 300) && near(layout.stage.width, 400), `${what}: the screen fills the frame (${JSON.stringify(layout.stage)})`);
    const first = await frame.evaluate(() => window.veltrax.dump());
    await page.focus("iframe");
    await page.keyboard.press(" ");
    await settle(page);
    check(await frame.evaluate(() => window.veltrax.dump()) === first, `${what}: a key before any click is not the show's`);
    check(await frame.$eval("#click-to-type", (hint) => !hint.hidden), `${what}: it asks for a click`);
    await (await frame.$("#stage")).click();
    await page.keyboard.press(" ");
    await frame.waitForFunction((before) => window.veltrax.dump() !== before, { timeout: 10000 }, first).catch(() => {});
    check(await frame.evaluate(() => window.veltrax.dump()) !== first, `${what}: after a click the keys are the show's`);
    await page.screenshot({ path: join(options.artifacts, `embed-${browserName}.png`) });
    check(errors.length === 0, `${what}: no error in the page: ${errors.join(" | ")}`);
    await context.close();
  }
}

// The recording's page: the player's screen whole in the window and filling the room it has.
function castLayout() {
  const box = (element) => {
    if (!element || element.getClientRects().length === 0) return null;
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  return {
    view: { width: window.innerWidth, height: window.innerHeight },
    terminal: box(document.querySelector(".ap-term")), player: box(document.getElementById("vx-player")),
    bar: box(document.querySelector(".ap-control-bar")), heading: box(document.querySelector("h1")),
    chapters: box(document.getElementById("vx-chapters")),
  };
}

function checkCastFit(layout, what) {
  const { view, terminal, player, bar } = layout;
  check(terminal !== null && within(terminal, view.width, view.height), `${what}: the screen lies within the window (${JSON.stringify(terminal)})`);
  check(within(player, view.width, view.height), `${what}: so does the player`);
  const barHeight = bar ? bar.height : 0;
  const slack = (length) => Math.max(2, length * 0.01);
  check(near(terminal.width, player.width, slack(player.width)) || near(terminal.height, player.height - barHeight, slack(player.height)),
    `${what}: the screen fills the player's room (${terminal.width} x ${terminal.height} in ${player.width} x ${player.height})`);
}

async function castPageChecks(browser) {
  const folder = makeFolder({});
  const path = join(folder.root, "cast.html");
  const embedPath = join(folder.root, "embed.html");
  for (const [page, extra] of [[path, []], [embedPath, ["--embed"]]]) {
    const made = spawnSync(vxweb, [options.cast, ...extra, "-o", page], { encoding: "utf8" });
    check(made.status === 0, `vxweb ${extra.join(" ")} writes the recording's page: ${made.stderr}`);
  }
  const ready = (page) => page.waitForFunction(() => window.veltraxPlayer?.getDuration() > 0 && document.querySelector(".ap-term"), { timeout: 20000 });
  for (const screen of kScreens) {
    const what = `the recording's page on ${screen.name}`;
    const { context, page, errors } = await openOn(browser, pathToFileURL(path).href, screen);
    await ready(page);
    await settle(page);
    const layout = await page.evaluate(castLayout);
    checkCastFit(layout, what);
    check((layout.heading === null) === (screen.viewport.width < 520 || screen.viewport.height < 520),
      `${what}: the heading gives way on a small window only`);
    check(layout.chapters !== null, `${what}: the chapters are there`);
    await page.screenshot({ path: join(options.artifacts, `cast-${screen.viewport.width}x${screen.viewport.height}.png`) });
    check(errors.length === 0, `${what}: no error in the page: ${errors.join(" | ")}`);
    await context.close();
  }
  {
    const what = "the recording's full screen";
    const { context, page } = await openOn(browser, pathToFileURL(path).href, kLaptop);
    await ready(page);
    await page.click("#vx-full-screen");
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
    check(/ap-wrapper/.test(await fullScreenId(page) ?? ""), `${what}: the button puts the player's screen on the whole display`);
    await pressAltEnter(page);
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 }).catch(() => {});
    check(await fullScreenId(page) === null, `${what}: Alt-Enter leaves it`);
    await pressAltEnter(page);
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
    check(/ap-wrapper/.test(await fullScreenId(page) ?? ""), `${what}: Alt-Enter enters it`);
    await context.close();
  }
  {
    const what = "the recording's page embedded in a 400 x 300 frame";
    const { context, page } = await openOn(browser, writeHostPage(folder), kLaptop);
    const frame = await (await page.waitForSelector("iframe")).contentFrame();
    await ready(frame);
    await settle(page);
    const layout = await frame.evaluate(castLayout);
    check(layout.view.width === 400 && layout.view.height === 300, `${what}: the page has the frame's room`);
    check(layout.heading === null && layout.chapters === null, `${what}: no heading, no chapters`);
    checkCastFit(layout, what);
    await context.close();
  }
}

const browser = options.firefox ? await launch(findFirefox(), true) : await launch(findChromium());
try {
  await livePageChecks(browser);
  if (!options.firefox) await castPageChecks(browser);
} catch (error) {
  check(false, `${error.stack}`);
} finally {
  await browser.close();
}
reportChecks();
process.exit();
