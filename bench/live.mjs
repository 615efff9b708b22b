// The live page's figures, each beside a reference measured in the same run:
// the example's page raw and gzipped (the page that plays its recording),
// load to first screen (the page's own load event), a key to the screen (a
// page that only echoes the key), and a nested start (a level started
// natively), in headless chromium with JSPI and on the asyncify build.
//
//   node bench/live.mjs BIN_DIR EXAMPLES_DIR WORK_DIR RUNS
//
// Prints one line a figure: figure, measured, reference, ratio, target,
// result, separated by tabs, for bench/run's table.
import { spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";
import { findChromium, launch, waitForState } from "../web/test/live_page.mjs";

const [bin, examples, work, runsText] = process.argv.slice(2);
const runs = Number(runsText) || 5;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const row = (figure, measured, reference, ratio, target, met) =>
  process.stdout.write([figure, measured, reference, ratio, target, met ? "met" : "NOT MET"].join("\t") + "\n");
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;

function vxweb(args) {
  const result = spawnSync(join(bin, "vxweb"), args, { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`vxweb ${args.join(" ")}: ${result.stderr}`);
}

mkdirSync(work, { recursive: true });
const live = join(work, "welcome-live.html");
vxweb(["--live", examples, "WELCOME", "-o", live]);
// The recording page of the same show, from a run of it.
const recording = join(work, "welcome.cast");
spawnSync(join(bin, "veltrax"), ["WELCOME"], {
  cwd: examples, input: " 1\rAda\r  \r ", env: { ...process.env, VELTRAX_RECORD: recording, VELTRAX_SOUND_DEVICE: "none" },
});
vxweb([recording, "-o", join(work, "welcome.html")]);
const livePage = readFileSync(live);
const recordingPage = readFileSync(join(work, "welcome.html"));
const liveZipped = gzipSync(livePage, { level: 9 }).length;
const recordingZipped = gzipSync(recordingPage, { level: 9 }).length;
row("live page: the example, raw", kb(livePage.length), `${kb(recordingPage.length)} recording page`,
  `${(livePage.length / recordingPage.length).toFixed(2)}x`, "-", true);
row("live page: the example, gzipped", kb(liveZipped), `${kb(recordingZipped)} recording page`,
  `${(liveZipped / recordingZipped).toFixed(2)}x`, "<= 250 KB", liveZipped <= 250000);

// A nested start natively: ~DO EMPTY 200~ against ~DO EMPTY 1~, per start.
const nativeFolder = join(work, "native");
mkdirSync(nativeFolder, { recursive: true });
writeFileSync(join(nativeFolder, "EMPTY.VXC"), "");
writeFileSync(join(nativeFolder, "DO200.VXC"), "~DO EMPTY 200~");
writeFileSync(join(nativeFolder, "DO1.VXC"), "~DO EMPTY 1~");
const timed = (script) => {
  const began = process.hrtime.bigint();
  spawnSync(join(bin, "veltrax"), [script, "10", "X"], { cwd: nativeFolder, stdio: "ignore" });
  return Number(process.hrtime.bigint() - began) / 1e6;
};
const nativeStart = median(Array.from({ length: runs }, () => (timed("DO200") - timed("DO1")) / 199));

const nested = join(work, "nested.html");
vxweb(["--live", nativeFolder, "DO200", "10", "X", "-o", nested]);
const echo = join(work, "echo.html");
writeFileSync(echo, "<!DOCTYPE html><pre id=t></pre><script>document.addEventListener('keydown', (e) => {" +
  " document.getElementById('t').textContent += e.key;" +
  " performance.measure('echo', { start: e.timeStamp, end: performance.now() }); });</script>");

const browser = await launch(findChromium());
try {
  for (const withoutJspi of [false, true]) {
    const build = withoutJspi ? "asyncify" : "JSPI";
    const firsts = [];
    const loads = [];
    const keys = [];
    const echoes = [];
    const starts = [];
    for (let run = 0; run < runs; run += 1) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      if (withoutJspi) {
        await page.evaluateOnNewDocument(() => {
          delete WebAssembly.Suspending;
          delete WebAssembly.promising;
        });
      }
      await page.goto(pathToFileURL(live).href, { waitUntil: "load" });
      await waitForState(page, ["waiting"]);
      const [first, load] = await page.evaluate(() => [
        performance.getEntriesByName("veltrax-first-screen")[0].startTime,
        performance.getEntriesByType("navigation")[0].loadEventEnd,
      ]);
      firsts.push(first);
      loads.push(load);
      // The menu's answer, typed a key at a time: each one echoed on the screen.
      await page.keyboard.press(" ");
      await waitForState(page, ["waiting"]);
      for (const key of "123123123") {
        await page.keyboard.press(key);
        await waitForState(page, ["waiting"]);
      }
      const measured = await page.evaluate(() => performance.getEntriesByName("veltrax-key-to-screen").map((e) => e.duration));
      keys.push(median(measured.slice(1)));
      await page.goto(pathToFileURL(nested).href, { waitUntil: "load" });
      await waitForState(page, ["ended"], 120000);
      starts.push(median(await page.evaluate(() => performance.getEntriesByName("veltrax-nested-start").map((e) => e.duration))));
      await page.goto(pathToFileURL(echo).href, { waitUntil: "load" });
      for (const key of "123123123") await page.keyboard.press(key);
      echoes.push(median(await page.evaluate(() => performance.getEntriesByName("echo").map((e) => e.duration))));
      await context.close();
    }
    const first = median(firsts);
    const load = median(loads);
    row(`live page (${build}): load to first screen`, `${first.toFixed(1)} ms`, `${load.toFixed(1)} ms load event`,
      `${(first / load).toFixed(2)}x`, "<= 200 ms", first <= 200);
    const key = median(keys);
    const echoed = median(echoes);
    row(`live page (${build}): a key to the screen`, `${key.toFixed(2)} ms`, `${echoed.toFixed(2)} ms echo page`,
      `${(key / Math.max(echoed, 0.01)).toFixed(1)}x`, "<= 16 ms", key <= 16);
    const start = median(starts);
    row(`live page (${build}): a nested start`, `${start.toFixed(2)} ms`, `${nativeStart.toFixed(2)} ms native`,
      `${(start / nativeStart).toFixed(2)}x`, "<= 2 ms", start <= 2);
  }
} finally {
  await browser.close();
}
