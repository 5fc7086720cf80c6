// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The screen in the page: the run's 80x25 cells drawn one element per row
// (so that the page's text is the screen's text), one span per run of cells
// in one attribute; sized to the window, keeping the cells' aspect; and
// blinking as the PC blinks, by a timer that runs only while a blinking
// cell shows and the page is visible (a CSS animation recalculated styles
// sixty times a second). Also the screen's text as prose, for the live
// region: the sentences without the frames.
"use strict";

// The PC blinks with 8 ticks shown, 8 hidden.
const VQ_BLINK_MS = 8 * 65536 / 1193180 * 1000;
// The shipped font's cell: its advance and the height of its line, in
// ems. Its box glyphs reach a little beyond the line; a row a pixel lower
// than the line makes each overlap the next by a whole pixel, so that
// frames and blocks join without a seam where the edges blend.
const VQ_CELL_WIDTH_EM = 1233 / 2048;
const VQ_ROW_HEIGHT_EM = 2384 / 2048;
const VQ_LEAST_ROW_EM = 1.05;
const VQ_LARGEST_FONT_PX = 32;
// Box drawing, blocks and shades: frames, not words.
const VQ_FRAME_GLYPHS = /[\u2500-\u259f]/g;

class VqScreenView {
  // glyphs: the character of each code page 437 byte, given before the
  // first draw.
  constructor(element, glyphs) {
    this.element = element;
    this.glyphs = glyphs;
    this.drawn = "";
    this.blinkTimer = null;
    this.element.textContent = "";
    // Blank until a tale draws, but of its size from the start.
    for (let row = 0; row < 25; ++row) {
      const line = document.createElement("div");
      line.className = "row";
      line.textContent = " ".repeat(80);
      this.element.appendChild(line);
    }
    document.addEventListener("visibilitychange", () => this.keepBlinking());
  }

  // Draws the cells the run left; a screen equal to the one drawn is left
  // as it stands.
  draw(cells, cursor) {
    const key = Array.prototype.join.call(cells, ",") + ";" + cursor.row + "," + cursor.column + "," + cursor.visible;
    if (key === this.drawn) return;
    // How long the page took to its first screen, for whoever measures.
    if (performance.getEntriesByName("vq-first-screen").length === 0) performance.mark("vq-first-screen");
    this.drawn = key;
    const cursorAt = (row, column) => cursor.visible && cursor.row === row + 1 && cursor.column === column + 1;
    for (let row = 0; row < 25; ++row) {
      const line = this.element.children[row];
      line.textContent = "";
      let column = 0;
      while (column < 80) {
        const attribute = cells[(row * 80 + column) * 2 + 1];
        let end = column + 1;
        while (end < 80 && cells[(row * 80 + end) * 2 + 1] === attribute && !cursorAt(row, end) && !cursorAt(row, column)) ++end;
        const span = document.createElement("span");
        span.className = vqClassOf(attribute, cursorAt(row, column));
        let text = "";
        for (let at = column; at < end; ++at) text += this.glyphs[cells[(row * 80 + at) * 2]];
        span.textContent = text;
        line.appendChild(span);
        column = end;
      }
    }
    this.keepBlinking();
  }

  forget() { this.drawn = ""; }

  keepBlinking() {
    const wanted = !document.hidden && this.element.querySelector(".blink") !== null;
    if (wanted && this.blinkTimer === null) {
      this.blinkTimer = setInterval(() => this.element.classList.toggle("blink-off"), VQ_BLINK_MS);
    } else if (!wanted && this.blinkTimer !== null) {
      clearInterval(this.blinkTimer);
      this.blinkTimer = null;
      this.element.classList.remove("blink-off");
    }
  }

  // The font size that fits the screen in width and height: whole pixels
  // where the window allows, for crisp glyphs.
  fit(width, height) {
    let size = Math.min(width / (80 * VQ_CELL_WIDTH_EM), height / (25 * VQ_ROW_HEIGHT_EM), VQ_LARGEST_FONT_PX);
    if (size >= 10) size = Math.floor(size);
    this.element.style.fontSize = size + "px";
    const row = Math.max(Math.floor(size * VQ_ROW_HEIGHT_EM) - 1, size * VQ_LEAST_ROW_EM);
    this.element.style.setProperty("--row", Math.floor(row * 100) / 100 + "px");
  }

  // The grid as the DOM shows it: per row, the classes and text of each span.
  domScreen() {
    return Array.from(this.element.children, (row) => Array.from(row.children, (span) => [span.className, span.textContent]));
  }

  // The screen's words, row after row, without frames or specks.
  prose() {
    return Array.from(this.element.children, (row) => row.textContent.replace(VQ_FRAME_GLYPHS, " ").trim())
      .filter((line) => line !== "").join(" ").replace(/\s+/g, " ");
  }
}

function vqClassOf(attribute, cursorHere) {
  let name = "f" + (attribute & 15) + " b" + ((attribute >> 4) & 7);
  if (attribute & 0x80) name += " blink";
  if (cursorHere) name += " cursor";
  return name;
}
