// Where the screen stands: fitted to the window, the frame or the whole
// display, at a whole scale (every VGA pixel a square of device pixels) where
// the room holds the screen at its own size, else scaled down smoothly and
// whole; the heading and the footer give way when they would cost the screen
// its size; full screen on request.
import { kCellHeight, kCellWidth, kColumns, kRows } from "./canvas.js";

const kScreenWidth = kColumns * kCellWidth;
const kScreenHeight = kRows * kCellHeight;

// The screen's scale in CSS pixels for a room of `width` x `height` CSS
// pixels on a display of `pixelRatio` device pixels to one.
export function fitScale(width, height, pixelRatio) {
  const room = Math.min(width / kScreenWidth, height / kScreenHeight);
  if (room >= 1) {
    const pixels = Math.floor(room * pixelRatio + 1e-9);
    if (pixels >= 1) return { scale: pixels / pixelRatio, whole: true };
  }
  return { scale: Math.max(room, 0.01), whole: false };
}

export function fullScreenElement() {
  return document.fullscreenElement ?? document.webkitFullscreenElement ?? null;
}

export function fullScreenAvailable() {
  return Boolean(document.fullscreenEnabled ?? document.webkitFullscreenEnabled);
}

const kPadding = 8;  // main's, on each side
const kGap = 8;      // between the heading, the screen and the footer

export class Layout {
  // `elements`: body, main, heading, show (what goes full screen), stage,
  // textBox, footer, touchKeys; `embed` for a page in another site's frame.
  constructor(elements, embed) {
    this.elements = elements;
    this.embed = embed;
    this.fitted = null;
    // The text's cells as wide as the screen's, whatever monospace font the browser has.
    const measure = document.createElement("canvas").getContext("2d");
    measure.font = "16px monospace";
    const width = measure.measureText("M".repeat(10)).width / 10;
    elements.textBox.style.letterSpacing = `${kCellWidth - width}px`;
  }

  // Calls `refit` whenever the room changes: a resize, a phone turned, an
  // on-screen keyboard shown or hidden, full screen entered or left.
  watch(refit) {
    window.addEventListener("resize", refit);
    window.addEventListener("orientationchange", refit);
    window.visualViewport?.addEventListener("resize", refit);
    document.addEventListener("fullscreenchange", refit);
    document.addEventListener("webkitfullscreenchange", refit);
  }

  // The room the page has: the window, less what an on-screen keyboard covers.
  viewport() {
    const visual = window.visualViewport;
    if (visual && Math.abs(visual.scale - 1) < 0.01) return { width: visual.width, height: visual.height };
    return { width: window.innerWidth, height: window.innerHeight };
  }

  fit() {
    const { body, heading, show, stage, footer, touchKeys } = this.elements;
    const full = fullScreenElement() === show;
    const view = full ? { width: window.innerWidth, height: window.innerHeight } : this.viewport();
    const bare = this.embed || full;
    const padding = bare ? 0 : 2 * kPadding;
    body.classList.remove("compact");
    const width = view.width - padding;
    const keys = touchKeys.hidden ? 0 : touchKeys.getBoundingClientRect().height + (bare ? 0 : 6);
    const chrome = bare ? 0 : heading.getBoundingClientRect().height + footer.getBoundingClientRect().height + 2 * kGap;
    const height = view.height - padding - keys;
    const withChrome = fitScale(width, height - chrome, window.devicePixelRatio || 1);
    const without = fitScale(width, height, window.devicePixelRatio || 1);
    const compact = !bare && without.scale > withChrome.scale;
    body.classList.toggle("compact", compact);
    const fitted = compact || bare ? without : withChrome;
    stage.style.setProperty("--scale", String(fitted.scale));
    stage.dataset.scale = String(fitted.scale);
    stage.dataset.fit = fitted.whole ? "whole" : "smooth";
    this.fitted = { ...fitted, compact, full };
  }

  toggleFullScreen() {
    const { show } = this.elements;
    if (fullScreenElement()) {
      (document.exitFullscreen ?? document.webkitExitFullscreen).call(document);
      return;
    }
    const request = show.requestFullscreen ?? show.webkitRequestFullscreen;
    // A frame not allowed full screen refuses: the page stays as it is.
    Promise.resolve(request?.call(show, { navigationUI: "hide" })).catch(() => {});
  }
}
