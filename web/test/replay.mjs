// Replays a recording on a headless terminal and writes the screen at every
// marker in the screen dump format of VELTRAX_SCREEN_DUMP, so that the screen
// a recording shows at each wait can be compared with the program's own dump.
//
//   node web/test/replay.mjs RECORDING.cast OUTDIR
//
// writes OUTDIR/marker-01.dump, marker-02.dump, ... and prints one line for
// each: the file's name, a tab, the marker's label.
//
// A dump is 25 rows of 80 glyphs (UTF-8, trailing blanks kept), 25 rows of
// 160 hex digits (the attribute byte of each cell: foreground 0-15 in text
// mode order, background 0-7 in bits 4-6, blink in bit 7) and
// "cursor COLUMN ROW", 1-based; then "bright backgrounds" where bit 7 is a
// bright background, which a screen with one shows. A terminal shows only the
// background of a blank cell, so visibleDifferences compares blank cells by
// that alone.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { requirePackage } from "./modules.mjs";

export const kColumns = 80;
export const kRows = 25;

// Terminal colour numbers (ECMA-48 order: black, red, green, yellow, blue,
// magenta, cyan, white) to text mode ones (black, blue, green, cyan, red,
// magenta, brown, light grey).
const kAnsiToText = [0, 4, 2, 6, 1, 5, 3, 7];

// The sixteen VGA colours in text mode order.
export const kVgaPalette = [
  "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
  "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
];

function rgbOf(hex) {
  const value = parseInt(hex.slice(1), 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

// The VGA colour nearest an RGB colour: the exact one for a renderer that
// writes true colours.
function nearestVga(red, green, blue) {
  let best = 0;
  let bestDistance = Infinity;
  kVgaPalette.forEach((hex, index) => {
    const [r, g, b] = rgbOf(hex);
    const distance = (r - red) ** 2 + (g - green) ** 2 + (b - blue) ** 2;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
    }
  });
  return best;
}

// The RGB of a colour of the 256-colour palette past the first 16.
function paletteRgb(index) {
  if (index >= 232) {
    const level = 8 + (index - 232) * 10;
    return [level, level, level];
  }
  const cube = index - 16;
  const levels = [0, 95, 135, 175, 215, 255];
  return [levels[Math.floor(cube / 36)], levels[Math.floor(cube / 6) % 6], levels[cube % 6]];
}

// mode: "default", "palette" or "rgb", as the terminal holds a cell's colour.
function textColour(mode, value, fallback) {
  if (mode === "default") return fallback;
  if (mode === "rgb") return nearestVga((value >> 16) & 255, (value >> 8) & 255, value & 255);
  if (value < 8) return kAnsiToText[value];
  if (value < 16) return 8 + kAnsiToText[value - 8];
  return nearestVga(...paletteRgb(value));
}

function colourMode(cell, foreground) {
  if (foreground ? cell.isFgDefault() : cell.isBgDefault()) return "default";
  if (foreground ? cell.isFgRGB() : cell.isBgRGB()) return "rgb";
  return "palette";
}

// The attribute byte of a cell. A bright background has no place of its own
// in the byte: it sets bit 7, as the VGA does with blinking switched off.
function coloursOf(cell) {
  let foreground = textColour(colourMode(cell, true), cell.getFgColor(), 7);
  let background = textColour(colourMode(cell, false), cell.getBgColor(), 0);
  if (cell.isInverse()) [foreground, background] = [background, foreground];
  return { foreground, background };
}

function attributeOf(cell) {
  const { foreground, background } = coloursOf(cell);
  const blink = cell.isBlink() || background > 7 ? 0x80 : 0;
  return blink | ((background & 7) << 4) | (foreground & 15);
}

function hex2(value) {
  return value.toString(16).padStart(2, "0");
}

// The terminal's screen in the dump format.
export function screenDump(terminal) {
  const buffer = terminal.buffer.active;
  const glyphRows = [];
  const attributeRows = [];
  const cell = buffer.getNullCell();
  let bright = false;
  for (let row = 0; row < kRows; row += 1) {
    const line = buffer.getLine(buffer.baseY + row);
    let glyphs = "";
    let attributes = "";
    for (let column = 0; column < kColumns; column += 1) {
      line.getCell(column, cell);
      glyphs += cell.getChars() === "" ? " " : cell.getChars();
      attributes += hex2(attributeOf(cell));
      bright ||= coloursOf(cell).background > 7;
    }
    glyphRows.push(glyphs);
    attributeRows.push(attributes);
  }
  const column = Math.min(buffer.cursorX, kColumns - 1) + 1;
  const row = buffer.cursorY + 1;
  const mode = bright ? ["bright backgrounds"] : [];
  return [...glyphRows, ...attributeRows, `cursor ${column} ${row}`, ...mode, ""].join("\n");
}

// The events of an asciicast version 2 recording.
export function readCast(text) {
  const lines = text.split("\n").filter((line) => line.trim() !== "");
  if (lines.length === 0) throw new Error("an empty file, not an asciicast recording");
  const header = JSON.parse(lines[0]);
  if (header === null || typeof header !== "object" || header.version !== 2) {
    throw new Error("not an asciicast version 2 recording");
  }
  const events = lines.slice(1).map((line, index) => {
    const event = JSON.parse(line);
    if (!Array.isArray(event) || event.length !== 3 || typeof event[1] !== "string") {
      throw new Error(`line ${index + 2}: no event`);
    }
    return { time: event[0], code: event[1], data: event[2] };
  });
  return { header, events };
}

// The screen at each marker, in the order of the file: every output before
// the marker is on it, none after.
export async function replayMarkers(castText) {
  const { Terminal } = requirePackage("@xterm/headless");
  const { events } = readCast(castText);
  const terminal = new Terminal({ cols: kColumns, rows: kRows, scrollback: 0, allowProposedApi: true });
  const write = (data) => new Promise((resolve) => terminal.write(data, resolve));
  const screens = [];
  for (const event of events) {
    if (event.code === "o") {
      await write(event.data);
    } else if (event.code === "m") {
      screens.push({ label: event.data, time: event.time, dump: screenDump(terminal) });
    }
  }
  terminal.dispose();
  return screens;
}

export function parseDump(dump) {
  const lines = dump.split("\n");
  const cursor = /^cursor (\d+) (\d+)$/.exec(lines[2 * kRows] ?? "");
  if (lines.length < 2 * kRows + 1 || cursor === null) throw new Error("not a screen dump");
  const glyphs = lines.slice(0, kRows).map((row) => Array.from(row));
  const attributes = lines.slice(kRows, 2 * kRows).map((row) => {
    const bytes = [];
    for (let i = 0; i < kColumns; i += 1) bytes.push(parseInt(row.slice(2 * i, 2 * i + 2), 16));
    return bytes;
  });
  if (glyphs.some((row) => row.length !== kColumns) || attributes.some((row) => row.some(Number.isNaN))) {
    throw new Error("not a screen dump");
  }
  const brightBackgrounds = lines[2 * kRows + 1] === "bright backgrounds";
  return { glyphs, attributes, cursor: [Number(cursor[1]), Number(cursor[2])], brightBackgrounds };
}

// The background a cell shows: 0-7, or 0-15 where bit 7 is a bright background.
export function backgroundOf(attribute, brightBackgrounds) {
  return brightBackgrounds ? attribute >> 4 : (attribute >> 4) & 7;
}

// What a viewer would see differ between two dumps, one line each: glyphs,
// the attributes of glyphs, the backgrounds of blanks, the cursor.
export function visibleDifferences(expectedDump, actualDump) {
  const expected = parseDump(expectedDump);
  const actual = parseDump(actualDump);
  const differences = [];
  for (let row = 0; row < kRows; row += 1) {
    for (let column = 0; column < kColumns; column += 1) {
      const glyph = expected.glyphs[row][column];
      const place = `column ${column + 1}, row ${row + 1}`;
      if (glyph !== actual.glyphs[row][column]) {
        differences.push(`${place}: "${actual.glyphs[row][column]}" where "${glyph}" was expected`);
        continue;
      }
      const mask = glyph !== " " ? 0xff : expected.brightBackgrounds ? 0xf0 : 0x70;
      const want = expected.attributes[row][column] & mask;
      const got = actual.attributes[row][column] & mask;
      if (want !== got) differences.push(`${place}: attribute ${hex2(got)} where ${hex2(want)} was expected`);
    }
  }
  if (expected.cursor.join() !== actual.cursor.join()) {
    differences.push(`cursor at ${actual.cursor.join(", ")} where ${expected.cursor.join(", ")} was expected`);
  }
  return differences;
}

async function main(argv) {
  if (argv.length !== 2) {
    process.stderr.write("Usage: node replay.mjs RECORDING.cast OUTDIR\n");
    return 2;
  }
  const [castPath, folder] = argv;
  let screens;
  try {
    screens = await replayMarkers(readFileSync(castPath, "utf8"));
  } catch (error) {
    process.stderr.write(`replay.mjs: ${castPath}: ${error.message}\n`);
    return 1;
  }
  mkdirSync(folder, { recursive: true });
  const width = Math.max(2, String(screens.length).length);
  screens.forEach((screen, index) => {
    const name = `marker-${String(index + 1).padStart(width, "0")}.dump`;
    writeFileSync(join(folder, name), screen.dump);
    process.stdout.write(`${name}\t${screen.label}\n`);
  });
  return 0;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  process.exitCode = await main(process.argv.slice(2));
}
