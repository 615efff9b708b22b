// The live page: the show from the page's data, the keys typed, the state
// the tests and automation read through the hook `window.veltrax`.
import { decodeBase64, textToBytes, utf8 } from "./bytes.js";
import { Screen, kBlinkMs, kCellHeight, kCellWidth, kColumns, kRows, loadDrawing } from "./canvas.js";
import { Folder, openStorage } from "./folder.js";
import { keyBytes } from "./keys.js";
import { Run, compileInterpreter } from "./levels.js";
import { Speaker } from "./speaker.js";

class Page {
  constructor(show) {
    this.show = show;
    this.interpreter = compileInterpreter(show);
    const storageKey = "veltrax-live:" + show.id;
    this.folder = new Folder(show, openStorage(storageKey), storageKey);
    this.textBox = document.getElementById("screen-text");
    this.screen = new Screen(document.getElementById("screen"), this.textBox,
      loadDrawing(show.drawing, decodeBase64(show.font), show.palette));
    this.speaker = new Speaker();
    this.keys = [];
    this.stateName = "running";
    this.run = null;
    this.firstScreen = false;
    this.keyTime = null;
    this.status = document.getElementById("status");
    this.saveButton = document.getElementById("save-printout");
    this.saveButton.addEventListener("click", () => this.savePrintout());
    this.typing = document.getElementById("typing");
    setInterval(() => this.screen.blink(), kBlinkMs);
    document.addEventListener("keydown", (event) => this.keyDown(event));
    this.typing.addEventListener("input", () => this.typed());
    document.getElementById("stage").addEventListener("pointerup", () => {
      if (String(window.getSelection()).length === 0) this.typing.focus({ preventScroll: true });
    });
    window.addEventListener("resize", () => this.fit());
    this.fit();
  }
  begin() {
    this.keys = [];
    this.setState("running");
    this.saveButton.hidden = true;
    this.run = new Run(this, this.interpreter, ["veltrax", ...this.show.arguments]);
    this.run.begin();
  }
  restart() {
    if (this.run) this.run.abandon();
    this.begin();
  }
  // The page at the largest whole scale that fits the window: every VGA pixel a square of screen pixels.
  fit() {
    const stage = document.getElementById("stage");
    const room = Math.min((window.innerWidth - 16) / (kColumns * kCellWidth),
      (window.innerHeight - 96) / (kRows * kCellHeight));
    const scale = Math.max(1, Math.floor(room));
    stage.style.setProperty("--scale", String(scale));
    this.textBox.style.fontSize = `${kCellHeight * scale}px`;
    this.textBox.style.lineHeight = `${kCellHeight * scale}px`;
    const measure = document.createElement("canvas").getContext("2d");
    measure.font = `${kCellHeight * scale}px monospace`;
    const width = measure.measureText("M".repeat(10)).width / 10;
    this.textBox.style.letterSpacing = `${kCellWidth * scale - width}px`;
  }
  setState(state) {
    this.stateName = state;
    document.body.dataset.state = state;
  }
  frame(dump, cells) {
    if (!this.screen.show(dump, cells)) return;
    if (!this.firstScreen) {
      this.firstScreen = true;
      performance.mark("veltrax-first-screen");
    }
    if (this.keyTime !== null) {
      performance.measure("veltrax-key-to-screen", { start: this.keyTime, end: performance.now() });
      this.keyTime = null;
    }
  }
  ended(run) {
    if (run !== this.run) return;
    this.setState("ended");
    this.status.textContent = "The show has ended: press a key to start it again.";
  }
  send(bytes, time) {
    if (this.keyTime === null) this.keyTime = time;
    for (const byte of bytes) this.keys.push(byte);
    if (this.run) this.run.keysTyped();
  }
  takeKeys(count) {
    return new Uint8Array(this.keys.splice(0, count));
  }
  dropKeys() { this.keys = []; }
  keyDown(event) {
    if (event.target === this.saveButton) return;
    this.speaker.allow();
    if (this.stateName === "ended") {
      if (["Shift", "Control", "Alt", "Meta"].includes(event.key)) return;
      event.preventDefault();
      this.status.textContent = "";
      this.restart();
      return;
    }
    // Ctrl-C with text selected copies it; otherwise it ends the innermost script.
    if (event.ctrlKey && !event.altKey && event.key.toLowerCase() === "c") {
      if (String(window.getSelection()).length > 0) return;
      event.preventDefault();
      this.dropKeys();
      if (this.keyTime === null) this.keyTime = event.timeStamp;
      this.run.interrupt();
      return;
    }
    const bytes = keyBytes(event);
    if (bytes === null) return;
    event.preventDefault();
    this.send(bytes, event.timeStamp);
  }
  // A phone's keyboard sends text, not keys.
  typed() {
    const text = this.typing.value;
    this.typing.value = "";
    if (text.length === 0) return;
    this.speaker.allow();
    if (this.stateName === "ended") {
      this.restart();
      return;
    }
    this.send(utf8.encode(text.replace(/\n/g, "\r")), performance.now());
  }
  printed(text) {
    this.saveButton.hidden = text.length === 0;
  }
  savePrintout() {
    const text = this.run ? this.run.printed : "";
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([textToBytes(text)], { type: "text/plain" }));
    link.download = "printout.txt";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
}

const page = new Page(JSON.parse(document.getElementById("veltrax-show").textContent));

// The hook for tests and automation; keys come only from real keyboard events.
window.veltrax = Object.freeze({
  dump: () => page.screen.dump,
  state: () => page.stateName,
  exitCode: () => (page.stateName === "ended" ? page.run.exitCode : null),
  files: () => page.folder.written(),
  tones: () => (page.run ? page.run.tones.map((tone) => tone.slice()) : []),
  printout: () => (page.run ? page.run.printed : ""),
  text: () => page.screen.rows.join("\n"),
  restart: () => page.restart(),
});

page.begin();
