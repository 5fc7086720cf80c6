// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// DOSBox-X, as the npm package "emulators" builds it for WebAssembly, run
// headless under node for the DOS build's screen tests: a DOS that mounts
// FAT32 images and answers function 7303h, which DOSBox 0.74 does not.
//
//   node run_dosbox_x.js JOB.json
//
// JOB.json: {"config": the dosbox.conf text, "files": [{"path": where in
// the emulator's file system, "source": a host file}], "collect": the
// emulator folder to copy back, "output": the host folder it goes to,
// "marker": the file whose appearance ends the run, "seconds": how long
// the run may take}. The emulator's file system lives in memory: the
// autoexec mounts its folders and images, and what the run wrote in the
// collected folder is copied out when the marker appears. Nothing is
// fetched: the emulator's WebAssembly comes from node_modules here.
//
// Exit status 0 when the marker appeared; 1 with a message otherwise.

"use strict";

const fs = require("fs");
const path = require("path");

const POLL_MS = 200;
const STACK_LINES = 6;

// Written with fs.writeSync so that all of it is in the pipe before
// process.exit: the caller reads the reason from standard error.
function writeError(text) {
  const bytes = Buffer.from(text);
  for (let done = 0; done < bytes.length;) {
    try {
      done += fs.writeSync(2, bytes, done);
    } catch (error) {
      if (error.code !== "EAGAIN") return;
    }
  }
}

function fail(message) {
  writeError(`run_dosbox_x: ${message}\n`);
  process.exit(1);
}

// An error's message and the top of its stack, never more: node's own
// report of an uncaught error starts with the line of source it came from,
// and the emulator's is one minified line of hundreds of kilobytes.
function summary(error) {
  if (!(error instanceof Error)) return String(error);
  const stack = (error.stack || "").split("\n").filter((line) => /^\s+at /.test(line));
  return [`${error.name}: ${error.message}`].concat(stack.slice(0, STACK_LINES)).join("\n");
}

process.on("uncaughtException", (error) => fail(`the emulator stopped: ${summary(error)}`));
process.on("unhandledRejection", (error) => fail(`the emulator stopped: ${summary(error)}`));

function loadEmulators() {
  const dist = path.join(__dirname, "node_modules", "emulators", "dist");
  if (!fs.existsSync(path.join(dist, "wdosbox-x.wasm"))) {
    fail(`the npm package "emulators" is not installed in ${__dirname} ` +
         `(npm ci --prefix ${__dirname} installs it)`);
  }
  require(path.join(dist, "emulators.js"));
  const emulators = global.emulators;
  emulators.pathPrefix = dist + path.sep;
  return emulators;
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The node of a folder in the tree fsTree() gives ("c/SUB" say), or null.
function findNode(tree, folder) {
  let node = tree;
  for (const name of folder.split("/").filter(Boolean)) {
    node = (node.nodes || []).find((child) => child.name === name);
    if (node === undefined) return null;
  }
  return node;
}

async function collect(ci, folder, output) {
  const node = findNode(await ci.fsTree(), folder);
  if (node === null) fail(`the emulator has no folder ${folder}`);
  fs.mkdirSync(output, {recursive: true});
  for (const child of node.nodes || []) {
    if (child.nodes !== null) continue;  // only the files the run wrote
    const bytes = await ci.fsReadFile(`${folder}/${child.name}`);
    fs.writeFileSync(path.join(output, child.name), bytes);
  }
}

async function main() {
  if (process.argv.length !== 3) fail("usage: node run_dosbox_x.js JOB.json");
  const job = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
  const emulators = loadEmulators();
  const init = [{dosboxConf: job.config, jsdosConf: {version: "8"}}];
  for (const file of job.files) {
    init.push({path: file.path, contents: new Uint8Array(fs.readFileSync(file.source))});
  }

  const ci = await emulators.dosboxXNode(init);
  const transcript = [];
  ci.events().onStdout((text) => transcript.push(text));
  const markerNode = path.posix.dirname(job.marker);
  const markerName = path.posix.basename(job.marker);
  const deadline = Date.now() + job.seconds * 1000;
  for (;;) {
    const folder = findNode(await ci.fsTree(), markerNode);
    if (folder !== null && (folder.nodes || []).some((child) => child.name === markerName)) break;
    if (Date.now() > deadline) {
      fail(`no ${job.marker} within ${job.seconds} s; the DOS prompt said:\n` +
           transcript.join("\n").replace(/\x1b\[[0-9;]*m/g, ""));
    }
    await sleep(POLL_MS);
  }
  await collect(ci, job.collect, job.output);
  // The emulator's main loop keeps node alive; its own exit can hang.
  process.exit(0);
}

main().catch((error) => fail(summary(error)));
