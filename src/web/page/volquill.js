// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The page: takes a dropped or picked image (or a folder, or the demo
// floppy), runs the program over it (tale_run.js) and draws its 80x25
// cells, one element per row so that the page's text is the screen's
// text, one span per run of cells in one attribute. ?demo plays the demo
// floppy at once; &keys=auto presses a key at each key wait by itself;
// &time=HH:MM:SS holds the time of day still (screens that do not depend
// on when they were made). The screens each key wait showed, as drawn, are
// kept in window.vqKeyWaitScreens for tests.
"use strict";

const vqParams = new URLSearchParams(location.search);
const vqAutoKeys = vqParams.get("keys") === "auto";
// How long keys=auto lets each key wait's screen stand (&keydelay=MS).
const vqAutoKeyMs = Number(vqParams.get("keydelay")) || 700;
const vqScreen = document.getElementById("screen");
const vqStatus = document.getElementById("status");
let vqModule = null;
let vqGlyphs = null;
let vqRun = null;
let vqDrawn = "";
window.vqKeyWaitScreens = [];
window.vqEnded = null;

function vqStandingTime() {
  const text = vqParams.get("time");
  if (!text) return null;
  const parts = text.split(":").map(Number);
  if (parts.length !== 3 || parts.some((n) => !Number.isInteger(n))) return null;
  return parts;
}

// Ticks since midnight by the local clock, as the BIOS counts them.
function vqTicksAtMidnight() {
  if (vqStandingTime()) return 0;
  const now = new Date();
  const seconds = now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
  return Math.floor(seconds * 1193180 / 65536);
}

function vqRowsOnce() {
  vqScreen.textContent = "";
  for (let row = 0; row < 25; ++row) {
    const element = document.createElement("div");
    element.className = "row";
    vqScreen.appendChild(element);
  }
}

function vqClassOf(attribute, cursorHere) {
  let name = "f" + (attribute & 15) + " b" + ((attribute >> 4) & 7);
  if (attribute & 0x80) name += " blink";
  if (cursorHere) name += " cursor";
  return name;
}

// Draws the cells the run left; a screen equal to the one drawn is left
// as it stands.
function vqDraw(run) {
  const cells = run.cells();
  const cursor = run.cursor();
  const key = Array.prototype.join.call(cells, ",") + ";" + cursor.row + "," + cursor.column + "," + cursor.visible;
  if (key === vqDrawn) return;
  vqDrawn = key;
  for (let row = 0; row < 25; ++row) {
    const element = vqScreen.children[row];
    element.textContent = "";
    let column = 0;
    while (column < 80) {
      const attribute = cells[(row * 80 + column) * 2 + 1];
      const cursorHere = (col) => cursor.visible && cursor.row === row + 1 && cursor.column === col + 1;
      let end = column + 1;
      while (end < 80 && cells[(row * 80 + end) * 2 + 1] === attribute && !cursorHere(end) && !cursorHere(column)) ++end;
      const span = document.createElement("span");
      span.className = vqClassOf(attribute, cursorHere(column));
      let text = "";
      for (let at = column; at < end; ++at) text += vqGlyphs[cells[(row * 80 + at) * 2]];
      span.textContent = text;
      element.appendChild(span);
      column = end;
    }
  }
}

// The grid as the DOM shows it: per row, the classes and text of each span.
function vqDomScreen() {
  return Array.from(vqScreen.children, (row) => Array.from(row.children, (span) => [span.className, span.textContent]));
}

// The PC speaker's beep: a short square wave, where the page may sound.
function vqBell() {
  try {
    const audio = new AudioContext();
    const tone = audio.createOscillator();
    tone.type = "square";
    tone.frequency.value = 800;
    tone.connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.12);
    tone.onended = () => audio.close();
  } catch (error) {
    // No sound here: the tale goes on without it.
  }
}

function vqStart(drive, label) {
  if (vqRun) vqRun.stop();
  vqStatus.textContent = "";
  window.vqKeyWaitScreens = [];
  window.vqEnded = null;
  vqDrawn = "";
  vqScreen.focus();
  vqRun = new VqTaleRun(vqModule, drive, {
    startTicks: vqTicksAtMidnight(),
    standingTime: vqStandingTime(),
    onDraw: vqDraw,
    onBell: vqBell,
    onKeyWait(run) {
      window.vqKeyWaitScreens.push(vqDomScreen());
      if (vqAutoKeys) setTimeout(() => run.pressKey(new Uint8Array([0x78])), vqAutoKeyMs);
    },
    onEnd(run, status) {
      // An error stop's line stands under the screen, as the terminal
      // build leaves it under its screen.
      vqStatus.textContent = status === 0 ? label + ": the tale is told." : run.lastLine;
      window.vqEnded = { status, screen: vqDomScreen(), line: run.lastLine };
    },
    onFailure(run, error) {
      vqStatus.textContent = "The program stopped: " + error;
      window.vqEnded = { status: -1, screen: vqDomScreen(), line: String(error) };
    },
  });
  vqRun.start();
}

// The file itself: the run reads the blocks it needs, not the whole image.
function vqStartImage(file) {
  vqStart({ image: file }, file.name);
}

function vqStartFolder(files) {
  const list = Array.from(files, (file) => ({
    // The picked folder's own name comes first in each path.
    path: file.webkitRelativePath.split("/").slice(1).join("/"),
    size: file.size,
    modified: file.lastModified,
  })).filter((file) => file.path !== "");
  vqStart({ files: list }, "the folder");
}

async function vqStartDemo() {
  const response = await fetch("demo.img.gz");
  const stream = response.body.pipeThrough(new DecompressionStream("gzip"));
  const image = new Uint8Array(await new Response(stream).arrayBuffer());
  vqStart({ image }, "The demo floppy");
}

// Keys go to the tale while the screen has the focus (it takes it when a
// tale starts; a click gives it back), so the page's own controls keep
// theirs.
function vqKeyDown(event) {
  if (!vqRun || vqRun.finished || document.activeElement !== vqScreen) return;
  const bytes = vqKeyBytes(event);
  if (!bytes) return;
  event.preventDefault();
  vqRun.pressKey(bytes);
}

function vqDropZone() {
  const zone = document.getElementById("drop");
  zone.addEventListener("dragover", (event) => { event.preventDefault(); zone.classList.add("over"); });
  zone.addEventListener("dragleave", () => zone.classList.remove("over"));
  zone.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("over");
    const file = event.dataTransfer.files[0];
    if (file) vqStartImage(file);
  });
  document.getElementById("image").addEventListener("change", (event) => {
    if (event.target.files[0]) vqStartImage(event.target.files[0]);
  });
  document.getElementById("folder").addEventListener("change", (event) => {
    if (event.target.files.length) vqStartFolder(event.target.files);
  });
  document.getElementById("demo").addEventListener("click", vqStartDemo);
}

async function vqMain() {
  vqRowsOnce();
  // Compiled from the bytes, whatever type the server gives .wasm.
  vqModule = await WebAssembly.compile(await (await fetch("volquill.wasm")).arrayBuffer());
  const probe = await WebAssembly.instantiate(vqModule, { page: new Proxy({}, { get: () => () => 0 }) });
  vqGlyphs = Array.from({ length: 256 }, (_, byte) => String.fromCodePoint(probe.exports.vq_glyph(byte)));
  vqDropZone();
  document.addEventListener("keydown", vqKeyDown);
  vqScreen.addEventListener("click", () => vqScreen.focus());
  document.body.dataset.ready = "1";
  if (vqParams.has("demo")) vqStartDemo();
}

vqMain().catch((error) => { vqStatus.textContent = "The page could not start: " + error; });
