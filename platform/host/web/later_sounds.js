// The program's sounds, which the page fetches once the first board is drawn
// (emcc --pre-js, before page.js). web/pack_sounds.py packed each WAVE file
// as an MP3 stream beside the file's other bytes; here the browser decodes
// each stream and the samples go back into the file's own format, the file
// into the buffer the program's resource table points at
// (later_resources.cpp). A sound that cannot be had stays silent: its
// buffer stays zeros, which the program does not take for a sound.

Module.tumblaSounds = (function () {
  'use strict';
  const kProbeFrames = 1024;
  // Decoders start a stream after some delay of their own (an MP3 decoder
  // keeps about 1100 frames): the probe is looked for up to this far in.
  const kLongestDelay = 4096;

  function parse(buffer) {
    const view = new DataView(buffer);
    if (buffer.byteLength < 8 || view.getUint32(0) !== 0x54534e44) {  // "TSND"
      throw new Error('not a packed sounds file');
    }
    const sounds = [];
    let at = 8;
    for (let i = 0, count = view.getUint32(4, true); i < count; ++i) {
      const field = (n) => view.getUint32(at + 4 * n, true);
      const sound = { offset: field(0), size: field(1), dataAt: field(2), dataSize: field(3),
                      frames: field(4), probeAt: field(5) };
      const mp3Size = field(6);
      at += 28;
      const rest = sound.size - sound.dataSize;
      sound.head = new Uint8Array(buffer, at, sound.dataAt);
      sound.tail = new Uint8Array(buffer, at + sound.dataAt, rest - sound.dataAt);
      at += rest;
      sound.probe = new Uint8Array(buffer, at, kProbeFrames);
      at += kProbeFrames;
      sound.mp3 = buffer.slice(at, at + mp3Size);
      at += mp3Size;
      if (at > buffer.byteLength) throw new Error('the packed sounds file is cut short');
      const format = new DataView(sound.head.buffer, sound.head.byteOffset);
      const fmt = findChunk(format, sound.head.byteLength, 0x666d7420);  // "fmt "
      if (fmt < 0) throw new Error('a packed sound has no format');
      sound.channels = format.getUint16(fmt + 2, true);
      sound.rate = format.getUint32(fmt + 4, true);
      sound.bits = format.getUint16(fmt + 14, true);
      sounds.push(sound);
    }
    return sounds;
  }

  // Where a chunk's body starts in a WAVE file's first bytes, or -1.
  function findChunk(view, length, id) {
    for (let at = 12; at + 8 <= length;) {
      const size = view.getUint32(at + 4, true);
      if (view.getUint32(at) === id) return at + 8;
      at += 8 + size + (size & 1);
    }
    return -1;
  }

  // The decoded channels at the sound's own rate: decoded at that rate where
  // the browser can, otherwise at its own and brought back to it here.
  async function decode(sound) {
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    let context;
    try {
      context = new Offline(sound.channels, sound.frames + kLongestDelay, sound.rate);
    } catch (error) {
      context = new Offline(sound.channels, 1, 44100);
    }
    const decoded = await new Promise((resolve, reject) => {
      const promise = context.decodeAudioData(sound.mp3, resolve, reject);
      if (promise) promise.catch(reject);
    });
    const channels = [];
    for (let c = 0; c < sound.channels; ++c) {
      const samples = decoded.getChannelData(Math.min(c, decoded.numberOfChannels - 1));
      channels.push(decoded.sampleRate === sound.rate
        ? samples : resample(samples, decoded.sampleRate, sound.rate));
    }
    return channels;
  }

  function resample(samples, from, to) {
    const out = new Float32Array(Math.floor(samples.length * to / from));
    for (let i = 0; i < out.length; ++i) {
      const x = i * from / to;
      const j = Math.floor(x);
      const next = j + 1 < samples.length ? samples[j + 1] : samples[j];
      out[i] = samples[j] + (next - samples[j]) * (x - j);
    }
    return out;
  }

  // How well the probe matches the decoded channel `delay` frames later,
  // from -1 to 1.
  function match(probe, probeAt, first, delay) {
    let dot = 0;
    let probePower = 0;
    let decodedPower = 0;
    for (let i = 0, at = probeAt + delay; i < probe.length; ++i) {
      const p = probe[i] - 128;
      const d = first[at + i];
      dot += p * d;
      probePower += p * p;
      decodedPower += d * d;
    }
    return dot / (Math.sqrt(probePower * decodedPower) || 1);
  }

  // How many frames the decoder put before the sound. Most keep one of a
  // few delays (an MP3 decoder's 529 frames, the encoder's 576, both, or
  // none where they are trimmed): those are tried first, and only where
  // none matches is every delay up to kLongestDelay.
  function delayOf(probe, probeAt, first) {
    const end = Math.min(kLongestDelay, first.length - probeAt - probe.length);
    for (const delay of [1105, 0, 529, 576]) {
      if (delay <= end && match(probe, probeAt, first, delay) > 0.5) return delay;
    }
    let best = 0;
    let bestMatch = -Infinity;
    for (let delay = 0; delay <= end; ++delay) {
      const m = match(probe, probeAt, first, delay);
      if (m > bestMatch) {
        bestMatch = m;
        best = delay;
      }
    }
    return best;
  }

  // The file again: its own bytes around the decoded samples, in its format.
  function rebuild(sound, channels) {
    const file = new Uint8Array(sound.size);
    file.set(sound.head, 0);
    file.set(sound.tail, sound.dataAt + sound.dataSize);
    const delay = delayOf(sound.probe, sound.probeAt, channels[0]);
    const bytes = sound.bits / 8;
    const view = new DataView(file.buffer);
    for (let frame = 0; frame < sound.frames; ++frame) {
      for (let c = 0; c < sound.channels; ++c) {
        const v = channels[c][frame + delay] || 0;
        const at = sound.dataAt + (frame * sound.channels + c) * bytes;
        if (bytes === 1) {
          file[at] = Math.max(0, Math.min(255, Math.round(v * 128) + 128));
        } else {
          view.setInt16(at, Math.max(-32768, Math.min(32767, Math.round(v * 32768))), true);
        }
      }
    }
    return file;
  }

  async function load(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    const sounds = parse(await response.arrayBuffer());
    const table = Module._tumbla_later_resources() >> 2;
    const count = Module._tumbla_later_resource_count();
    await Promise.all(sounds.map(async (sound) => {
      const file = rebuild(sound, await decode(sound));
      for (let i = 0; i < count; ++i) {
        const [at, offset, size] = HEAPU32.subarray(table + 3 * i, table + 3 * i + 3);
        if (offset === sound.offset && size === sound.size) HEAPU8.set(file, at);
      }
    }));
  }

  return {
    // 'waiting' until the first board, then 'loading', then 'loaded' or
    // 'failed'.
    state: 'waiting',
    delayOf,  // for tests
    load(url) {
      this.state = 'loading';
      return load(url).then(() => { this.state = 'loaded'; }, (error) => {
        this.state = 'failed';
        console.warn('Tumbla: the sounds could not be loaded', error);
      });
    },
  };
})();
