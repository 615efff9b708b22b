// The live page: the show from the page's data, the keys typed and pressed
// on the touch bar, the state the tests and automation read through the hook
// `window.veltrax`.
import { decodeBase64, textToBytes, utf8 } from "./bytes.js";
import { Screen, kBlinkMs, loadDrawing } from "./canvas.js";
import { Folder, openStorage } from "./folder.js";
import { keyBytes } from "./keys.js";
import { Layout, fullScreenAvailable, fullScreenElement } from "./layout.js";
import { Run, compileInterpreter } from "./levels.js";
import { Speaker } from "./speaker.js";
import { TouchKeys } from "./touch_keys.js";

const kModifiers = ["Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock"];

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
    const stage = document.getElementById("stage");
    stage.addEventListener("click", () => {
      if (String(window.getSelection()).length === 0) this.typing.focus({ preventScroll: true });
    });
    // In another site's frame the keys are the page's only once the visitor has clicked or tapped into it.
    this.embed = document.body.dataset.mode === "embed";
    this.active = !this.embed;
    this.clickToType = document.getElementById("click-to-type");
    if (this.embed) {
      document.addEventListener("pointerdown", () => this.activate(true), true);
      window.addEventListener("blur", () => this.activate(false));
    }
    this.layout = new Layout({
      body: document.body, heading: document.querySelector("h1"), show: document.getElementById("show"), stage,
      textBox: this.textBox, footer: document.querySelector("footer"), touchKeys: document.getElementById("touch-keys"),
    }, this.embed);
    const fullScreens = document.querySelectorAll(".full-screen");
    for (const button of fullScreens) {
      button.hidden = !fullScreenAvailable();
      if (button.closest("#touch-keys")) continue;
      button.addEventListener("click", () => {
        button.blur();  // so that Enter and Space go to the show again
        this.layout.toggleFullScreen();
      });
    }
    this.touchKeys = new TouchKeys(document.getElementById("touch-keys"), (key) => this.pressTouchKey(key),
      () => this.layout.toggleFullScreen(), () => this.fit());
    this.layout.watch(() => this.fit());
    this.fit();
    if (!this.touchKeys.bar.hidden) this.status.textContent = "Tap the screen to type; the keys under it are a keyboard's.";
  }
  fit() {
    this.touchKeys?.arrange();
    this.layout.fit();
  }
  activate(active) {
    this.active = active;
    this.showClickToType();
  }
  showClickToType() {
    this.clickToType.hidden = this.active || this.stateName !== "waiting";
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
  setState(state) {
    this.stateName = state;
    document.body.dataset.state = state;
    if (this.clickToType) this.showClickToType();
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
    // A button of the page's own takes Enter and Space itself; every other key is the show's.
    if ((event.key === "Enter" || event.key === " ") && !event.altKey && event.target instanceof Element &&
      event.target.closest("button")) return;
    if (!this.active) return;
    // Alt-Enter, which no show can read apart from Enter, puts the screen on the whole display and back.
    if (event.key === "Enter" && event.altKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      this.layout.toggleFullScreen();
      return;
    }
    if (event.key === "Escape" && fullScreenElement()) {
      event.preventDefault();
      this.layout.toggleFullScreen();
      return;
    }
    // Ctrl-C with text selected copies it; otherwise it ends the innermost script.
    if (event.ctrlKey && !event.altKey && event.key.toLowerCase() === "c" && String(window.getSelection()).length > 0) return;
    if (this.press(event, event.timeStamp)) event.preventDefault();
  }
  // A key of the touch bar, as its real key.
  pressTouchKey(key) {
    this.press(key, performance.now());
  }
  // `key` as a keydown event gives it; false when the show does not take it.
  press(key, time) {
    this.speaker.allow();
    if (this.stateName === "ended") {
      if (kModifiers.includes(key.key)) return false;
      this.status.textContent = "";
      this.restart();
      return true;
    }
    if (key.ctrlKey && !key.altKey && key.key.toLowerCase() === "c") {
      this.dropKeys();
      if (this.keyTime === null) this.keyTime = time;
      this.run.interrupt();
      return true;
    }
    const bytes = keyBytes(key);
    if (bytes === null) return false;
    this.send(bytes, time);
    return true;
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
