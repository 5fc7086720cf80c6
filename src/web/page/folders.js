// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A folder as the page's drive: { files: [{ path, size, modified }],
// directories: [{ path, modified }] }, paths below the folder. A dropped
// folder is walked through the entries API, which sees every directory,
// the empty ones too; the folder picker lists files only, so a picked
// folder's empty subdirectories are not there to count (the page says so
// beside the picker).
"use strict";

// The picker's files: each path begins with the picked folder's own name.
function vqFolderOfPicked(files) {
  const list = Array.from(files, (file) => ({
    path: file.webkitRelativePath.split("/").slice(1).join("/"),
    size: file.size,
    modified: file.lastModified,
  })).filter((file) => file.path !== "");
  return { files: list, directories: [] };
}

// All of a directory's entries: a reader gives them a batch at a time.
async function vqEntriesOf(directory) {
  const reader = directory.createReader();
  const entries = [];
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) return entries;
    entries.push(...batch);
  }
}

async function vqFolderOfEntry(top) {
  const drive = { files: [], directories: [] };
  const walk = async (directory, prefix) => {
    for (const entry of await vqEntriesOf(directory)) {
      const path = prefix + entry.name;
      if (entry.isDirectory) {
        drive.directories.push({ path, modified: 0 });
        await walk(entry, path + "/");
      } else {
        const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
        drive.files.push({ path, size: file.size, modified: file.lastModified });
      }
    }
  };
  await walk(top, "");
  return drive;
}

// What was dropped: { folder } (a drive as above), { file }, or null.
async function vqDropped(transfer) {
  const item = transfer.items && transfer.items[0];
  const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
  if (entry && entry.isDirectory) return { folder: await vqFolderOfEntry(entry), name: entry.name };
  const file = transfer.files[0];
  return file ? { file } : null;
}
