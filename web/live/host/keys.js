// Keys as an xterm sends them, so that the interpreter's own decoder reads them.
import { utf8 } from "./bytes.js";

export const kKeySequences = {
  Enter: "\r", Backspace: "\x7f", Tab: "\t", Escape: "\x1b",
  ArrowUp: "\x1b[A", ArrowDown: "\x1b[B", ArrowRight: "\x1b[C", ArrowLeft: "\x1b[D",
  Home: "\x1b[H", End: "\x1b[F", Insert: "\x1b[2~", Delete: "\x1b[3~", PageUp: "\x1b[5~", PageDown: "\x1b[6~",
  F1: "\x1bOP", F2: "\x1bOQ", F3: "\x1bOR", F4: "\x1bOS", F5: "\x1b[15~", F6: "\x1b[17~",
  F7: "\x1b[18~", F8: "\x1b[19~", F9: "\x1b[20~", F10: "\x1b[21~", F11: "\x1b[23~", F12: "\x1b[24~",
};

// The bytes of a keydown event, or null for a key the show does not get.
export function keyBytes(event) {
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
