// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The page: takes a dropped or picked image (or a folder, or the demo
// floppy), runs the program over it (tale_run.js) and shows its screen
// (screen_view.js). A key, a tap or a click on the screen, or the "Turn
// the page" button, is a key press; each key wait's words go to the live
// region. ?demo plays the demo floppy at once; &keys=auto presses a key at
// each key wait by itself (&keydelay=MS after it stood that long);
// &time=HH:MM:SS holds the time of day still (screens that do not depend
// on when they were made). The screens each key wait showed, as drawn, are
// kept in window.vqKeyWaitScreens for tests.
"use strict";

const vqParams = new URLSearchParams(location.search);
const vqAutoKeys = vqParams.get("keys") === "auto";
const vqAutoKeyMs = Number(vqParams.get("keydelay")) || 700;
const vqScreen = document.getElementById("screen");
const vqStatus = document.getElementById("status");
const vqTale = document.getElementById("tale");
const vqTurn = document.getElementById("turn");
let vqModule = null;
// An instance of the program that runs no tale: it answers the questions
// images.js asks about a chosen file's bytes.
let vqProgram = null;
let vqView = null;
let vqRun = null;
// The drive of the tale on the screen and the tick it began at, so that
// its text is the same tale (the same specks).
let vqTold = null;
window.vqKeyWaitScreens = [];
window.vqEnded = null;
window.vqTales = 0;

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

// A timer of the tale that falls due while the page is hidden waits for
// the page to show again: nobody sees the screen meanwhile.
function vqVisibleTimer(callback, ms) {
  const timer = { id: 0, cancelled: false };
  timer.id = setTimeout(function due() {
    if (timer.cancelled) return;
    if (!document.hidden) return callback();
    document.addEventListener("visibilitychange", due, { once: true });
  }, ms);
  return timer;
}

function vqClearTimer(timer) {
  if (!timer) return;
  timer.cancelled = true;
  clearTimeout(timer.id);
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

function vqSay(text) {
  vqStatus.textContent = text;
}

function vqStart(drive, label) {
  if (vqRun) vqRun.stop();
  vqSay("");
  vqTale.textContent = "";
  vqTurn.disabled = true;
  window.vqKeyWaitScreens = [];
  window.vqEnded = null;
  window.vqTales += 1;
  vqView.forget();
  vqScreen.focus({ preventScroll: true });
  vqTold = { drive, label, startTicks: vqTicksAtMidnight() };
  document.getElementById("save").disabled = false;
  vqRun = new VqTaleRun(vqModule, drive, {
    startTicks: vqTold.startTicks,
    standingTime: vqStandingTime(),
    setTimer: vqVisibleTimer,
    clearTimer: vqClearTimer,
    onDraw: (run) => vqView.draw(run.cells(), run.cursor()),
    onBell: vqBell,
    onKeyWait(run) {
      window.vqKeyWaitScreens.push(vqView.domScreen());
      vqTale.textContent = vqView.prose();
      vqTurn.disabled = false;
      if (vqAutoKeys) setTimeout(() => vqPressKey(run, new Uint8Array([0x78])), vqAutoKeyMs);
    },
    onEnd(run, status) {
      // An error stop's line stands under the screen, as the terminal
      // build leaves it under its screen.
      vqTurn.disabled = true;
      vqTale.textContent = vqView.prose();
      vqSay(status === 0 ? label + ": the tale is told." : run.lastLine);
      window.vqEnded = { status, screen: vqView.domScreen(), line: run.lastLine };
    },
    onFailure(run, error) {
      vqTurn.disabled = true;
      vqSay("The program stopped: " + error);
      window.vqEnded = { status: -1, screen: vqView.domScreen(), line: String(error) };
    },
  });
  vqRun.start();
}

// The tale as the terminal build writes it to a file, saved as tale.txt.
function vqSaveText() {
  if (!vqTold) return;
  const told = vqTold;
  const run = new VqTaleRun(vqModule, told.drive, {
    startTicks: told.startTicks,
    standingTime: vqStandingTime(),
    asText: true,
    onEnd(finished) {
      window.vqSavedText = finished.text;
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([finished.text], { type: "text/plain;charset=utf-8" }));
      link.download = "tale.txt";
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    },
    onFailure(failed, error) { vqSay("The tale could not be told as text: " + error); },
  });
  run.start();
}

function vqPressKey(run, bytes) {
  if (!run || run.finished) return;
  if (run.waiting && run.waiting.what === VQ_WAIT_KEY) vqTurn.disabled = true;
  run.pressKey(bytes);
}

// The file itself (the run reads the blocks it needs, not the whole
// image), or what an archive holds; or a line on why the page cannot.
async function vqStartImage(file) {
  let drive;
  try {
    drive = await vqDriveOfFile(file, vqProgram);
  } catch (error) {
    // The file went away, or the browser will not read it.
    drive = { problem: `${file.name}: ${error.message || error}` };
  }
  if (drive.problem) {
    vqStop();
    vqSay(drive.problem);
    window.vqEnded = { status: -2, screen: vqView.domScreen(), line: drive.problem };
    return;
  }
  vqStart({ image: drive.image }, file.name);
}

function vqStop() {
  if (vqRun) vqRun.stop();
  vqRun = null;
  vqTurn.disabled = true;
}

// A folder's files and directories (folders.js); an empty folder is an
// empty kingdom, and its tale says so.
function vqStartFolder(folder, name) {
  vqStart(folder, name ? "The folder " + name : "The folder");
}

async function vqStartDemo() {
  const stream = new Blob([vqBase64Bytes(VQ_DEMO_FLOPPY)]).stream().pipeThrough(new DecompressionStream("gzip"));
  const image = new Uint8Array(await new Response(stream).arrayBuffer());
  vqStart({ image }, "The demo floppy");
}

// Keys go to the tale while the screen has the focus (it takes it when a
// tale starts; a click gives it back), so the page's own controls keep
// theirs; the browser's own keys stay the browser's (keys.js).
function vqKeyDown(event) {
  if (!vqRun || vqRun.finished || document.activeElement !== vqScreen) return;
  const bytes = vqKeyBytes(event);
  if (!bytes) return;
  event.preventDefault();
  vqPressKey(vqRun, bytes);
}

function vqControls() {
  vqScreen.addEventListener("click", () => {
    vqScreen.focus({ preventScroll: true });
    vqPressKey(vqRun, VQ_TAP_KEY);
  });
  vqTurn.addEventListener("click", () => vqPressKey(vqRun, VQ_TAP_KEY));
  document.getElementById("save").addEventListener("click", vqSaveText);
  document.addEventListener("keydown", vqKeyDown);
  const stage = document.getElementById("stage");
  const full = document.getElementById("fullscreen");
  if (stage.requestFullscreen) {
    full.hidden = false;
    full.addEventListener("click", () => {
      if (document.fullscreenElement) document.exitFullscreen();
      else stage.requestFullscreen().catch(() => {});
    });
    document.addEventListener("fullscreenchange", vqFit);
  }
  window.addEventListener("resize", vqFit);
}

// The screen as wide as the page lets it be, and low enough that the
// controls and the status line under it show in the window with it (full
// screen: the screen and they fill the window).
function vqFit() {
  const stage = document.getElementById("stage");
  const full = document.fullscreenElement === stage;
  const padding = 8;
  const below = document.getElementById("controls").offsetHeight + vqStatus.offsetHeight + 24;
  const width = (full ? window.innerWidth : stage.clientWidth) - padding;
  const height = window.innerHeight - (full ? 0 : stage.offsetTop) - below - padding;
  vqView.fit(width, Math.max(height, window.innerHeight / 3));
}

// A drop anywhere on the page; each picker is emptied once read, so that
// choosing the same file again tells its tale again.
function vqDropZone() {
  const zone = document.getElementById("drop");
  document.addEventListener("dragover", (event) => { event.preventDefault(); zone.classList.add("over"); });
  document.addEventListener("dragleave", () => zone.classList.remove("over"));
  document.addEventListener("drop", async (event) => {
    event.preventDefault();
    zone.classList.remove("over");
    let dropped;
    try {
      dropped = await vqDropped(event.dataTransfer);
    } catch (error) {
      vqSay("The dropped folder could not be read: " + (error.message || error));
      return;
    }
    if (dropped && dropped.folder) vqStartFolder(dropped.folder, dropped.name);
    else if (dropped) vqStartImage(dropped.file);
  });
  const image = document.getElementById("image");
  image.addEventListener("change", () => {
    const file = image.files[0];
    image.value = "";
    if (file) vqStartImage(file);
  });
  const folder = document.getElementById("folder");
  folder.addEventListener("change", () => {
    const files = Array.from(folder.files);
    folder.value = "";
    const name = files.length ? files[0].webkitRelativePath.split("/")[0] : "";
    vqStartFolder(vqFolderOfPicked(files), name);
  });
  const demo = document.getElementById("demo");
  // A build without mkfs.fat has no demo floppy.
  if (typeof VQ_DEMO_FLOPPY === "undefined") demo.hidden = true;
  else demo.addEventListener("click", vqStartDemo);
}

async function vqMain() {
  // The screen at its size before the program is compiled: the page is
  // laid out as it will stay from its first paint on.
  vqView = new VqScreenView(vqScreen, null);
  vqFit();
  // The program comes in a script (program.js), as a page opened as a
  // file may fetch nothing.
  vqModule = await WebAssembly.compile(vqBase64Bytes(VQ_PROGRAM));
  vqProgram = await WebAssembly.instantiate(vqModule, {
    page: new Proxy({}, { get: () => () => 0 }),
    wasi_snapshot_preview1: vqWasiImports(() => vqProgram.exports.memory, null),
  });
  vqProgram.exports._initialize();
  vqView.glyphs = Array.from({ length: 256 }, (_, byte) => String.fromCodePoint(vqProgram.exports.vq_glyph(byte)));
  vqControls();
  vqDropZone();
  document.body.dataset.ready = "1";
  if (vqParams.has("demo") && typeof VQ_DEMO_FLOPPY !== "undefined") vqStartDemo();
}

vqMain().catch((error) => { vqSay("The page could not start: " + error); });
