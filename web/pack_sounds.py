"""Packs the program's sounds for the page: the WAVE files tumbla_rc left out
of the program (one after another, at the offsets its table names) become
MP3 streams, which browsers decode themselves, beside the bytes of each file
that are not samples. page.js decodes each stream back into the samples of
the file's own format and rebuilds the file, byte for byte outside the
samples, where the program looks for it.

    pack_sounds.py [--lame LAME] [--kbps N] SOUNDS OUTPUT

The packed file, all numbers unsigned 32-bit little-endian:
    "TSND", count, then for each sound:
    offset, size        where the file was in SOUNDS (as the table says)
    data_at, data_size  where its samples are inside the file
    frames              its length in sample frames
    probe_at            the first frame of the probe
    mp3_size
    the file's bytes outside the samples (size - data_size of them)
    the probe: channel 0 of PROBE_FRAMES frames from probe_at, as unsigned
        8-bit samples (the loudest stretch), by which the page finds where the
        sound starts in the decoded stream whatever delay its decoder keeps
    the MP3 stream (mp3_size bytes)
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile

PROBE_FRAMES = 1024


class PackError(Exception):
    pass


def split_waves(raw):
    """(offset, bytes) of each RIFF file in raw, in order."""
    waves = []
    at = 0
    while at < len(raw):
        if raw[at:at + 4] != b'RIFF' or raw[at + 8:at + 12] != b'WAVE':
            raise PackError(f'no WAVE file at byte {at}')
        size = 8 + struct.unpack_from('<I', raw, at + 4)[0]
        if at + size > len(raw):
            raise PackError(f'the WAVE file at byte {at} runs past the end')
        waves.append((at, raw[at:at + size]))
        at += size
    return waves


def wave_format(wave):
    """(channels, rate, bits, data_at, data_size) of an uncompressed WAVE file."""
    fmt = None
    at = 12
    while at + 8 <= len(wave):
        chunk, size = wave[at:at + 4], struct.unpack_from('<I', wave, at + 4)[0]
        body = at + 8
        if chunk == b'fmt ':
            tag, channels, rate, _, _, bits = struct.unpack_from('<HHIIHH', wave, body)
            if tag != 1 or bits not in (8, 16) or channels not in (1, 2):
                raise PackError('only 8- or 16-bit PCM in one or two channels is packed')
            fmt = (channels, rate, bits)
        elif chunk == b'data':
            if fmt is None:
                raise PackError('samples before the format')
            return fmt + (body, min(size, len(wave) - body))
        at = body + size + (size & 1)
    raise PackError('no samples')


def channel0(wave, channels, bits, data_at, data_size):
    """Channel 0 as unsigned 8-bit samples."""
    step = channels * bits // 8
    samples = wave[data_at:data_at + data_size - data_size % step:step]
    if bits == 8:
        return samples
    return bytes(((wave[data_at + i * step + 1] + 128) & 0xFF) for i in range(len(samples)))


def loudest(samples, length):
    """Where the window of `length` samples with the most energy starts."""
    if len(samples) <= length:
        return 0
    energy = [(s - 128) ** 2 for s in samples]
    window = sum(energy[:length])
    best, best_at = window, 0
    for start in range(1, len(samples) - length + 1):
        window += energy[start + length - 1] - energy[start - 1]
        if window > best:
            best, best_at = window, start
    return best_at


def encode(lame, kbps, wave):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, 'sound.wav')
        target = os.path.join(folder, 'sound.mp3')
        with open(source, 'wb') as f:
            f.write(wave)
        # No information frame: every decoder then keeps the same delay, and
        # the probe finds it anyway.
        subprocess.run([lame, '--quiet', '-t', '-b', str(kbps), source, target], check=True)
        with open(target, 'rb') as f:
            return f.read()


def pack(raw, lame, kbps):
    out = bytearray(b'TSND')
    waves = split_waves(raw)
    out += struct.pack('<I', len(waves))
    for offset, wave in waves:
        channels, rate, bits, data_at, data_size = wave_format(wave)
        frames = data_size // (channels * bits // 8)
        first = channel0(wave, channels, bits, data_at, data_size)
        probe_at = loudest(first, PROBE_FRAMES)
        probe = first[probe_at:probe_at + PROBE_FRAMES]
        probe += bytes([128]) * (PROBE_FRAMES - len(probe))
        mp3 = encode(lame, kbps, wave)
        out += struct.pack('<7I', offset, len(wave), data_at, data_size, frames, probe_at, len(mp3))
        out += wave[:data_at] + wave[data_at + data_size:]
        out += probe
        out += mp3
    return bytes(out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--lame', default='lame')
    parser.add_argument('--kbps', type=int, default=32)
    parser.add_argument('sounds')
    parser.add_argument('output')
    args = parser.parse_args(argv)
    with open(args.sounds, 'rb') as f:
        raw = f.read()
    try:
        packed = pack(raw, args.lame, args.kbps)
    except (PackError, struct.error) as error:
        print(f'{args.sounds}: {error}', file=sys.stderr)
        return 1
    except (OSError, subprocess.CalledProcessError) as error:
        print(f'cannot encode the sounds with {args.lame}: {error}', file=sys.stderr)
        return 1
    with open(args.output, 'wb') as f:
        f.write(packed)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
