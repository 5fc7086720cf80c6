// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// One run of the program in the page, by replay. The program is one fixed
// sequence that waits in loops, and a page may not block, so a wait that
// has to last ends the run: the idle hook throws, the wasm unwinds, and
// the screen it left is drawn. When the wait is over (a timer for the ticks
// it asked to sleep, a key), its outcome is logged and the program runs
// again from the start in a fresh instance, every earlier wait answered
// from the log at once, up to the next new wait. The waits say how long
// nothing changes, so the log has one entry per pause and key wait and a
// replay costs a few milliseconds; nothing runs between waits.
"use strict";

const VQ_TICKS_PER_SECOND = 1193180 / 65536;
const VQ_TICKS_PER_DAY = 1573040;
const VQ_WAIT_TICKS = 0;
const VQ_WAIT_KEY = 1;

// An image the run reads. A dropped file can be far larger than a page
// may hold, so a Blob is read in blocks as the program asks for them: a
// read of bytes not yet loaded ends the run as a wait does, the blocks are
// loaded, and the run is replayed with the same log. Bytes already in
// memory (the demo, a test's) are read as they are.
const VQ_IMAGE_BLOCK = 1 << 20;

class VqImage {
  constructor(source, blockBytes) {
    this.blockBytes = blockBytes || VQ_IMAGE_BLOCK;
    this.bytes = source instanceof Uint8Array ? source : null;
    this.blob = this.bytes ? null : source;
    this.size = this.bytes ? this.bytes.length : source.size;
    this.blocks = new Map();
  }

  // Copies length bytes at offset into target; false when they are not
  // all loaded (missing then names the blocks to load).
  copy(offset, target, missing) {
    if (this.bytes) {
      target.set(this.bytes.subarray(offset, offset + target.length));
      return true;
    }
    const first = Math.floor(offset / this.blockBytes);
    const last = Math.floor((offset + target.length - 1) / this.blockBytes);
    for (let block = first; block <= last; ++block) {
      if (!this.blocks.has(block)) missing.push(block);
    }
    if (missing.length) return false;
    for (let block = first, done = 0; block <= last; ++block) {
      const bytes = this.blocks.get(block);
      const from = Math.max(offset + done - block * this.blockBytes, 0);
      const part = bytes.subarray(from, Math.min(bytes.length, from + target.length - done));
      target.set(part, done);
      done += part.length;
    }
    return true;
  }

  async load(blocks) {
    for (const block of blocks) {
      const start = block * this.blockBytes;
      const slice = this.blob.slice(start, Math.min(this.size, start + this.blockBytes));
      this.blocks.set(block, new Uint8Array(await slice.arrayBuffer()));
    }
  }
}

class VqNeedBytes {
  constructor(blocks) { this.blocks = blocks; }
}

class VqWait {
  constructor(what, ticks) { this.what = what; this.ticks = ticks; }
}
class VqEnd {
  constructor(status) { this.status = status; }
}

// WASI as far as the C library asks for it in a page: no arguments, no
// environment, and one file: the image, as /image (the one directory,
// "/", is descriptor 3, the image 4 once opened), for the readers that
// open an image by its path; anything else is "not supported". A read of
// bytes not yet loaded ends the run, as read_image does.
const VQ_WASI_ROOT = 3;
const VQ_WASI_IMAGE = 4;
const VQ_WASI_IMAGE_NAME = "image";
const VQ_WASI_OK = 0;
const VQ_WASI_BADF = 8;
const VQ_WASI_INVAL = 28;
const VQ_WASI_NOENT = 44;
const VQ_WASI_NOSYS = 52;
const VQ_WASI_DIRECTORY = 3;
const VQ_WASI_REGULAR_FILE = 4;

function vqWasiImports(memoryOf, image) {
  let position = 0;
  const view = () => new DataView(memoryOf().buffer);
  const calls = {
    proc_exit(status) { throw new VqEnd(status); },
    environ_sizes_get(count, size) { vqWords(memoryOf(), [count, size], [0, 0]); return VQ_WASI_OK; },
    args_sizes_get(count, size) { vqWords(memoryOf(), [count, size], [0, 0]); return VQ_WASI_OK; },
    environ_get() { return VQ_WASI_OK; },
    args_get() { return VQ_WASI_OK; },
    clock_time_get(id, precision, at) {
      view().setBigUint64(at, BigInt(Date.now()) * 1000000n, true);
      return VQ_WASI_OK;
    },
    fd_prestat_get(fd, at) {
      if (fd !== VQ_WASI_ROOT) return VQ_WASI_BADF;
      view().setUint8(at, 0);
      view().setUint32(at + 4, 1, true);
      return VQ_WASI_OK;
    },
    fd_prestat_dir_name(fd, at, length) {
      if (fd !== VQ_WASI_ROOT || length < 1) return VQ_WASI_BADF;
      view().setUint8(at, "/".charCodeAt(0));
      return VQ_WASI_OK;
    },
    fd_fdstat_get(fd, at) {
      if (fd !== VQ_WASI_ROOT && fd !== VQ_WASI_IMAGE) return VQ_WASI_BADF;
      const stat = view();
      for (let i = 0; i < 24; ++i) stat.setUint8(at + i, 0);
      stat.setUint8(at, fd === VQ_WASI_ROOT ? VQ_WASI_DIRECTORY : VQ_WASI_REGULAR_FILE);
      stat.setBigUint64(at + 8, 0xffffffffffffffffn, true);
      stat.setBigUint64(at + 16, 0xffffffffffffffffn, true);
      return VQ_WASI_OK;
    },
    path_open(fd, dirflags, path, pathLength, oflags, rightsBase, rightsInheriting, fdflags, opened) {
      const name = new TextDecoder().decode(new Uint8Array(memoryOf().buffer, path, pathLength));
      if (fd !== VQ_WASI_ROOT || !image || name !== VQ_WASI_IMAGE_NAME) return VQ_WASI_NOENT;
      position = 0;
      view().setUint32(opened, VQ_WASI_IMAGE, true);
      return VQ_WASI_OK;
    },
    fd_read(fd, vectors, count, done) {
      if (fd !== VQ_WASI_IMAGE) return VQ_WASI_BADF;
      let total = 0;
      for (let i = 0; i < count; ++i) {
        const buffer = view().getUint32(vectors + i * 8, true);
        const length = Math.min(view().getUint32(vectors + i * 8 + 4, true), image.size - position);
        const missing = [];
        if (!image.copy(position, new Uint8Array(memoryOf().buffer, buffer, length), missing)) {
          throw new VqNeedBytes(missing);
        }
        position += length;
        total += length;
      }
      view().setUint32(done, total, true);
      return VQ_WASI_OK;
    },
    fd_fdstat_set_flags(fd) { return fd === VQ_WASI_IMAGE ? VQ_WASI_OK : VQ_WASI_BADF; },
    fd_filestat_get(fd, at) {
      if (fd !== VQ_WASI_ROOT && fd !== VQ_WASI_IMAGE) return VQ_WASI_BADF;
      const stat = view();
      for (let i = 0; i < 64; ++i) stat.setUint8(at + i, 0);
      stat.setUint8(at + 16, fd === VQ_WASI_ROOT ? VQ_WASI_DIRECTORY : VQ_WASI_REGULAR_FILE);
      stat.setBigUint64(at + 24, 1n, true);
      if (fd === VQ_WASI_IMAGE) stat.setBigUint64(at + 32, BigInt(image.size), true);
      return VQ_WASI_OK;
    },
    fd_seek(fd, offset, whence, at) {
      if (fd !== VQ_WASI_IMAGE) return VQ_WASI_BADF;
      const from = [0, position, image.size][whence];
      if (from === undefined || from + Number(offset) < 0) return VQ_WASI_INVAL;
      position = from + Number(offset);
      view().setBigUint64(at, BigInt(position), true);
      return VQ_WASI_OK;
    },
    fd_close(fd) { return fd === VQ_WASI_IMAGE ? VQ_WASI_OK : VQ_WASI_BADF; },
  };
  return new Proxy(calls, { get: (target, name) => target[name] || (() => VQ_WASI_NOSYS) });
}

function vqWords(memory, places, values) {
  const view = new DataView(memory.buffer);
  places.forEach((place, i) => view.setUint32(place, values[i], true));
}

class VqTaleRun {
  // drive: { image: Uint8Array or Blob } or { files: [{ path, size, modified }],
  // directories: [{ path, modified }] } (the directories that hold no file
  // may be told only here).
  // options: startTicks, standingTime ([h, m, s] or null), now and
  // setTimer/clearTimer in place of the page's, imageBlockBytes (how much
  // of a Blob one load reads), asText (the tale told as text at once, as
  // the terminal build writes it to a file: onEnd's run.text), and the hooks
  // onDraw(run), onKeyWait(run), onEnd(run, status), onFailure(run, error), onBell(run).
  constructor(module, drive, options) {
    this.module = module;
    this.drive = drive;
    this.image = drive.image ? new VqImage(drive.image, options.imageBlockBytes) : null;
    this.options = options;
    // A test may run the clock and the timers itself.
    this.now = options.now || vqNowMs;
    this.setTimer = options.setTimer || ((callback, ms) => setTimeout(callback, ms));
    this.clearTimer = options.clearTimer || ((timer) => clearTimeout(timer));
    this.startTicks = options.startTicks;
    this.startMs = this.now();
    this.log = [];
    this.pendingKeys = [];
    this.waiting = null;
    this.timer = null;
    this.exports = null;
    this.finished = false;
    this.status = null;
    this.lastLine = "";
  }

  // The tick counter now, as the PC's timer would have it.
  ticksNow() {
    const elapsed = Math.floor((this.now() - this.startMs) * VQ_TICKS_PER_SECOND / 1000);
    return this.startTicks + elapsed;
  }

  lastTicks() {
    return this.log.length ? this.log[this.log.length - 1].tick : this.startTicks;
  }

  // A key's bytes from the page; kept for the wait that reads it.
  // Returns the replay it starts, if it starts one.
  pressKey(bytes) {
    if (this.finished) return null;
    this.pendingKeys.push(bytes);
    if (this.waiting && this.waiting.what === VQ_WAIT_KEY) return this.resume();
    return null;
  }

  cells() {
    return new Uint8Array(this.exports.memory.buffer, this.exports.vq_cells(), 4000);
  }

  cursor() {
    const word = this.exports.vq_cursor();
    return { row: (word >> 8) & 0xff, column: word & 0xff, visible: (word >> 16) & 1 };
  }

  async start() { await this.step(); }

  stop() {
    this.finished = true;
    this.clearTimer(this.timer);
  }

  resume() {
    if (this.finished) return null;
    this.clearTimer(this.timer);
    this.timer = null;
    const wait = this.waiting;
    this.waiting = null;
    // A pause lasts its ticks at least, whatever the timer's precision.
    let tick = this.ticksNow();
    if (wait.what === VQ_WAIT_TICKS) tick = Math.max(tick, this.lastTicks() + wait.ticks);
    this.log.push({ tick: tick % VQ_TICKS_PER_DAY, keys: this.pendingKeys });
    this.pendingKeys = [];
    return this.step();
  }

  async step() {
    let replayed = 0;
    let exports = null;
    const run = this;
    const memoryOf = () => exports.memory;
    const imports = {
      page: {
        read_image(offset, pointer, length) {
          if (offset + length > run.image.size) return 1;
          const missing = [];
          if (!run.image.copy(offset, new Uint8Array(exports.memory.buffer, pointer, length), missing)) {
            throw new VqNeedBytes(missing);
          }
          return 0;
        },
        idle(what, ticks) {
          if (replayed === run.log.length) throw new VqWait(what, ticks);
          const outcome = run.log[replayed++];
          for (const bytes of outcome.keys) {
            for (const byte of bytes) exports.vq_key_byte(byte);
            exports.vq_key_end();
          }
          return outcome.tick;
        },
        present() {},
        bell() { if (replayed === run.log.length && run.options.onBell) run.options.onBell(run); },
        exit(status) { throw new VqEnd(status); },
      },
      wasi_snapshot_preview1: vqWasiImports(memoryOf, this.image),
    };
    let instance;
    try {
      instance = await WebAssembly.instantiate(this.module, imports);
    } catch (error) {
      this.fail(error);
      return null;
    }
    // A run stopped for another drive draws nothing more.
    if (this.finished) return null;
    exports = instance.exports;
    this.exports = exports;
    const standing = this.options.standingTime;
    try {
      exports._initialize();
      if (this.drive.files) this.tellFiles(exports);
      exports.vq_run(this.image ? this.image.size : -1, this.startTicks % VQ_TICKS_PER_DAY,
                     standing ? 1 : 0, standing ? standing[0] : 0, standing ? standing[1] : 0,
                     standing ? standing[2] : 0, this.options.asText ? 1 : 0);
      this.fail(new Error("the program returned"));
    } catch (thrown) {
      if (thrown instanceof VqWait) return this.wait(thrown);
      if (thrown instanceof VqNeedBytes) return this.loadAndReplay(thrown.blocks);
      if (thrown instanceof VqEnd) this.end(thrown.status);
      else this.fail(thrown);
    }
  }

  async loadAndReplay(blocks) {
    try {
      await this.image.load(blocks);
    } catch (error) {
      this.fail(error);
      return null;
    }
    return this.step();
  }

  tellFiles(exports) {
    const buffer = exports.vq_path_buffer();
    const capacity = exports.vq_path_capacity();
    const encoder = new TextEncoder();
    const tell = (item, add) => {
      const bytes = encoder.encode(item.path);
      if (bytes.length > capacity) return;
      new Uint8Array(exports.memory.buffer, buffer, bytes.length).set(bytes);
      add(bytes.length);
    };
    for (const file of this.drive.files) {
      tell(file, (length) => exports.vq_add_file(length, Math.min(file.size, 0xffffffff), Math.floor(file.modified / 1000)));
    }
    for (const directory of this.drive.directories || []) {
      tell(directory, (length) => exports.vq_add_directory(length, Math.floor(directory.modified / 1000)));
    }
  }

  wait(wait) {
    this.waiting = wait;
    if (this.options.onDraw) this.options.onDraw(this);
    if (wait.what === VQ_WAIT_KEY) {
      if (this.pendingKeys.length) return this.resume();
      if (this.options.onKeyWait) this.options.onKeyWait(this);
      // A key wait that also watches the counter ends at a tick as well.
      if (wait.ticks === 0) return null;
    }
    const due = this.lastTicks() + Math.max(wait.ticks, 1);
    const ms = Math.max(0, (due - this.ticksNow()) * 1000 / VQ_TICKS_PER_SECOND);
    this.timer = this.setTimer(() => this.resume(), ms);
    return null;
  }

  end(status) {
    this.finished = true;
    this.status = status;
    this.lastLine = this.readLastLine();
    if (this.options.asText) this.text = this.readText();
    if (this.options.onDraw) this.options.onDraw(this);
    if (this.options.onEnd) this.options.onEnd(this, status);
  }

  readLastLine() {
    const exports = this.exports;
    const bytes = new Uint8Array(exports.memory.buffer, exports.vq_last_line(), exports.vq_last_line_length());
    return Array.from(bytes, (byte) => String.fromCodePoint(exports.vq_glyph(byte))).join("");
  }

  // The output as the terminal build writes it to a file: line feeds, tabs
  // and printable ASCII as they are, carriage returns left out, any other
  // byte its code page 437 glyph.
  readText() {
    const exports = this.exports;
    const bytes = new Uint8Array(exports.memory.buffer, exports.vq_output(), exports.vq_output_length());
    let text = "";
    for (const byte of bytes) {
      if (byte === 0x0d) continue;
      text += byte === 0x0a || byte === 0x09 || (byte >= 0x20 && byte <= 0x7e) ? String.fromCharCode(byte)
        : String.fromCodePoint(exports.vq_glyph(byte));
    }
    return text;
  }

  fail(error) {
    this.finished = true;
    if (this.options.onFailure) this.options.onFailure(this, error);
  }
}

// The bytes a page script holds in base64 (program.js, demo.js).
function vqBase64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function vqNowMs() {
  return typeof performance !== "undefined" ? performance.now() : Date.now();
}

if (typeof module !== "undefined") module.exports = { VqTaleRun, VQ_WAIT_KEY, VQ_WAIT_TICKS, vqBase64Bytes, vqWasiImports };
