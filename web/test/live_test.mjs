// The live page against the interpreter itself: each case of the table run
// natively (keys on standard input, the screen dump) and in the page vxweb
// --live writes (the same keys typed), and the screens, exit codes, files and
// printouts compared; the canvas against vxpic's picture of the same screen;
// files kept over a reload; tones listed; no request after the load.
//
//   node web/test/live_test.mjs --bin build/bin --artifacts build/artifacts [--without-jspi] [--touch]
//     [--firefox] [--chromium PATH] [--firefox-path PATH]
//
// With --without-jspi the page loads with WebAssembly's JSPI taken away, as
// in browsers that lack it, and runs the same table on its asyncify build.
// With --touch it is a phone's: each key of its touch bar pressed there, the
// others typed on the on-screen keyboard. With --firefox the browser is
// firefox, which runs the asyncify build.
import { spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, symlinkSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import {
  findChromium, findFirefox, launch, makeFolder, openPage, runInPage, runNative, waitForState, writePage,
} from "./live_page.mjs";
import { check, reportChecks } from "./checks.mjs";

const options = { bin: null, artifacts: null, withoutJspi: false, touch: false, firefox: false, chromium: undefined,
  firefoxPath: undefined };
for (let i = 2; i < process.argv.length; i += 1) {
  const argument = process.argv[i];
  if (argument === "--without-jspi") options.withoutJspi = true;
  else if (argument === "--touch") options.touch = true;
  else if (argument === "--firefox") options.firefox = true;
  else if (argument === "--firefox-path") options.firefoxPath = process.argv[++i];
  else if (["--bin", "--artifacts", "--chromium"].includes(argument)) options[argument.slice(2)] = process.argv[++i];
  else throw new Error("usage: live_test.mjs --bin DIR --artifacts DIR [--without-jspi] [--touch] [--firefox]");
}
if (!options.bin || !options.artifacts) throw new Error("--bin and --artifacts are needed");
options.bin = resolve(options.bin);
const veltrax = join(options.bin, "veltrax");
const vxweb = join(options.bin, "vxweb");
const vxpic = join(options.bin, "vxpic");
const source = resolve(new URL("../..", import.meta.url).pathname);
mkdirSync(options.artifacts, { recursive: true });


// The golden screens: their scripts, arguments and keys as they stand.
function goldenCases() {
  const folder = join(source, "tests/golden/screens");
  return readdirSync(folder).sort().map((name) => {
    const at = join(folder, name);
    const scripts = {};
    for (const file of readdirSync(at)) if (file.endsWith(".VXC")) scripts[file] = readFileSync(join(at, file), "latin1");
    const read = (file) => { try { return readFileSync(join(at, file), "latin1"); } catch { return ""; } };
    return { name: `golden screen ${name}`, scripts, args: read("arguments").split("\n").filter(Boolean), keys: read("keys") };
  });
}

const kCases = [
  ...goldenCases(),
  // The example presentation through each choice of its menu.
  { name: "the example, choice 1", example: true, args: ["WELCOME"], keys: " 1\rAda\r  \r " },
  { name: "the example, choice 2", example: true, args: ["WELCOME"], keys: " 2\r \r " },
  { name: "the example, choice 3", example: true, args: ["WELCOME"], keys: " 3\rAda\r   \r " },
  { name: "the example, another answer", example: true, args: ["WELCOME"], keys: " x\rAda\r   \r " },
  { name: "the example, the menu twice", example: true, args: ["WELCOME"], keys: " 1\rAda\r  m\r2\r \r " },
  {
    name: "a chain of three levels with ~GET and ~IF", args: ["ONE", "7", "X"], keys: "go\rthree\r",
    scripts: {
      "ONE.VXC": "#One asks: #~GET A~~IF A=<stop>>TWO~#back in one, #~USE A~",
      "TWO.VXC": "~COLOR14~#two starts three#@~CALL THREE 11 X~#back in two#@",
      "THREE.VXC": "~XY5,10~#three asks: #~GET B~~IF NOT B=<three>>NOPE~#three has #~USE B~",
    },
  },
  {
    name: "a file appended by a child and read by its caller", args: ["CALLER", "7", "X"], keys: "",
    scripts: {
      "CALLER.VXC": "#caller#@~DO CHILD 2~~CALL OUT\\NOTE 10 X~#caller again#",
      "CHILD.VXC": "~OPEN OUT\\NOTE.VXC~~APPEND <#appended by the child#@>~",
      "OUT/KEEP": "",
    },
  },
  {
    name: "colours and blinking", args: ["PAINT", "7", "X"], keys: "", canvas: true,
    scripts: {
      "PAINT.VXC": "~BCOLOR1~~CLEAR~~YELLOW~#yellow on blue#@~COLOR28~#blinking light red#@~BCOLOR6~~COLOR15~" +
        "#white on brown#@~ASCII201~~ASCII205~~ASCII187~ ~ASCII176~~ASCII177~~ASCII178~~ASCII219~@~COLOR12~~BCOLOR0~" +
        "~XY70,25~#bottom right corner#",
    },
  },
  {
    name: "bright backgrounds and a silent wait", args: ["ICE", "7", "X"], keys: "x", canvas: true,
    scripts: {
      "ICE.VXC": "~+ICE~~BCOLOR1~~CLEAR~~COLOR30~#yellow on light blue#@~BCOLOR4~~COLOR16~#black on light red#@" +
        "~+GLYPH13~~+KEY~~COLOR12~~BCOLOR0~~XY72,25~#bottom#~+GLYPH33~",
    },
  },
  {
    name: "timing: pauses, tones, the date", args: ["TIME", "7", "X"], keys: "", atLeastMs: 900,
    scripts: { "TIME.VXC": "#a pause#~PAUSE400~@~SOUND440,250~~SOUND10,100~~SOUND523,150~#tones# ~DATE~" },
    tones: [[440, 250], [523, 150]],
  },
  {
    name: "keys: function and cursor keys, Backspace, Ctrl-C ends the innermost level", args: ["KEYS", "7", "X"],
    keys: "\x1bOP\x1b[Aab\x7fc\r\x03",
    scripts: {
      "KEYS.VXC": "~MORE~~MORE~#typed: #~GET A~~USE A~~DO INNER 1~#the caller goes on#",
      "INNER.VXC": "#inner waits#~MORE~#never#",
    },
  },
  {
    name: "Ctrl-\\ ends every level", args: ["OUTER", "7", "X"], keys: "\x1c",
    scripts: { "OUTER.VXC": "#outer#~DO INNER 1~#never#", "INNER.VXC": "#inner#~MORE~" },
  },
  {
    name: "~DOS~ and ~RUN of a program fail to start", args: ["START", "7", "X"], keys: "",
    scripts: { "START.VXC": "~DOS~~RUN NOPROG.EXE :words~#after both#" },
  },
  {
    // Natively through a link to the interpreter, which the page leaves out: there its name is enough.
    name: "a ~RUN of the interpreter itself", args: ["RUNNER", "7", "X"], keys: "yes\r", links: { VELTRAX: veltrax },
    scripts: {
      "RUNNER.VXC": "~COLOR11~#runner#@~RUN VELTRAX :CHILD 14 X~#back in the runner#",
      "CHILD.VXC": "#the child asks: #~GET A~~USE A~",
    },
  },
  {
    name: "the printer and a runtime error", args: ["PRINT", "7", "X"], keys: "",
    scripts: { "PRINT.VXC": "~SET P=a printed line~~PRINT P~~PRINT <second line>~~APPEND P~" },
  },
];

const browser = options.firefox ? await launch(findFirefox(options.firefoxPath), true) : await launch(findChromium(options.chromium));
const mode = [options.firefox ? "in firefox" : options.withoutJspi ? "without JSPI" : "with JSPI",
  ...(options.touch ? ["on the touch bar"] : [])].join(", ");
const shots = `live${options.firefox ? "-firefox" : options.withoutJspi ? "-asyncify" : ""}`;
try {
  for (const testCase of kCases) {
    const folder = makeFolder(testCase.scripts ?? {}, testCase.example ? join(source, "examples") : null);
    // The page packs the folder as it was before the native run wrote in it.
    // An empty script name is none, as veltrax alone.
    const path = writePage(vxweb, folder, testCase.args.length > 0 ? testCase.args : [""]);
    for (const [name, target] of Object.entries(testCase.links ?? {})) symlinkSync(target, join(folder.show, name));
    const native = runNative(veltrax, folder, testCase.args, testCase.keys);
    // The show starts while the page loads, before openPage returns: its time
    // counts from before the load, or a run's first milliseconds go unmeasured.
    const began = Date.now();
    const record = await openPage(browser, path, options.withoutJspi, options.touch);
    let live;
    try {
      live = await runInPage(record, testCase.keys);
    } catch (error) {
      check(false, `${testCase.name} (${mode}): ${error.message}\n${await record.page.evaluate(() => window.veltrax.text())}`);
      await record.context.close();
      continue;
    }
    const took = Date.now() - began;
    const name = `${testCase.name} (${mode})`;
    if (!check(live.dump === native.dump, `${name}: the page's screen is the native one`)) {
      writeFileSync(join(options.artifacts, "live-native.dump"), native.dump);
      writeFileSync(join(options.artifacts, "live-page.dump"), live.dump);
      process.stderr.write(`native:\n${native.dump}\npage:\n${live.dump}\n`);
    }
    check(live.code === native.code, `${name}: exit code ${live.code}, natively ${native.code}`);
    check(JSON.stringify(live.files) === JSON.stringify(native.files),
      `${name}: the files written ${JSON.stringify(live.files)}, natively ${JSON.stringify(native.files)}`);
    check(live.printout === native.printout, `${name}: the printout ${JSON.stringify(live.printout)}, natively ${JSON.stringify(native.printout)}`);
    check(live.text === live.dump.split("\n").slice(0, 25).join("\n"), `${name}: the page's text is the screen's`);
    if (testCase.tones) check(JSON.stringify(live.tones) === JSON.stringify(testCase.tones), `${name}: tones ${JSON.stringify(live.tones)}`);
    if (testCase.atLeastMs) check(took >= testCase.atLeastMs, `${name}: took ${took} ms, at least ${testCase.atLeastMs}`);
    check(record.requests.length === 0, `${name}: no request after the load, made ${record.requests.slice(0, 3).join(" ")}`);
    check(record.errors.length === 0, `${name}: no error in the page: ${record.errors.join(" | ")}`);
    await record.context.close();
  }

  // The canvas at scale 1 is vxpic's picture of the same screen, cursor
  // included, blinking text in its visible phase, bright backgrounds bright:
  // the screens of the cases marked `canvas`.
  for (const { name: caseName, scripts, args, keys } of options.touch ? [] : kCases.filter((c) => c.canvas)) {
    const folder = makeFolder(scripts);
    const path = writePage(vxweb, folder, args);
    const record = await openPage(browser, path, options.withoutJspi);
    const { dump } = await runInPage(record, keys);
    const stem = args[0].toLowerCase();
    const dumpPath = join(folder.root, `${stem}.dump`);
    writeFileSync(dumpPath, dump);
    const picture = spawnSync(vxpic, ["--cursor", dumpPath, "-o", join(folder.root, `${stem}.png`)], { encoding: "utf8" });
    check(picture.status === 0, `vxpic drew the page's dump of ${caseName}: ${picture.stderr}`);
    let shot = null;
    for (let tries = 0; tries < 10 && shot === null; tries += 1) {
      await record.page.waitForFunction(() => document.getElementById("screen").dataset.phase === "visible", { polling: 5 });
      const taken = await (await record.page.$("#screen")).screenshot({ type: "png" });
      if (await record.page.evaluate(() => document.getElementById("screen").dataset.phase === "visible")) shot = taken;
    }
    writeFileSync(join(options.artifacts, stem === "paint" ? `${shots}.png` : `${shots}-${stem}.png`), shot);
    const expected = readFileSync(join(folder.root, `${stem}.png`));
    const compare = await browser.newPage();
    const difference = await compare.evaluate(async (one, two) => {
      const pixels = async (base64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        const canvas = document.createElement("canvas");
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        return { width: image.width, height: image.height, data: context.getImageData(0, 0, image.width, image.height).data };
      };
      const a = await pixels(one);
      const b = await pixels(two);
      if (a.width !== b.width || a.height !== b.height) return `${a.width} x ${a.height} against ${b.width} x ${b.height}`;
      let differing = 0;
      for (let i = 0; i < a.data.length; i += 4) {
        if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) differing += 1;
      }
      return differing === 0 ? "" : `${differing} pixels differ`;
    }, Buffer.from(shot).toString("base64"), expected.toString("base64"));
    check(difference === "", `the canvas of ${caseName} is vxpic's picture pixel for pixel (${mode}): ${difference}`);
    await compare.close();
    await record.context.close();
  }

  // Files the run wrote are there after a reload, and the next run adds to them.
  if (!options.touch) {
    const folder = makeFolder({ "NOTE.VXC": "~MORE~~OPEN NOTES.TXT~~APPEND <a line>~#noted#~MORE~", "NOTES.TXT": "packed\r\n" });
    const path = writePage(vxweb, folder, ["NOTE", "7", "X"]);
    const record = await openPage(browser, path, options.withoutJspi);
    const answer = async () => {
      for (let i = 0; i < 2; i += 1) {
        await waitForState(record.page, ["waiting"]);
        await record.page.keyboard.press("Enter");
      }
      await waitForState(record.page, ["ended"]);
    };
    const packed = await record.page.evaluate(() => window.veltrax.files());
    check(JSON.stringify(packed) === "{}", `a packed file is no file the run wrote (${mode}): ${JSON.stringify(packed)}`);
    await answer();
    await record.page.reload({ waitUntil: "load" });
    await waitForState(record.page, ["waiting"]);
    const kept = await record.page.evaluate(() => window.veltrax.files());
    check(kept["NOTES.TXT"] === "packed\r\na line\r\n", `the file written is there after a reload (${mode}): ${JSON.stringify(kept)}`);
    await answer();
    const again = await record.page.evaluate(() => window.veltrax.files()["NOTES.TXT"]);
    check(again === "packed\r\na line\r\na line\r\n", `the next run appends to what the last one wrote (${mode}): ${JSON.stringify(again)}`);
    // A key after the end starts the show again; restart() does too.
    await record.page.keyboard.press("x");
    await waitForState(record.page, ["waiting"]);
    await record.page.evaluate(() => window.veltrax.restart());
    await waitForState(record.page, ["waiting"]);
    check(/Press Any Key/.test(await record.page.evaluate(() => window.veltrax.text())), `a key after the end and restart() start the show again (${mode})`);
    await record.context.close();
  }
} finally {
  await browser.close();
}

reportChecks();
process.exit();
