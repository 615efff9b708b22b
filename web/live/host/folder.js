// The presentation's folder: the files packed in the page, and those the runs
// wrote, kept in the page's storage so that they outlast a reload.
import { bytesToText, decodeBase64, textToBytes } from "./bytes.js";

// The page's storage, or null in a browser that keeps nothing for this page:
// then the run's files last until it is closed.
export function openStorage(key) {
  try {
    const storage = globalThis.localStorage;
    storage.getItem(key);
    return storage;
  } catch (error) {
    return null;
  }
}

// `base` and a relative WASI path as one name beneath the folder; null when it leads out.
export function joinName(base, path) {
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

export class Folder {
  // `show` as the page packs it (files in base64, names one character a byte).
  constructor(show, storage, key) {
    this.storage = storage;
    this.key = key;
    this.files = new Map();     // name -> {data, size, written}
    this.folders = new Set([""]);
    this.made = new Set();      // folders a run made
    for (const [name, content] of Object.entries(show.files)) {
      const data = decodeBase64(content);
      this.files.set(name, { data, size: data.length, written: false });
      this.addParents(name);
    }
    for (const name of show.folders) this.folders.add(name);
    const saved = this.storage ? JSON.parse(this.storage.getItem(key) || "null") : null;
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
  // False when the page's storage is full.
  save() {
    if (!this.storage) return true;
    try {
      this.storage.setItem(this.key, JSON.stringify({ files: this.written(), folders: [...this.made] }));
      return true;
    } catch (error) {
      return false;
    }
  }
  // Every change a run makes: kept in the storage, or undone when it is full,
  // and then false, so that the call fails as on a full disk.
  change(apply, undo) {
    apply();
    if (this.save()) return true;
    undo();
    return false;
  }
  // A change of one file's bytes, undone to the very bytes it had.
  changeFile(file, apply) {
    const before = this.storage ? { data: file.data.slice(0, file.size), size: file.size, written: file.written } : null;
    return this.change(() => apply(file), () => Object.assign(file, before));
  }
  addFile(name) {
    const file = { data: new Uint8Array(0), size: 0, written: true };
    return this.change(() => this.files.set(name, file), () => this.files.delete(name)) ? file : null;
  }
  addFolder(name) {
    return this.change(() => {
      this.folders.add(name);
      this.made.add(name);
    }, () => {
      this.folders.delete(name);
      this.made.delete(name);
    });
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
