// The speaker: square waves through Web Audio, allowed once the visitor has pressed a key.

export class Speaker {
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
