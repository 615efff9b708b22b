// The screen: the VGA page on the canvas, each cell's pixels drawn by the
// drawing module (the screen layer's drawing of a cell, as vxpic's), and its
// text over it for selection and screen readers.
import { decodeBase64 } from "./bytes.js";

export const kColumns = 80;
export const kRows = 25;
export const kCellWidth = 9;
export const kCellHeight = 16;
export const kBlinkMs = 267;  // the VGA's blinking: about 1.9 times a second

// The drawing module instantiated, with the font and the palette handed to
// it; small enough for a browser to compile at once.
export function loadDrawing(module, font, palette) {
  const { exports } = new WebAssembly.Instance(new WebAssembly.Module(decodeBase64(module)));
  new Uint8Array(exports.memory.buffer, exports.font(), font.length).set(font);
  const colours = new Uint32Array(exports.memory.buffer, exports.palette(), 16);
  palette.forEach(([r, g, b], index) => { colours[index] = (0xff000000 | (b << 16) | (g << 8) | r) >>> 0; });
  return exports;
}

export class Screen {
  constructor(canvas, textBox, drawing) {
    this.canvas = canvas;
    this.context = canvas.getContext("2d");
    this.drawing = drawing;
    const width = kColumns * kCellWidth;
    const height = kRows * kCellHeight;
    this.cells = new Uint8Array(drawing.memory.buffer, drawing.cells(), kColumns * kRows * 2);
    this.image = new ImageData(new Uint8ClampedArray(drawing.memory.buffer, drawing.pixels(), width * height * 4), width, height);
    for (let i = 0; i < this.cells.length; i += 2) { this.cells[i] = 32; this.cells[i + 1] = 7; }
    this.textRows = [];
    for (let row = 0; row < kRows; row += 1) {
      const line = document.createElement("div");
      line.textContent = " ".repeat(kColumns);
      textBox.appendChild(line);
      this.textRows.push(line);
    }
    this.dump = "";
    this.rows = Array(kRows).fill(" ".repeat(kColumns));
    this.cursor = [1, 1];
    this.visible = true;  // the blinking phase in which blinking text shows
    this.blinking = false;
    this.brightBackgrounds = false;  // bit 7 of an attribute a bright background, as the screen says
  }
  show(dump, cells) {
    if (dump === this.dump) return false;
    this.dump = dump;
    this.cells.set(cells);
    const lines = dump.split("\n");
    for (let row = 0; row < kRows; row += 1) {
      if (this.rows[row] !== lines[row]) {
        this.rows[row] = lines[row];
        this.textRows[row].textContent = lines[row];
      }
    }
    const cursor = /^cursor (\d+) (\d+)/.exec(lines[2 * kRows] || "");
    if (cursor) this.cursor = [Number(cursor[1]), Number(cursor[2])];
    this.draw();
    return true;
  }
  draw() {
    this.blinking = this.drawing.draw(this.cursor[0], this.cursor[1], this.visible ? 1 : 0, this.brightBackgrounds ? 1 : 0) !== 0;
    this.context.putImageData(this.image, 0, 0);
    this.canvas.dataset.phase = this.visible ? "visible" : "hidden";
  }
  blink() {
    this.visible = !this.visible;
    if (this.blinking) this.draw();
    else this.canvas.dataset.phase = this.visible ? "visible" : "hidden";
  }
}
