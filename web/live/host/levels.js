// The levels of the chain: each an instance of the interpreter with its own
// memory, open files and arguments over the one screen, keyboard and folder;
// it runs while every level above it waits in a start. The instance suspends
// in a wait or a start by JSPI where WebAssembly can, else by asyncify.
import { bytesToText, decodeBase64, fromUtf8, textToBytes } from "./bytes.js";
import { kColumns, kRows } from "./canvas.js";
import { ProcExit, firstFiles, wasiCalls } from "./wasi.js";

const kAsyncifyBytes = 65536;  // the asyncify build's saved stack, a page of memory

// The interpreter compiled once, from the build this browser can run.
export function compileInterpreter(show) {
  const jspi = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";
  return { jspi, module: WebAssembly.compile(decodeBase64(jspi ? show.jspi : show.asyncify)) };
}

class Level {
  constructor(run, argv, parent) {
    this.run = run;
    this.argv = argv.map((word) => textToBytes(word));
    this.parent = parent;
    this.fds = firstFiles();
    this.nextFd = 4;  // never given twice
    this.stateAt = 0;
    this.stateSize = 0;
    this.breakPending = false;
    this.waiting = null;
    this.pending = null;
    this.rewinding = false;
  }
  get bytes() { return new Uint8Array(this.memory.buffer); }
  get view() { return new DataView(this.memory.buffer); }

  async start() {
    const { jspi, module } = this.run.interpreter;
    const page = this.run.page;
    const imports = { wasi_snapshot_preview1: wasiCalls(this, page.folder, (count) => page.takeKeys(count)), veltrax: this.host() };
    const suspending = jspi ? (answer) => new WebAssembly.Suspending(answer) : (answer) => this.suspending(answer);
    imports.veltrax.wait = suspending(imports.veltrax.wait);
    imports.veltrax.start = suspending(imports.veltrax.start);
    this.instance = await WebAssembly.instantiate(await module, imports);
    this.exports = this.instance.exports;
    this.memory = this.exports.memory;
    try {
      if (jspi) {
        await WebAssembly.promising(this.exports._start)();
      } else {
        await this.runAsyncify();
      }
      return 0;
    } catch (error) {
      if (error instanceof ProcExit) return error.code;
      console.error("veltrax:", error);
      return 134;  // a trap: as a program that aborted
    }
  }

  // The asyncify build: an import that must wait unwinds the stack into the
  // saved-stack page, and the level is rewound into it once the wait is over.
  suspending(answer) {
    return (...args) => {
      if (this.rewinding) {
        this.rewinding = false;
        this.exports.asyncify_stop_rewind();
        return this.resumed;
      }
      const result = answer(...args);
      if (!(result instanceof Promise)) return result;
      this.pending = result;
      const view = this.view;
      view.setUint32(this.saved, this.saved + 8, true);
      view.setUint32(this.saved + 4, this.saved + kAsyncifyBytes, true);
      this.exports.asyncify_start_unwind(this.saved);
      return 0;
    };
  }
  async runAsyncify() {
    this.saved = this.memory.grow(1) * 65536;
    for (;;) {
      this.exports._start();
      if (!this.pending) return;
      this.exports.asyncify_stop_unwind();
      const pending = this.pending;
      this.pending = null;
      this.resumed = await pending;
      if (this.run.abandoned) return new Promise(() => {});
      this.rewinding = true;
      this.exports.asyncify_start_rewind(this.saved);
    }
  }

  readString(at, length) { return this.bytes.slice(at, at + length); }

  // What os/page_host.h imports.
  host() {
    const run = this.run;
    return {
      wait: (fd, deadline) => run.wait(this, fd, deadline),
      start: (argvAt, count) => {
        const view = this.view;
        const bytes = this.bytes;
        const argv = [];
        for (let i = 0; i < count; i += 1) {
          const at = view.getUint32(argvAt + 4 * i, true);
          let end = at;
          while (bytes[end] !== 0) end += 1;
          argv.push(bytesToText(bytes.subarray(at, end)));
        }
        return run.startLevel(this, argv);
      },
      inherit_state: (at, size) => {
        const parent = this.parent;
        if (!parent || parent.stateSize !== size) return 0;
        this.bytes.set(parent.bytes.subarray(parent.stateAt, parent.stateAt + size), at);
        return 1;
      },
      state_at: (at, size) => { this.stateAt = at; this.stateSize = size; },
      frame: (dumpAt, dumpLength, cellsAt) => {
        run.frame(fromUtf8.decode(this.bytes.subarray(dumpAt, dumpAt + dumpLength)),
          this.bytes.subarray(cellsAt, cellsAt + kColumns * kRows * 2));
      },
      tone: (frequency, milliseconds) => run.tone(frequency, milliseconds),
      cut_tone: (milliseconds) => run.cutTone(milliseconds),
      print: (at, length) => run.print(this.readString(at, length)),
      drop_keys: () => run.page.dropKeys(),
    };
  }
}

// One showing: the chain from its first level, the tones it played and the
// lines it printed. `page` gives the keys, the screen, the speaker and the folder.
export class Run {
  constructor(page, interpreter, argv) {
    this.page = page;
    this.interpreter = interpreter;
    this.argv = argv;
    this.levels = [];
    this.tones = [];
    this.printed = "";
    this.exitCode = null;
    this.abandoned = false;
  }
  async begin() {
    const code = await this.startLevel(null, this.argv);
    if (this.abandoned) return;
    this.exitCode = code;
    this.page.ended(this);
  }
  innermost() { return this.levels[this.levels.length - 1]; }
  startLevel(parent, argv) {
    const began = performance.now();
    const level = new Level(this, argv, parent);
    this.levels.push(level);
    return level.start().then((code) => {
      if (this.abandoned) return new Promise(() => {});
      this.levels.pop();
      // Nothing passes back but the state: the screen and cursor the level left.
      if (parent && parent.stateSize > 0 && level.stateSize === parent.stateSize) {
        parent.bytes.set(level.bytes.subarray(level.stateAt, level.stateAt + level.stateSize), parent.stateAt);
      }
      if (parent) performance.measure("veltrax-nested-start", { start: began, end: performance.now() });
      return code;
    });
  }
  wait(level, fd, deadline) {
    if (this.abandoned) return new Promise(() => {});
    if (level.breakPending) {
      level.breakPending = false;
      return 2;
    }
    if (fd === 0 && this.page.keys.length > 0) return 0;
    if (fd > 0) return 0;  // the folder's files never keep a read waiting
    const now = performance.now();
    if (deadline >= 0 && now >= deadline) return 1;
    return new Promise((resolve) => {
      const waiting = { fd, resolve: null, timer: null };
      waiting.resolve = (end) => {
        if (level.waiting !== waiting) return;
        level.waiting = null;
        if (waiting.timer !== null) clearTimeout(waiting.timer);
        this.page.setState("running");
        resolve(end);
      };
      if (deadline >= 0) waiting.timer = setTimeout(() => waiting.resolve(1), Math.ceil(deadline - now));
      level.waiting = waiting;
      this.page.setState(fd === 0 ? "waiting" : "running");
    });
  }
  keysTyped() {
    const level = this.innermost();
    if (level && level.waiting && level.waiting.fd === 0) level.waiting.resolve(0);
  }
  interrupt() {
    const level = this.innermost();
    if (!level) return;
    if (level.waiting) level.waiting.resolve(2);
    else level.breakPending = true;
  }
  frame(dump, cells) { this.page.frame(dump, cells); }
  tone(frequency, milliseconds) {
    this.tones.push([frequency, milliseconds]);
    this.page.speaker.play(frequency, milliseconds);
  }
  cutTone(milliseconds) {
    if (this.tones.length > 0) this.tones[this.tones.length - 1][1] = milliseconds;
    this.page.speaker.cut(milliseconds);
  }
  print(bytes) {
    this.printed += bytesToText(bytes);
    this.page.printed(this.printed);
  }
  abandon() {
    this.abandoned = true;
    for (const level of this.levels) if (level.waiting && level.waiting.timer !== null) clearTimeout(level.waiting.timer);
    this.page.speaker.stop();
  }
}
