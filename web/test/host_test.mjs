// The live page's file system without a browser: the WASI calls of one level
// over a folder whose storage fills up, each call that does not fit refused
// as on a full disk with the folder as it was, and every path kept beneath it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Folder } from "../live/host/folder.js";
import { E, firstFiles, wasiCalls } from "../live/host/wasi.js";

const kKey = "veltrax-live:test";
const kPathAt = 1024;
const kDataAt = 2048;
const kIovecAt = 0;
const kResultAt = 512;
const kRightsWrite = 0x40n | 0x2n;
const kCreate = 1, kDirectory = 2, kTruncate = 8;

// The page's storage with room for `room` characters of the folder's record.
function storage(room) {
  const items = new Map();
  return {
    room,
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem(key, value) {
      if (value.length > this.room) throw new Error("QuotaExceededError");
      items.set(key, value);
    },
  };
}

// One level's memory and its calls over a folder packed with `files`.
function level(files, room = 1e6) {
  const memory = new WebAssembly.Memory({ initial: 1 });
  const kept = storage(room);
  const show = { files: Object.fromEntries(Object.entries(files).map(([name, text]) => [name, btoa(text)])), folders: [] };
  const folder = new Folder(show, kept, kKey);
  const self = {
    argv: [], fds: firstFiles(), nextFd: 4,
    get bytes() { return new Uint8Array(memory.buffer); },
    get view() { return new DataView(memory.buffer); },
  };
  const wasi = wasiCalls(self, folder, () => new Uint8Array(0));
  const text = (at, value) => { self.bytes.set(Buffer.from(value, "latin1"), at); return value.length; };
  return {
    folder, kept, wasi,
    open(path, flags = 0, rights = kRightsWrite) {
      const error = wasi.path_open(3, 0, kPathAt, text(kPathAt, path), flags, rights, 0n, 0, kResultAt);
      return error === E.SUCCESS ? { fd: self.view.getUint32(kResultAt, true) } : { error };
    },
    write(fd, value) {
      self.view.setUint32(kIovecAt, kDataAt, true);
      self.view.setUint32(kIovecAt + 4, text(kDataAt, value), true);
      return wasi.fd_write(fd, kIovecAt, 1, kResultAt);
    },
    pathCall(call, path) {
      const length = text(kPathAt, path);
      if (call === "path_create_directory") return wasi.path_create_directory(3, kPathAt, length);
      if (call === "path_filestat_get") return wasi.path_filestat_get(3, 0, kPathAt, length, kResultAt);
      return wasi.path_open(3, 0, kPathAt, length, 0, 0x2n, 0n, 0, kResultAt);
    },
    content: (name) => {
      const file = folder.files.get(name);
      return file ? Buffer.from(file.data.subarray(0, file.size)).toString("latin1") : undefined;
    },
  };
}

// Each change made once with room, then again when the storage is full: the
// second is refused and leaves the folder, in memory and in storage, as it was.
const kChanges = [
  { name: "an overwrite of bytes a run wrote", change: (l) => { const { fd } = l.open("A.TXT"); return l.write(fd, "XYZ"); } },
  { name: "an append", change: (l) => { const { fd } = l.open("A.TXT"); l.wasi.fd_fdstat_set_flags(fd, 1); return l.write(fd, "more bytes"); } },
  { name: "a new file", change: (l) => l.open("NEW.TXT", kCreate).error ?? E.SUCCESS },
  { name: "a file emptied", change: (l) => l.open("A.TXT", kTruncate).error ?? E.SUCCESS },
  { name: "a file cut short", change: (l) => l.wasi.fd_filestat_set_size(l.open("A.TXT").fd, 2n) },
  { name: "a file made longer", change: (l) => l.wasi.fd_filestat_set_size(l.open("A.TXT").fd, 40n) },
  { name: "a new folder", change: (l) => l.pathCall("path_create_directory", "NEW") },
];

test("a change that the full storage cannot hold is refused and undone", () => {
  for (const { name, change } of kChanges) {
    const l = level({ "A.TXT": "packed" });
    const { fd } = l.open("A.TXT");
    assert.equal(l.write(fd, "written by a run"), E.SUCCESS, name);
    const stored = l.kept.getItem(kKey);
    const before = { files: JSON.stringify(l.folder.written()), folders: [...l.folder.folders].join() };
    l.kept.room = 0;
    assert.equal(change(l), E.NOSPC, `${name}: refused`);
    assert.equal(JSON.stringify(l.folder.written()), before.files, `${name}: the files as they were`);
    assert.equal([...l.folder.folders].join(), before.folders, `${name}: the folders as they were`);
    assert.equal(l.kept.getItem(kKey), stored, `${name}: the storage as it was`);
    l.kept.room = 1e6;
    assert.equal(change(l), E.SUCCESS, `${name}: done once there is room`);
    assert.deepEqual(new Folder({ files: {}, folders: [] }, l.kept, kKey).written(), l.folder.written(), `${name}: kept`);
  }
});

test("a packed file is rewritten from its packed bytes and kept as written", () => {
  const l = level({ "A.TXT": "packed" });
  const { fd } = l.open("A.TXT");
  assert.equal(l.write(fd, "PA"), E.SUCCESS);
  assert.equal(l.content("A.TXT"), "PAcked");
  assert.deepEqual(l.folder.written(), { "A.TXT": "PAcked" });
});

test("every path is checked beneath the folder", () => {
  const kPaths = [
    { path: "../A.TXT", error: E.NOTCAPABLE },
    { path: "SUB/../../A.TXT", error: E.NOTCAPABLE },
    { path: "./SUB/../A.TXT", error: E.SUCCESS },
  ];
  for (const call of ["path_open", "path_filestat_get"]) {
    for (const { path, error } of kPaths) {
      assert.equal(level({ "A.TXT": "a" }).pathCall(call, path), error, `${call} ${path}`);
    }
  }
  assert.equal(level({}).pathCall("path_create_directory", "../OUT"), E.NOTCAPABLE);
  assert.equal(level({}).pathCall("path_create_directory", "SUB/../IN"), E.SUCCESS);
  // A file is no folder to look beneath.
  const l = level({ "A.TXT": "a" });
  const { fd } = l.open("A.TXT", 0, 0x2n);
  assert.equal(l.wasi.path_filestat_get(fd, 0, kPathAt, 1, kResultAt), E.BADF);
  assert.equal(l.open("A.TXT/B", kCreate).error, E.NOTDIR);
  assert.equal(l.open("A.TXT", kDirectory).error, E.NOTDIR);
});
