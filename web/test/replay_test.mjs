// The replay tool on small hand-made recordings: each case's screen is
// written out by hand, cell by cell where it matters.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseDump, replayMarkers, visibleDifferences } from "./replay.mjs";

const kTool = fileURLToPath(new URL("./replay.mjs", import.meta.url));
const kHeader = JSON.stringify({ version: 2, width: 80, height: 25, title: "replay" });

function cast(events) {
  return [kHeader, ...events.map((event) => JSON.stringify(event))].join("\n") + "\n";
}

// The expected dump: blank light grey on black, with `cells` placed on it:
// [column, row, text, attribute], 1-based.
function expectedDump(cells, cursor, bright = false) {
  const glyphs = Array.from({ length: 25 }, () => Array(80).fill(" "));
  const attributes = Array.from({ length: 25 }, () => Array(80).fill(0x07));
  for (const [column, row, text, attribute] of cells) {
    Array.from(text).forEach((glyph, i) => {
      glyphs[row - 1][column - 1 + i] = glyph;
      attributes[row - 1][column - 1 + i] = attribute;
    });
  }
  const hex = (row) => row.map((byte) => byte.toString(16).padStart(2, "0")).join("");
  const mode = bright ? ["bright backgrounds"] : [];
  return [...glyphs.map((row) => row.join("")), ...attributes.map(hex), `cursor ${cursor[0]} ${cursor[1]}`, ...mode, ""].join("\n");
}

const kCases = [
  {
    name: "the eight colours in text mode order, foreground and background",
    output: "\x1b[1;1H\x1b[30;47mK\x1b[31;40mR\x1b[32mG\x1b[33mY\x1b[34mB\x1b[35mM\x1b[36mC\x1b[37mW" +
      "\x1b[2;1H\x1b[97;41mr\x1b[42mg\x1b[43my\x1b[44mb\x1b[45mm\x1b[46mc\x1b[30;47mw\x1b[0m",
    cells: [
      [1, 1, "K", 0x70], [2, 1, "R", 0x04], [3, 1, "G", 0x02], [4, 1, "Y", 0x06],
      [5, 1, "B", 0x01], [6, 1, "M", 0x05], [7, 1, "C", 0x03], [8, 1, "W", 0x07],
      [1, 2, "r", 0x4f], [2, 2, "g", 0x2f], [3, 2, "y", 0x6f], [4, 2, "b", 0x1f],
      [5, 2, "m", 0x5f], [6, 2, "c", 0x3f], [7, 2, "w", 0x70],
    ],
    cursor: [8, 2],
  },
  {
    name: "bright colours are 8 to 15, blink is bit 7, the defaults are 7 on 0",
    output: "\x1b[90mk\x1b[91mr\x1b[92mg\x1b[93my\x1b[94mb\x1b[95mm\x1b[96mc\x1b[97mw" +
      "\x1b[0;5;93;41mX\x1b[39;49mD\x1b[0;1;31mB",
    cells: [
      [1, 1, "k", 0x08], [2, 1, "r", 0x0c], [3, 1, "g", 0x0a], [4, 1, "y", 0x0e],
      [5, 1, "b", 0x09], [6, 1, "m", 0x0d], [7, 1, "c", 0x0b], [8, 1, "w", 0x0f],
      [9, 1, "X", 0xce], [10, 1, "D", 0x87], [11, 1, "B", 0x04],
    ],
    cursor: [12, 1],
  },
  {
    name: "true colours and the 256 colours as the nearest VGA colour, a bright background as bit 7",
    output: "\x1b[38;2;170;85;0mt\x1b[38;2;85;255;255;48;2;0;0;170mu\x1b[0;38;5;196mv\x1b[0;30;104mw",
    cells: [[1, 1, "t", 0x06], [2, 1, "u", 0x1b], [3, 1, "v", 0x04], [4, 1, "w", 0x90]],
    cursor: [5, 1],
    bright: true,
  },
  {
    name: "bright backgrounds after their dark ones, as the renderer sends them, and a blank of one",
    output: "\x1b[0;93;44;104mA\x1b[0;37;41;101m \x1b[0;37;40m ",
    cells: [[1, 1, "A", 0x9e], [2, 1, " ", 0xc7], [3, 1, " ", 0x07]],
    cursor: [4, 1],
    bright: true,
  },
  {
    name: "code page 437 glyphs, a bell that shows nothing, a full row with the cursor kept on it",
    output: "\x1b[3;1H\u2554\u2550\u2557\u2591\u2588\u263a\u00e9\x07\x1b[0;36m" + "x".repeat(73) +
      "\x1b[0m\x1b[4;1H" + "=".repeat(80),
    cells: [[1, 3, "\u2554\u2550\u2557\u2591\u2588\u263a\u00e9", 0x07], [8, 3, "x".repeat(73), 0x03],
      [1, 4, "=".repeat(80), 0x07]],
    cursor: [80, 4],
  },
  {
    name: "an erase run takes the background, the scroll region scrolls the rows up",
    output: "\x1b[1;1HTOP\x1b[2;1Hsecond\x1b[25;1Hlast\x1b[1;25r\x1b[25;1H\n\x1b[0;44m\x1b[24;2H\x1b[2X\x1b[0m",
    cells: [[1, 1, "second", 0x07], [1, 24, "l", 0x07], [2, 24, "  ", 0x17], [4, 24, "t", 0x07]],
    cursor: [2, 24],
  },
];

test("the screen at a marker, cell by cell", async (t) => {
  for (const kase of kCases) {
    await t.test(kase.name, async () => {
      const screens = await replayMarkers(cast([[0.1, "o", kase.output], [0.2, "m", "here"]]));
      assert.equal(screens.length, 1);
      const expected = expectedDump(kase.cells, kase.cursor, kase.bright);
      assert.deepEqual(visibleDifferences(expected, screens[0].dump), []);
      assert.equal(screens[0].dump, expected);
    });
  }
});

test("each marker shows what the file holds before it and nothing after", async () => {
  const screens = await replayMarkers(cast([
    [0.1, "o", "one"], [0.5, "m", "first"], [0.5, "o", "\x1b[2;1Htwo"], [0.6, "i", "x"],
    [0.6, "m", "second"], [0.7, "m", "third"], [0.8, "o", "\x1b[2J"],
  ]));
  assert.deepEqual(screens.map((screen) => [screen.label, screen.time]), [["first", 0.5], ["second", 0.6], ["third", 0.7]]);
  assert.deepEqual(parseDump(screens[0].dump).glyphs[1].join("").trim(), "");
  assert.equal(parseDump(screens[1].dump).glyphs[1].join("").trim(), "two");
  assert.equal(screens[2].dump, screens[1].dump);
});

test("blank cells differ by their background only", () => {
  const base = expectedDump([[1, 1, "A", 0x1e]], [1, 1]);
  const cases = [
    { dump: expectedDump([[1, 1, "A", 0x1e], [2, 1, " ", 0x8c]], [1, 1]), differences: [] },
    { dump: expectedDump([[1, 1, "A", 0x1e], [2, 1, " ", 0x27]], [1, 1]), differences: ["column 2, row 1: attribute 20 where 00 was expected"] },
    { dump: expectedDump([[1, 1, "A", 0x9e]], [1, 1]), differences: ["column 1, row 1: attribute 9e where 1e was expected"] },
    { dump: expectedDump([[1, 1, "B", 0x1e]], [1, 1]), differences: ['column 1, row 1: "B" where "A" was expected'] },
    { dump: expectedDump([[1, 1, "A", 0x1e]], [3, 2]), differences: ["cursor at 3, 2 where 1, 1 was expected"] },
  ];
  for (const { dump, differences } of cases) assert.deepEqual(visibleDifferences(base, dump), differences);
  // Where bit 7 is a bright background, a blank shows it.
  const bright = expectedDump([[1, 1, " ", 0x9e]], [1, 1], true);
  assert.deepEqual(visibleDifferences(bright, expectedDump([[1, 1, " ", 0x1e]], [1, 1])),
    ["column 1, row 1: attribute 10 where 90 was expected"]);
  assert.throws(() => parseDump("not a dump"), /not a screen dump/);
});

test("the command writes one dump a marker and names them", () => {
  const folder = mkdtempSync(join(tmpdir(), "replay-"));
  try {
    const recording = join(folder, "run.cast");
    writeFileSync(recording, cast([[0.1, "o", "A"], [0.2, "m", "Page 1 - A.VXC"], [0.3, "o", "B"], [0.4, "m", "Page 2"]]));
    const listing = execFileSync("node", [kTool, recording, join(folder, "out")], { encoding: "utf8" });
    assert.equal(listing, "marker-01.dump\tPage 1 - A.VXC\nmarker-02.dump\tPage 2\n");
    assert.deepEqual(readdirSync(join(folder, "out")).sort(), ["marker-01.dump", "marker-02.dump"]);
    assert.equal(readFileSync(join(folder, "out", "marker-02.dump"), "utf8"), expectedDump([[1, 1, "AB", 0x07]], [3, 1]));

    writeFileSync(join(folder, "bad.cast"), '{"version": 1}\n');
    const refused = spawnSync("node", [kTool, join(folder, "bad.cast"), join(folder, "bad")], { encoding: "utf8" });
    assert.equal(refused.status, 1);
    assert.match(refused.stderr, /bad\.cast: not an asciicast version 2 recording/);
    assert.equal(spawnSync("node", [kTool, recording], { encoding: "utf8" }).status, 2);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
