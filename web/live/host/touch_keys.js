// The keys a touch screen lacks, in a bar under the screen where the primary
// pointer is coarse: each pressed as the real key is, F1 to F10 behind one
// button where they do not fit on the bar's line.

export class TouchKeys {
  // `press(key)` takes a key as a keydown event gives it; `changed()` is told
  // when the bar shows, hides or grows.
  constructor(bar, press, toggleFullScreen, changed) {
    this.bar = bar;
    this.changed = changed;
    this.functionKeys = bar.querySelector("#function-keys");
    this.toggle = bar.querySelector("#show-function-keys");
    this.coarse = window.matchMedia("(pointer: coarse)");
    // A key of the bar leaves the focus, and so the on-screen keyboard, where it is.
    bar.addEventListener("pointerdown", (event) => event.preventDefault());
    bar.addEventListener("mousedown", (event) => event.preventDefault());
    bar.addEventListener("click", (event) => {
      const button = event.target.closest("button");
      if (!button) return;
      if (button === this.toggle) {
        this.showFunctionKeys(this.functionKeys.hidden);
      } else if (button.classList.contains("full-screen")) {
        toggleFullScreen();
      } else if (button.dataset.key) {
        press({ key: button.dataset.key, ctrlKey: button.dataset.ctrl === "true", altKey: false, metaKey: false });
      }
    });
    this.coarse.addEventListener?.("change", () => this.update());
    this.update();
  }
  update() {
    this.bar.hidden = !this.coarse.matches;
    this.changed();
  }
  showFunctionKeys(shown) {
    this.functionKeys.hidden = !shown;
    this.toggle.setAttribute("aria-pressed", String(shown));
    this.changed();
  }
  // Before the page fits the screen: all the keys on one line where they fit,
  // else the function keys folded behind their button.
  arrange() {
    if (this.bar.hidden) return;
    const open = this.bar.dataset.functionKeys === "folded" && !this.functionKeys.hidden;
    this.toggle.hidden = true;
    this.functionKeys.hidden = false;
    const first = this.bar.firstElementChild.getBoundingClientRect();
    const last = this.bar.lastElementChild.getBoundingClientRect();
    const oneLine = Math.abs(last.top - first.top) < 1;
    this.bar.dataset.functionKeys = oneLine ? "inline" : "folded";
    if (!oneLine) {
      this.toggle.hidden = false;
      this.functionKeys.hidden = !open;
      this.toggle.setAttribute("aria-pressed", String(open));
    }
  }
}
