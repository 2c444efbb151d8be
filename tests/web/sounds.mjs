// The sounds as the page rebuilt them from their MP3 streams, against the
// game's own WAVE files: the same bytes around the samples, and samples
// within a lossy codec's error of the originals, at the same place.
import { readFileSync } from 'node:fs';

// Where the samples are in a WAVE file, and their format.
export function waveSamples(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let format = null;
  for (let at = 12; at + 8 <= bytes.length;) {
    const id = String.fromCharCode(...bytes.subarray(at, at + 4));
    const size = view.getUint32(at + 4, true);
    if (id === 'fmt ') {
      format = { channels: view.getUint16(at + 10, true), bits: view.getUint16(at + 22, true) };
    } else if (id === 'data') {
      return { ...format, at: at + 8, size };
    }
    at += 8 + size + (size & 1);
  }
  return null;
}

// Signal to error in dB of `decoded`'s samples against `original`'s, with
// the decoded ones read `shift` samples later (8-bit samples).
function signalToError(original, decoded, at, size, shift) {
  let signal = 0;
  let error = 0;
  for (let i = 0; i < size; ++i) {
    const o = original[at + i] - 128;
    const j = i + shift;
    const d = (j >= 0 && j < size ? decoded[at + j] : 128) - 128;
    signal += o * o;
    error += (d - o) * (d - o);
  }
  return 10 * Math.log10(signal / Math.max(error, 1));
}

// For each WAVE file named: how the page's rebuilt copy compares.
export async function compareSounds(page, files) {
  const buffers = await page.evaluate(() => {
    const table = Module._tumbla_later_resources() >> 2;
    const out = [];
    for (let i = 0; i < Module._tumbla_later_resource_count(); ++i) {
      const [at, , size] = HEAPU32.subarray(table + 3 * i, table + 3 * i + 3);
      out.push(Array.from(HEAPU8.subarray(at, at + size)));
    }
    return out;
  });
  return files.map((file) => {
    const original = new Uint8Array(readFileSync(file));
    const samples = waveSamples(original);
    const found = buffers.map((b) => Uint8Array.from(b)).find((b) =>
      b.length === original.length && b.subarray(0, samples.at).every((v, i) => v === original[i]));
    if (!found) return { file, found: false };
    const end = samples.at + samples.size;
    const sameAround = found.subarray(end).every((v, i) => v === original[end + i]);
    // The step between one frame's sample and the next frame's, in bytes.
    const step = samples.channels * samples.bits / 8;
    let best = 0;
    let bestScore = -Infinity;
    const scores = {};
    for (let frames = -4; frames <= 4; ++frames) {
      const score = signalToError(original, found, samples.at, samples.size, frames * step);
      scores[frames] = +score.toFixed(1);
      if (score > bestScore) {
        bestScore = score;
        best = frames;
      }
    }
    return { file, found: true, sameAround, bits: samples.bits, snr: scores[0], bestShift: best };
  });
}
