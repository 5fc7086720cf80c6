// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The page's program under node, for the fast checks: the page's own
// runner (tale_run.js) over an image, on a clock that jumps to each timer
// at once, pressing "x" at every key wait as the page's keys=auto does.
// Writes what the terminal build's screens tool writes: SCREEN<n>.BIN at
// each key wait and at the end (character and attribute of every cell),
// and STATUS.TXT; LINE.TXT holds the last line written (an error's).
//
// IMAGE may be a folder: it is then told to the page's program as the
// folder picker tells it (paths below it, sizes, times). An image the
// page only names leaves LINE.TXT saying so, and STATUS.TXT -2.
//
// With "dropped", a folder is told as a dropped one is, with every
// directory, the empty ones too.
//
//   node node_run.js WEB_DIR IMAGE OUTPUT_DIR [dropped]
"use strict";

const fs = require("fs");
const path = require("path");

const [webDir, imagePath, outputDir, how] = process.argv.slice(2);

// A zip's members are raw deflate, which browsers and node 20 unpack with
// DecompressionStream("deflate-raw"); Debian 12's node 18 has only
// "deflate" and "gzip", so there zlib's raw inflater stands in.
try {
  new DecompressionStream("deflate-raw");
} catch {
  const Native = DecompressionStream;
  globalThis.DecompressionStream = function DecompressionStream(format) {
    if (format !== "deflate-raw") return new Native(format);
    return require("stream").Duplex.toWeb(require("zlib").createInflateRaw());
  };
}
const { File } = require("buffer");
const { VqTaleRun, vqBase64Bytes, vqWasiImports } = require(path.resolve(webDir, "tale_run.js"));
const { vqDriveOfFile } = require(path.resolve(webDir, "images.js"));
const { VQ_PROGRAM } = require(path.resolve(webDir, "program.js"));

let nowMs = 0;
const timers = [];
function setTimer(callback, ms) {
  const timer = { at: nowMs + ms, callback };
  timers.push(timer);
  return timer;
}
function clearTimer(timer) {
  const at = timers.indexOf(timer);
  if (at >= 0) timers.splice(at, 1);
}
// Runs the earliest timer, moving the clock to it.
function nextTimer() {
  timers.sort((a, b) => a.at - b.at);
  const timer = timers.shift();
  nowMs = Math.max(nowMs, timer.at);
  return timer.callback();
}

const maxKeyWaits = 32;
let screens = 0;
function writeScreen(run) {
  fs.writeFileSync(path.join(outputDir, "SCREEN" + ++screens + ".BIN"), Buffer.from(run.cells()));
}

// The drive as the page makes it of a chosen file (a File, so that the
// image is read in blocks; an archive unpacked), or of a folder.
async function driveAt(where, module) {
  if (!fs.statSync(where).isDirectory()) {
    let program = null;
    program = await WebAssembly.instantiate(module, {
      page: new Proxy({}, { get: () => () => 0 }),
      wasi_snapshot_preview1: vqWasiImports(() => program.exports.memory, null),
    });
    program.exports._initialize();
    return vqDriveOfFile(new File([fs.readFileSync(where)], path.basename(where)), program);
  }
  const files = [];
  const directories = [];
  const walk = (folder, prefix) => {
    for (const name of fs.readdirSync(folder).sort()) {
      const full = path.join(folder, name);
      const stat = fs.statSync(full);
      if (stat.isDirectory()) {
        if (how === "dropped") directories.push({ path: prefix + name, modified: stat.mtimeMs });
        walk(full, prefix + name + "/");
      } else {
        files.push({ path: prefix + name, size: stat.size, modified: stat.mtimeMs });
      }
    }
  };
  walk(where, "");
  return { files, directories };
}

async function main() {
  const module = await WebAssembly.compile(vqBase64Bytes(VQ_PROGRAM));
  let ended = null;
  const drive = await driveAt(imagePath, module);
  if (drive.problem) {
    // The page names the format and tells no tale.
    fs.writeFileSync(path.join(outputDir, "STATUS.TXT"), "-2\r\n");
    fs.writeFileSync(path.join(outputDir, "LINE.TXT"), drive.problem);
    return;
  }
  const run = new VqTaleRun(module, drive, {
    startTicks: 0,
    standingTime: [12, 0, 0],
    // Small blocks, so that reads cross them and a run loads many times.
    imageBlockBytes: 4096,
    now: () => nowMs,
    setTimer,
    clearTimer,
    onKeyWait(waiting) {
      if (screens >= maxKeyWaits) throw new Error("more key waits than the screens tool records");
      writeScreen(waiting);
      setTimer(() => waiting.pressKey(new Uint8Array([0x78])), 0);
    },
    onEnd(finished, status) { ended = { status, line: finished.lastLine }; },
    onFailure(failed, error) { ended = { status: -1, line: String(error) }; },
  });
  await run.start();
  // Each timer starts a replay; a replay ends at the next wait or the end.
  while (!ended && timers.length) {
    await nextTimer();
  }
  if (!ended) throw new Error("the run stopped waiting without an end");
  if (ended.status < 0) throw new Error(ended.line);
  writeScreen(run);
  fs.writeFileSync(path.join(outputDir, "STATUS.TXT"), ended.status + "\r\n");
  fs.writeFileSync(path.join(outputDir, "LINE.TXT"), ended.line);
  process.stdout.write("waits: " + run.log.length + ", blocks loaded: " + (run.image ? run.image.blocks.size : 0) + "\n");
}

main().catch((error) => {
  process.stderr.write("node_run: " + error.stack + "\n");
  process.exit(1);
});
