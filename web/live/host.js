// The live page's host: the interpreter built for WebAssembly runs here, each
// level of the chain an instance of its own over the one screen, the one
// keyboard and the one folder, the page's own storage. The WASI calls of its
// C library and the few of its own (os/page_host.h) are answered here.
(function () {
  "use strict";

  const show = JSON.parse(document.getElementById("veltrax-show").textContent);

  const kColumns = 80;
  const kRows = 25;
  const kCellWidth = 9;
  const kCellHeight = 16;
  const kBlinkMs = 267;           // the VGA's blinking: about 1.9 times a second
  const kCursorTop = 13;          // the cursor's scan lines in 16-line cells
  const kCursorBottom = 14;
  const kAsyncifyBytes = 65536;   // the asyncify build's saved stack, a page of memory

  // WASI's numbers.
  const E = { SUCCESS: 0, AGAIN: 6, BADF: 8, EXIST: 20, INVAL: 28, ISDIR: 31, NOENT: 44, NOSPC: 51, NOSYS: 52,
    NOTDIR: 54, SPIPE: 70, NOTCAPABLE: 76 };
  const kFileTypeCharacter = 2;
  const kFileTypeDirectory = 3;
  const kFileTypeRegular = 4;
  const kOpenCreate = 1, kOpenDirectory = 2, kOpenExclusive = 4, kOpenTruncate = 8;
  const kFdAppend = 1;
  const kRightRead = 0x2n, kRightWrite = 0x40n;
  const kAllRights = 0x1fffffffn;
  const kTerminalRights = kAllRights & ~(0x4n | 0x20n);  // no seek and no tell: isatty

  function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  // One character a byte, both ways: names and contents as the run has them.
  function bytesToText(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  }
  function textToBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }
  const utf8 = new TextEncoder();
  const fromUtf8 = new TextDecoder();

  // ---- The folder: the files packed in the page, and those the runs wrote, kept in the page's storage.

  const storageKey = "veltrax-live:" + show.id;
  function openStorage() {
    try {
      const storage = window.localStorage;
      storage.getItem(storageKey);
      return storage;
    } catch (error) {
      return null;  // a browser that keeps nothing for this page: the run's files last until it is closed
    }
  }

  class Folder {
    constructor() {
      this.storage = openStorage();
      this.files = new Map();     // name -> {data, size, written}
      this.folders = new Set([""]);
      this.made = new Set();      // folders a run made
      for (const [name, content] of Object.entries(show.files)) {
        const data = decodeBase64(content);
        this.files.set(name, { data, size: data.length, written: false });
        this.addParents(name);
      }
      for (const name of show.folders) this.folders.add(name);
      const saved = this.storage ? JSON.parse(this.storage.getItem(storageKey) || "null") : null;
      if (saved) {
        for (const name of saved.folders) {
          this.folders.add(name);
          this.made.add(name);
          this.addParents(name);
        }
        for (const [name, content] of Object.entries(saved.files)) {
          const data = textToBytes(content);
          this.files.set(name, { data, size: data.length, written: true });
          this.addParents(name);
        }
      }
    }
    addParents(name) {
      const parts = name.split("/");
      for (let i = 1; i < parts.length; i += 1) this.folders.add(parts.slice(0, i).join("/"));
    }
    written() {
      const files = {};
      for (const [name, file] of this.files) if (file.written) files[name] = bytesToText(file.data.subarray(0, file.size));
      return files;
    }
    // False when the page's storage is full: the write fails as on a full disk.
    save() {
      if (!this.storage) return true;
      try {
        this.storage.setItem(storageKey, JSON.stringify({ files: this.written(), folders: [...this.made] }));
        return true;
      } catch (error) {
        return false;
      }
    }
    parentOf(name) {
      const slash = name.lastIndexOf("/");
      return slash < 0 ? "" : name.slice(0, slash);
    }
    namesIn(folder) {
      const names = [];
      const prefix = folder === "" ? "" : folder + "/";
      for (const name of [...this.folders, ...this.files.keys()]) {
        if (name !== folder && name.startsWith(prefix) && !name.slice(prefix.length).includes("/")) {
          names.push({ name: name.slice(prefix.length), folder: this.folders.has(name) });
        }
      }
      return names;
    }
  }

  // `base` and a relative WASI path as one name beneath the folder; null when it leads out.
  function joinName(base, path) {
    const parts = base === "" ? [] : base.split("/");
    for (const part of path.split("/")) {
      if (part === "" || part === ".") continue;
      if (part === "..") {
        if (parts.length === 0) return null;
        parts.pop();
      } else {
        parts.push(part);
      }
    }
    return parts.join("/");
  }

  // ---- The screen: the VGA page drawn from the cells, and its text for selection and screen readers.

  const font = decodeBase64(show.font);
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const image = context.createImageData(kColumns * kCellWidth, kRows * kCellHeight);
  const pixels = new Uint32Array(image.data.buffer);
  const colours = show.palette.map(([r, g, b]) => (0xff000000 | (b << 16) | (g << 8) | r) >>> 0);
  const textRows = [];
  const textBox = document.getElementById("screen-text");
  for (let row = 0; row < kRows; row += 1) {
    const line = document.createElement("div");
    line.textContent = " ".repeat(kColumns);
    textBox.appendChild(line);
    textRows.push(line);
  }

  class Screen {
    constructor() {
      this.cells = new Uint8Array(kColumns * kRows * 2);
      for (let i = 0; i < this.cells.length; i += 2) { this.cells[i] = 32; this.cells[i + 1] = 7; }
      this.dump = "";
      this.rows = Array(kRows).fill(" ".repeat(kColumns));
      this.cursor = [1, 1];
      this.visible = true;  // the blinking phase in which blinking text shows
      this.blinking = false;
    }
    show(dump, cells) {
      if (dump === this.dump) return false;
      this.dump = dump;
      this.cells.set(cells);
      const lines = dump.split("\n");
      for (let row = 0; row < kRows; row += 1) {
        if (this.rows[row] !== lines[row]) {
          this.rows[row] = lines[row];
          textRows[row].textContent = lines[row];
        }
      }
      const cursor = /^cursor (\d+) (\d+)/.exec(lines[2 * kRows] || "");
      if (cursor) this.cursor = [Number(cursor[1]), Number(cursor[2])];
      this.draw();
      return true;
    }
    // The same pixels as vxpic's page: 9 x 16 cells, the ninth column of
    // 192-223 repeating the eighth, a glyph in its own background colour
    // showing nothing, the cursor an underline in the glyph's colour.
    draw() {
      const width = kColumns * kCellWidth;
      let blinking = false;
      for (let row = 0; row < kRows; row += 1) {
        for (let column = 0; column < kColumns; column += 1) {
          const at = (row * kColumns + column) * 2;
          const byte = this.cells[at];
          const attribute = this.cells[at + 1];
          const foreground = attribute & 0x0f;
          const background = (attribute >> 4) & 0x07;
          const blinks = (attribute & 0x80) !== 0;
          const cursor = row === this.cursor[1] - 1 && column === this.cursor[0] - 1;
          blinking = blinking || blinks || cursor;
          const shows = foreground !== background && (this.visible || !blinks);
          const ink = colours[foreground];
          const paper = colours[background];
          for (let line = 0; line < kCellHeight; line += 1) {
            let bits = 0;
            if (shows) {
              bits = font[byte * kCellHeight + line] << 1;
              if (byte >= 0xc0 && byte <= 0xdf) bits |= (bits >> 1) & 1;
            }
            if (cursor && this.visible && foreground !== background && line >= kCursorTop && line <= kCursorBottom) bits = 0x1ff;
            let out = (row * kCellHeight + line) * width + column * kCellWidth;
            for (let x = kCellWidth - 1; x >= 0; x -= 1) pixels[out++] = (bits >> x) & 1 ? ink : paper;
          }
        }
      }
      this.blinking = blinking;
      context.putImageData(image, 0, 0);
      canvas.dataset.phase = this.visible ? "visible" : "hidden";
    }
    blink() {
      this.visible = !this.visible;
      if (this.blinking) this.draw();
      else canvas.dataset.phase = this.visible ? "visible" : "hidden";
    }
  }

  // ---- Sound: square waves through Web Audio, allowed once the visitor has pressed a key.

  class Speaker {
    constructor() {
      this.audio = null;
      this.sounding = null;
    }
    allow() {
      const Audio = window.AudioContext || window.webkitAudioContext;
      if (!Audio) return;
      if (!this.audio) this.audio = new Audio();
      if (this.audio.state === "suspended") this.audio.resume();
    }
    play(frequency, milliseconds) {
      this.stop();
      if (!this.audio || this.audio.state !== "running") return;
      const oscillator = this.audio.createOscillator();
      const gain = this.audio.createGain();
      oscillator.type = "square";
      oscillator.frequency.value = frequency;
      gain.gain.value = 0.08;
      oscillator.connect(gain).connect(this.audio.destination);
      const start = this.audio.currentTime;
      oscillator.start(start);
      oscillator.stop(start + milliseconds / 1000);
      this.sounding = { oscillator, start };
    }
    cut(milliseconds) {
      if (this.sounding) this.sounding.oscillator.stop(this.sounding.start + milliseconds / 1000);
      this.sounding = null;
    }
    stop() {
      if (this.sounding) {
        try { this.sounding.oscillator.stop(); } catch (error) { /* ended already */ }
      }
      this.sounding = null;
    }
  }

  // ---- The interpreter, compiled once; JSPI where WebAssembly can suspend, else the asyncify build.

  const jspi = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";
  const modulePromise = WebAssembly.compile(decodeBase64(jspi ? show.jspi : show.asyncify));

  class ProcExit {
    constructor(code) { this.code = code; }
  }

  // One level of the chain: an instance with its own memory, its own open
  // files, its arguments; it runs while every level above it waits in a start.
  class Level {
    constructor(run, argv, parent) {
      this.run = run;
      this.argv = argv.map((word) => textToBytes(word));
      this.parent = parent;
      this.fds = new Map([
        [0, { kind: "terminal" }], [1, { kind: "terminal" }], [2, { kind: "errors", line: "" }],
        [3, { kind: "folder", name: "", preopen: true }],
      ]);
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
      const module = await modulePromise;
      const imports = { wasi_snapshot_preview1: this.wasi(), veltrax: this.host() };
      if (jspi) {
        imports.veltrax.wait = new WebAssembly.Suspending(imports.veltrax.wait);
        imports.veltrax.start = new WebAssembly.Suspending(imports.veltrax.start);
      } else {
        imports.veltrax.wait = this.suspending(imports.veltrax.wait);
        imports.veltrax.start = this.suspending(imports.veltrax.start);
      }
      this.instance = await WebAssembly.instantiate(module, imports);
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

    // The WASI calls of the C library, over the page's folder.
    wasi() {
      const folder = this.run.page.folder;
      const level = this;
      function iovecs(at, count) {
        const view = level.view;
        const list = [];
        for (let i = 0; i < count; i += 1) list.push([view.getUint32(at + 8 * i, true), view.getUint32(at + 8 * i + 4, true)]);
        return list;
      }
      function fileStat(at, type, size) {
        const view = level.view;
        for (let i = 0; i < 64; i += 8) view.setBigUint64(at + i, 0n, true);
        view.setBigUint64(at + 8, 1n, true);
        view.setUint8(at + 16, type);
        view.setBigUint64(at + 24, 1n, true);
        view.setBigUint64(at + 32, BigInt(size), true);
      }
      function readInto(file, position, list) {
        let count = 0;
        for (const [at, length] of list) {
          const take = Math.max(0, Math.min(length, file.size - position - count));
          level.bytes.set(file.data.subarray(position + count, position + count + take), at);
          count += take;
          if (take < length) break;
        }
        return count;
      }
      function writeFrom(file, position, list) {
        let total = 0;
        for (const [, length] of list) total += length;
        const end = position + total;
        const before = { data: file.data, size: file.size, written: file.written };
        if (end > file.data.length) {
          const grown = new Uint8Array(Math.max(end, file.data.length * 2, 256));
          grown.set(file.data.subarray(0, file.size));
          file.data = grown;
        } else if (!file.written) {
          file.data = file.data.slice();  // packed bytes stay as packed
        }
        if (position > file.size) file.data.fill(0, file.size, position);
        let at = position;
        for (const [from, length] of list) {
          file.data.set(level.bytes.subarray(from, from + length), at);
          at += length;
        }
        file.size = Math.max(file.size, end);
        file.written = true;
        if (!folder.save()) {
          Object.assign(file, before);
          return -1;
        }
        return total;
      }
      const entry = (fd) => level.fds.get(fd);
      const pathAt = (at, length) => bytesToText(level.bytes.subarray(at, at + length));
      return {
        args_sizes_get(countAt, sizeAt) {
          level.view.setUint32(countAt, level.argv.length, true);
          level.view.setUint32(sizeAt, level.argv.reduce((sum, word) => sum + word.length + 1, 0), true);
          return E.SUCCESS;
        },
        args_get(argvAt, bufferAt) {
          for (let i = 0; i < level.argv.length; i += 1) {
            level.view.setUint32(argvAt + 4 * i, bufferAt, true);
            level.bytes.set(level.argv[i], bufferAt);
            level.bytes[bufferAt + level.argv[i].length] = 0;
            bufferAt += level.argv[i].length + 1;
          }
          return E.SUCCESS;
        },
        environ_sizes_get(countAt, sizeAt) {
          level.view.setUint32(countAt, 0, true);
          level.view.setUint32(sizeAt, 0, true);
          return E.SUCCESS;
        },
        environ_get() { return E.SUCCESS; },
        // The realtime clock tells the visitor's local time, which the C
        // library, knowing no time zones, shows as it stands.
        clock_time_get(id, precision, at) {
          const ms = id === 0 ? Date.now() - new Date().getTimezoneOffset() * 60000 : performance.now();
          level.view.setBigUint64(at, BigInt(Math.round(ms * 1000)) * 1000n, true);
          return E.SUCCESS;
        },
        fd_fdstat_get(fd, at) {
          const open = entry(fd);
          if (!open) return E.BADF;
          const view = level.view;
          const type = open.kind === "terminal" ? kFileTypeCharacter : open.kind === "folder" ? kFileTypeDirectory
            : open.kind === "file" ? kFileTypeRegular : 0;
          view.setUint8(at, type);
          view.setUint16(at + 2, open.append ? kFdAppend : 0, true);
          view.setBigUint64(at + 8, open.kind === "terminal" ? kTerminalRights : kAllRights, true);
          view.setBigUint64(at + 16, kAllRights, true);
          return E.SUCCESS;
        },
        fd_fdstat_set_flags(fd, flags) {
          const open = entry(fd);
          if (!open) return E.BADF;
          open.append = (flags & kFdAppend) !== 0;
          return E.SUCCESS;
        },
        fd_prestat_get(fd, at) {
          const open = entry(fd);
          if (!open || !open.preopen) return E.BADF;
          level.view.setUint8(at, 0);
          level.view.setUint32(at + 4, 1, true);
          return E.SUCCESS;
        },
        fd_prestat_dir_name(fd, at, length) {
          const open = entry(fd);
          if (!open || !open.preopen || length < 1) return E.BADF;
          level.bytes[at] = 0x2f;  // "/": every name beneath it is the folder's
          return E.SUCCESS;
        },
        path_open(fd, lookup, at, length, openFlags, rights, inheriting, fdFlags, fdAt) {
          const base = entry(fd);
          if (!base || base.kind !== "folder") return E.BADF;
          const name = joinName(base.name, pathAt(at, length));
          if (name === null) return E.NOTCAPABLE;
          const writes = (rights & kRightWrite) !== 0n;
          let open;
          if (folder.folders.has(name)) {
            if (writes) return E.ISDIR;
            if (openFlags & kOpenExclusive) return E.EXIST;
            open = { kind: "folder", name };
          } else {
            if (openFlags & kOpenDirectory) return folder.files.has(name) ? E.NOTDIR : E.NOENT;
            let file = folder.files.get(name);
            if (file && (openFlags & kOpenExclusive) && (openFlags & kOpenCreate)) return E.EXIST;
            if (!file) {
              if (!(openFlags & kOpenCreate)) return E.NOENT;
              if (!folder.folders.has(folder.parentOf(name))) return folder.files.has(folder.parentOf(name)) ? E.NOTDIR : E.NOENT;
              file = { data: new Uint8Array(0), size: 0, written: true };
              folder.files.set(name, file);
              if (!folder.save()) {
                folder.files.delete(name);
                return E.NOSPC;
              }
            } else if ((openFlags & kOpenTruncate) && writes) {
              const before = { data: file.data, size: file.size, written: file.written };
              Object.assign(file, { data: new Uint8Array(0), size: 0, written: true });
              if (!folder.save()) {
                Object.assign(file, before);
                return E.NOSPC;
              }
            }
            open = { kind: "file", name, file, position: 0, append: (fdFlags & kFdAppend) !== 0,
              reads: (rights & kRightRead) !== 0n, writes };
          }
          const number = level.nextFd++;
          level.fds.set(number, open);
          level.view.setUint32(fdAt, number, true);
          return E.SUCCESS;
        },
        fd_close(fd) {
          const open = entry(fd);
          if (!open) return E.BADF;
          if (!open.preopen && fd > 2) level.fds.delete(fd);
          return E.SUCCESS;
        },
        fd_read(fd, at, count, countAt) {
          const open = entry(fd);
          if (!open) return E.BADF;
          if (open.kind === "terminal") {
            let total = 0;
            for (const [to, length] of iovecs(at, count)) {
              const taken = level.run.page.takeKeys(length);
              level.bytes.set(taken, to);
              total += taken.length;
              if (taken.length < length) break;
            }
            if (total === 0 && fd === 0) return E.AGAIN;
            level.view.setUint32(countAt, total, true);
            return E.SUCCESS;
          }
          if (open.kind !== "file") return E.BADF;
          const read = readInto(open.file, open.position, iovecs(at, count));
          open.position += read;
          level.view.setUint32(countAt, read, true);
          return E.SUCCESS;
        },
        fd_pread(fd, at, count, offset, countAt) {
          const open = entry(fd);
          if (!open || open.kind !== "file") return open ? E.SPIPE : E.BADF;
          level.view.setUint32(countAt, readInto(open.file, Number(offset), iovecs(at, count)), true);
          return E.SUCCESS;
        },
        fd_write(fd, at, count, countAt) {
          const open = entry(fd);
          if (!open) return E.BADF;
          const list = iovecs(at, count);
          let total = 0;
          if (open.kind === "file") {
            if (open.append) open.position = open.file.size;
            total = writeFrom(open.file, open.position, list);
            if (total < 0) return E.NOSPC;
            open.position += total;
          } else {
            for (const [from, length] of list) {
              const text = bytesToText(level.bytes.subarray(from, from + length));
              total += length;
              if (open.kind === "errors") {
                const lines = (open.line + text).split("\n");
                open.line = lines.pop();
                for (const line of lines) console.warn(line);
              }
            }
          }
          level.view.setUint32(countAt, total, true);
          return E.SUCCESS;
        },
        fd_pwrite(fd, at, count, offset, countAt) {
          const open = entry(fd);
          if (!open || open.kind !== "file") return open ? E.SPIPE : E.BADF;
          const total = writeFrom(open.file, Number(offset), iovecs(at, count));
          if (total < 0) return E.NOSPC;
          level.view.setUint32(countAt, total, true);
          return E.SUCCESS;
        },
        fd_seek(fd, offset, whence, at) {
          const open = entry(fd);
          if (!open) return E.BADF;
          if (open.kind !== "file") return E.SPIPE;
          const origin = whence === 0 ? 0 : whence === 1 ? open.position : open.file.size;
          const position = origin + Number(offset);
          if (position < 0) return E.INVAL;
          open.position = position;
          level.view.setBigUint64(at, BigInt(position), true);
          return E.SUCCESS;
        },
        fd_filestat_get(fd, at) {
          const open = entry(fd);
          if (!open) return E.BADF;
          if (open.kind === "file") fileStat(at, kFileTypeRegular, open.file.size);
          else fileStat(at, open.kind === "folder" ? kFileTypeDirectory : kFileTypeCharacter, 0);
          return E.SUCCESS;
        },
        fd_filestat_set_size(fd, size) {
          const open = entry(fd);
          if (!open || open.kind !== "file") return open ? E.INVAL : E.BADF;
          const file = open.file;
          const length = Number(size);
          if (length > file.size) return writeFrom(file, length, []) < 0 ? E.NOSPC : E.SUCCESS;
          const before = { data: file.data, size: file.size, written: file.written };
          if (!file.written) file.data = file.data.slice();
          file.size = length;
          file.written = true;
          if (!folder.save()) {
            Object.assign(file, before);
            return E.NOSPC;
          }
          return E.SUCCESS;
        },
        path_filestat_get(fd, lookup, at, length, statAt) {
          const base = entry(fd);
          if (!base || base.kind !== "folder") return E.BADF;
          const name = joinName(base.name, pathAt(at, length));
          if (name === null) return E.NOTCAPABLE;
          if (folder.folders.has(name)) fileStat(statAt, kFileTypeDirectory, 0);
          else if (folder.files.has(name)) fileStat(statAt, kFileTypeRegular, folder.files.get(name).size);
          else return E.NOENT;
          return E.SUCCESS;
        },
        path_create_directory(fd, at, length) {
          const base = entry(fd);
          if (!base || base.kind !== "folder") return E.BADF;
          const name = joinName(base.name, pathAt(at, length));
          if (name === null) return E.NOTCAPABLE;
          if (folder.folders.has(name) || folder.files.has(name)) return E.EXIST;
          if (!folder.folders.has(folder.parentOf(name))) return E.NOENT;
          folder.folders.add(name);
          folder.made.add(name);
          if (!folder.save()) {
            folder.folders.delete(name);
            folder.made.delete(name);
            return E.NOSPC;
          }
          return E.SUCCESS;
        },
        fd_readdir(fd, at, length, cookie, usedAt) {
          const open = entry(fd);
          if (!open || open.kind !== "folder") return E.BADF;
          const names = [{ name: ".", folder: true }, { name: "..", folder: true }, ...folder.namesIn(open.name)];
          const view = level.view;
          let used = 0;
          for (let index = Number(cookie); index < names.length && used < length; index += 1) {
            const name = textToBytes(names[index].name);
            const record = new Uint8Array(24 + name.length);
            const header = new DataView(record.buffer);
            header.setBigUint64(0, BigInt(index + 1), true);
            header.setBigUint64(8, BigInt(index + 1), true);
            header.setUint32(16, name.length, true);
            header.setUint8(20, names[index].folder ? kFileTypeDirectory : kFileTypeRegular);
            record.set(name, 24);
            const take = Math.min(record.length, length - used);
            level.bytes.set(record.subarray(0, take), at + used);
            used += take;
          }
          view.setUint32(usedAt, used, true);
          return E.SUCCESS;
        },
        poll_oneoff() { return E.NOSYS; },
        proc_exit(code) { throw new ProcExit(code); },
      };
    }
  }

  // One showing: the chain from its first level, the tones it played and the lines it printed.
  class Run {
    constructor(page) {
      this.page = page;
      this.levels = [];
      this.tones = [];
      this.printed = "";
      this.exitCode = null;
      this.abandoned = false;
    }
    async begin() {
      const code = await this.startLevel(null, ["veltrax", ...show.arguments]);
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

  // ---- Keys as an xterm sends them, so that the interpreter's own decoder reads them.

  const kKeySequences = {
    Enter: "\r", Backspace: "\x7f", Tab: "\t", Escape: "\x1b",
    ArrowUp: "\x1b[A", ArrowDown: "\x1b[B", ArrowRight: "\x1b[C", ArrowLeft: "\x1b[D",
    Home: "\x1b[H", End: "\x1b[F", Insert: "\x1b[2~", Delete: "\x1b[3~", PageUp: "\x1b[5~", PageDown: "\x1b[6~",
    F1: "\x1bOP", F2: "\x1bOQ", F3: "\x1bOR", F4: "\x1bOS", F5: "\x1b[15~", F6: "\x1b[17~",
    F7: "\x1b[18~", F8: "\x1b[19~", F9: "\x1b[20~", F10: "\x1b[21~", F11: "\x1b[23~", F12: "\x1b[24~",
  };

  function keyBytes(event) {
    if (event.metaKey) return null;
    if (kKeySequences[event.key] !== undefined && !event.ctrlKey) return utf8.encode(kKeySequences[event.key]);
    if (event.ctrlKey && !event.altKey && event.key.length === 1) {
      const code = event.key.toUpperCase().charCodeAt(0);
      if (code >= 0x40 && code <= 0x5f) return new Uint8Array([code & 0x1f]);  // Ctrl-A ... Ctrl-\ ... Ctrl-_
      return null;
    }
    if ([...event.key].length === 1) return utf8.encode(event.altKey ? "\x1b" + event.key : event.key);
    return null;
  }

  class Page {
    constructor() {
      this.folder = new Folder();
      this.screen = new Screen();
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
      this.run = new Run(this);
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
      textBox.style.fontSize = `${kCellHeight * scale}px`;
      textBox.style.lineHeight = `${kCellHeight * scale}px`;
      const measure = document.createElement("canvas").getContext("2d");
      measure.font = `${kCellHeight * scale}px monospace`;
      const width = measure.measureText("M".repeat(10)).width / 10;
      textBox.style.letterSpacing = `${kCellWidth * scale - width}px`;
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

  const page = new Page();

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
})();
