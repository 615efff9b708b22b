// The WASI calls of the interpreter's C library, answered over the page's
// folder: one level's open files, its arguments, the clock, the keys typed.
import { bytesToText, textToBytes } from "./bytes.js";
import { joinName } from "./folder.js";

// WASI's numbers.
export const E = { SUCCESS: 0, AGAIN: 6, BADF: 8, EXIST: 20, INVAL: 28, ISDIR: 31, NOENT: 44, NOSPC: 51, NOSYS: 52,
  NOTDIR: 54, SPIPE: 70, NOTCAPABLE: 76 };
const kFileTypeCharacter = 2;
const kFileTypeDirectory = 3;
const kFileTypeRegular = 4;
const kOpenCreate = 1, kOpenDirectory = 2, kOpenExclusive = 4, kOpenTruncate = 8;
const kFdAppend = 1;
const kRightRead = 0x2n, kRightWrite = 0x40n;
const kAllRights = 0x1fffffffn;
const kTerminalRights = kAllRights & ~(0x4n | 0x20n);  // no seek and no tell: isatty

// A level's exit, thrown out of the instance by proc_exit.
export class ProcExit {
  constructor(code) { this.code = code; }
}

// The open files a level starts with: the terminal, its errors, the folder.
export function firstFiles() {
  return new Map([
    [0, { kind: "terminal" }], [1, { kind: "terminal" }], [2, { kind: "errors", line: "" }],
    [3, { kind: "folder", name: "", preopen: true }],
  ]);
}

// The calls for `level` (its memory as `bytes` and `view`, its `argv`, `fds`
// and `nextFd`), over `folder`; `takeKeys(count)` gives up to count bytes typed.
export function wasiCalls(level, folder, takeKeys) {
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
  // The bytes written, or -1 when the storage is full and the file is as it was.
  function writeFrom(file, position, list) {
    let total = 0;
    for (const [, length] of list) total += length;
    const end = position + total;
    const kept = folder.changeFile(file, () => {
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
    });
    return kept ? total : -1;
  }
  const entry = (fd) => level.fds.get(fd);
  // The one check of a path: beneath a folder open as `fd`, and not out of it.
  function pathName(fd, at, length) {
    const base = entry(fd);
    if (!base || base.kind !== "folder") return { error: E.BADF };
    const name = joinName(base.name, bytesToText(level.bytes.subarray(at, at + length)));
    return name === null ? { error: E.NOTCAPABLE } : { name };
  }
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
      const { name, error } = pathName(fd, at, length);
      if (error !== undefined) return error;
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
          file = folder.addFile(name);
          if (!file) return E.NOSPC;
        } else if ((openFlags & kOpenTruncate) && writes) {
          const emptied = folder.changeFile(file, () => Object.assign(file, { data: new Uint8Array(0), size: 0, written: true }));
          if (!emptied) return E.NOSPC;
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
          const taken = takeKeys(length);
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
      const cut = folder.changeFile(file, () => {
        if (!file.written) file.data = file.data.slice();
        file.size = length;
        file.written = true;
      });
      return cut ? E.SUCCESS : E.NOSPC;
    },
    path_filestat_get(fd, lookup, at, length, statAt) {
      const { name, error } = pathName(fd, at, length);
      if (error !== undefined) return error;
      if (folder.folders.has(name)) fileStat(statAt, kFileTypeDirectory, 0);
      else if (folder.files.has(name)) fileStat(statAt, kFileTypeRegular, folder.files.get(name).size);
      else return E.NOENT;
      return E.SUCCESS;
    },
    path_create_directory(fd, at, length) {
      const { name, error } = pathName(fd, at, length);
      if (error !== undefined) return error;
      if (folder.folders.has(name) || folder.files.has(name)) return E.EXIST;
      if (!folder.folders.has(folder.parentOf(name))) return E.NOENT;
      return folder.addFolder(name) ? E.SUCCESS : E.NOSPC;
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
