// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What a chosen file is, before its tale: the program says which container
// its bytes are (by their signatures, as the terminal build recognises
// them). A raw image, a fixed VHD and an ImageDisk floppy go to the
// program as they are; a zip or a gzip file is unpacked here with the
// browser's own DecompressionStream (a zip through its central directory,
// taking the first member that the program says looks like a disk, as the
// terminal build does); the formats whose readers need libraries the page
// has not are named, with word that the terminal program reads them.
"use strict";

// host::ContainerFormat, as vq_container_format numbers it.
const VQ_FORMAT = { raw: 0, vhd: 1, vhdx: 2, qcow: 3, vmdk: 4, archive: 5, imageDisk: 6 };
const VQ_LARGEST_UNPACKED = 256 * 1024 * 1024;
const VQ_TAIL_BYTES = 512;

// The names of the formats the page leaves to the terminal program.
const VQ_FORMAT_NAMES = {
  [VQ_FORMAT.vhd]: "a dynamic or differencing VHD (Virtual PC, Hyper-V)",
  [VQ_FORMAT.vhdx]: "a VHDX (Hyper-V)",
  [VQ_FORMAT.vmdk]: "a VMDK (VMware)",
};
// Archives by their magic: how to unpack each, or what it is.
const VQ_ARCHIVES = [
  { magic: [0x50, 0x4b, 0x03, 0x04], unpack: vqUnpackZip },
  { magic: [0x1f, 0x8b], unpack: vqUnpackGzip },
  { magic: [0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00], name: "an xz-compressed file" },
  { magic: [0x42, 0x5a, 0x68], name: "a bzip2-compressed file" },
];
const VQ_IMAGE_PROBLEMS = {
  damaged: "the archive is damaged or incomplete",
  noDisk: "the archive holds no disk image",
  tooLarge: "the disk image in the archive is larger than 256 MiB: unpack it first",
};

class VqImageProblem extends Error {}

async function vqBytesAt(blob, start, end) {
  return new Uint8Array(await blob.slice(start, end).arrayBuffer());
}

// The drive a file gives: { image } for the program, or { problem } to say.
async function vqDriveOfFile(file, program) {
  const head = await vqBytesAt(file, 0, Math.min(file.size, 512));
  const tail = file.size >= 512 ? await vqBytesAt(file, file.size - VQ_TAIL_BYTES, file.size) : new Uint8Array(0);
  let format = vqAsk(program, head, tail, (exports) => exports.vq_container_format(head.length, tail.length));
  // A fixed VHD is the raw disk with its footer at the end: the page reads
  // it as it is. A VHD with a header at its start is dynamic.
  if (format === VQ_FORMAT.vhd && vqAsk(program, head, null, (exports) => exports.vq_container_format(head.length, 0)) !== VQ_FORMAT.vhd) {
    format = VQ_FORMAT.raw;
  }
  const named = (what) => ({ problem: `${file.name} is ${what}: the page cannot read that format; the terminal program, volquill, reads it.` });
  if (format === VQ_FORMAT.qcow) return named(head[7] >= 2 ? "a qcow2 image (QEMU)" : "a qcow image (QEMU)");
  if (VQ_FORMAT_NAMES[format]) return named(VQ_FORMAT_NAMES[format]);
  if (format !== VQ_FORMAT.archive) return { image: file };
  const archive = VQ_ARCHIVES.find((kind) => kind.magic.every((byte, i) => head[i] === byte));
  if (!archive.unpack) return named(archive.name);
  try {
    return { image: await archive.unpack(file, program) };
  } catch (error) {
    if (error instanceof VqImageProblem) return { problem: `${file.name}: ${error.message}` };
    return { problem: `${file.name}: ${VQ_IMAGE_PROBLEMS.damaged}` };
  }
}

// Puts bytes in the program's probe buffer and asks it about them.
function vqAsk(program, first, second, question) {
  const exports = program.exports;
  const room = exports.vq_probe_capacity();
  const buffer = new Uint8Array(exports.memory.buffer, exports.vq_probe_buffer(), room);
  buffer.set(first.subarray(0, room));
  if (second) buffer.set(second, first.length);
  return question(exports);
}

function vqLooksLikeDisk(program, bytes) {
  const head = bytes.subarray(0, program.exports.vq_probe_capacity());
  return vqAsk(program, head, null, (exports) => exports.vq_looks_like_disk(head.length)) === 1;
}

// A stream's bytes, up to the largest image the terminal build unpacks.
async function vqReadAll(stream) {
  const parts = [];
  let total = 0;
  const reader = stream.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    total += value.length;
    if (total > VQ_LARGEST_UNPACKED) {
      reader.cancel();
      throw new VqImageProblem(VQ_IMAGE_PROBLEMS.tooLarge);
    }
    parts.push(value);
  }
  const bytes = new Uint8Array(total);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

async function vqUnpackGzip(file, program) {
  const bytes = await vqReadAll(file.stream().pipeThrough(new DecompressionStream("gzip")));
  if (!vqLooksLikeDisk(program, bytes)) throw new VqImageProblem(VQ_IMAGE_PROBLEMS.noDisk);
  return bytes;
}

// A zip's members in the order of its central directory: { name, method,
// packed, size, offset }. The end record is in the last 64 KiB.
async function vqZipMembers(file) {
  const start = Math.max(0, file.size - 65557);
  const end = await vqBytesAt(file, start, file.size);
  const view = new DataView(end.buffer);
  let at = end.length - 22;
  while (at >= 0 && view.getUint32(at, true) !== 0x06054b50) --at;
  if (at < 0) throw new VqImageProblem(VQ_IMAGE_PROBLEMS.damaged);
  const count = view.getUint16(at + 10, true);
  const size = view.getUint32(at + 12, true);
  const offset = view.getUint32(at + 16, true);
  if (offset + size > file.size) throw new VqImageProblem(VQ_IMAGE_PROBLEMS.damaged);
  const directory = await vqBytesAt(file, offset, offset + size);
  const entries = new DataView(directory.buffer);
  const members = [];
  for (let i = 0, place = 0; i < count; ++i) {
    if (place + 46 > directory.length || entries.getUint32(place, true) !== 0x02014b50) {
      throw new VqImageProblem(VQ_IMAGE_PROBLEMS.damaged);
    }
    const nameLength = entries.getUint16(place + 28, true);
    members.push({
      name: new TextDecoder().decode(directory.subarray(place + 46, place + 46 + nameLength)),
      method: entries.getUint16(place + 10, true),
      packed: entries.getUint32(place + 20, true),
      size: entries.getUint32(place + 24, true),
      offset: entries.getUint32(place + 42, true),
    });
    place += 46 + nameLength + entries.getUint16(place + 30, true) + entries.getUint16(place + 32, true);
  }
  return members;
}

async function vqZipMemberBytes(file, member) {
  const local = new DataView((await vqBytesAt(file, member.offset, member.offset + 30)).buffer);
  if (local.byteLength < 30 || local.getUint32(0, true) !== 0x04034b50) throw new VqImageProblem(VQ_IMAGE_PROBLEMS.damaged);
  const data = member.offset + 30 + local.getUint16(26, true) + local.getUint16(28, true);
  const packed = file.slice(data, data + member.packed);
  if (member.method === 0) return vqReadAll(packed.stream());
  if (member.method === 8) return vqReadAll(packed.stream().pipeThrough(new DecompressionStream("deflate-raw")));
  throw new VqImageProblem(VQ_IMAGE_PROBLEMS.damaged);
}

async function vqUnpackZip(file, program) {
  for (const member of await vqZipMembers(file)) {
    if (member.name.endsWith("/")) continue;
    if (member.size > VQ_LARGEST_UNPACKED) throw new VqImageProblem(VQ_IMAGE_PROBLEMS.tooLarge);
    const bytes = await vqZipMemberBytes(file, member);
    if (vqLooksLikeDisk(program, bytes)) return bytes;
  }
  throw new VqImageProblem(VQ_IMAGE_PROBLEMS.noDisk);
}

if (typeof module !== "undefined") module.exports = { vqDriveOfFile };
