#!/usr/bin/env python3
"""Writes the game's sounds as 16-bit PCM WAV files into assets/Resources/Audio/ (the build runs
it; the files are not committed). Standard library only, and deterministic: the same script
gives the same bytes.

    python3 tools/gen_sounds.py              # writes every clip
    python3 tools/gen_sounds.py --out DIR    # writes them into DIR instead
    python3 tools/gen_sounds.py --list       # prints the files it writes, one a line

Everything is synthesised from notes: additive tones with envelopes, a few noise drums. The music
loops and the engine hum are periodic: every note's tail that runs past the loop's end is added
at its start, and the hum holds a whole number of cycles of every partial, so they loop without
a seam. Clip names are the resource paths the scenes use ("Audio/<name>"); tools/README.md lists
them.
"""

import argparse
import math
import os
import random
import struct
import sys
import tempfile
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "Resources" / "Audio"
RATE = 44100
TAU = 2 * math.pi

# ---------------------------------------------------------------------------------------------
# Sound making
# ---------------------------------------------------------------------------------------------


def midi(note):
    """Frequency of a note name such as "C4", "F#5" or "Bb3"."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semitone = names[note[0]]
    rest = note[1:]
    if rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    number = 12 * (int(rest) + 1) + semitone
    return 440.0 * 2 ** ((number - 69) / 12)


# Timbres: (frequency ratio, amplitude) partials.
SOFT = ((1, 1.0), (2, 0.25), (3, 0.08))
FLUTE = ((1, 1.0), (2, 0.18), (3, 0.1), (4, 0.03))
BELL = ((1, 1.0), (2.0, 0.35), (3.01, 0.18), (4.2, 0.08))
BRASS = ((1, 1.0), (2, 0.7), (3, 0.5), (4, 0.32), (5, 0.2), (6, 0.12), (7, 0.06))
SQUAREISH = ((1, 1.0), (3, 0.3), (5, 0.15), (7, 0.07))
BASS = ((1, 1.0), (2, 0.45), (3, 0.18), (4, 0.08))
SAWISH = ((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.22), (5, 0.15), (6, 0.1))

_cache = {}


def tone(freq, dur, partials=SOFT, attack=0.01, decay=0.3, sustain=0.0, release=0.1,
         vibrato=0.0, sweep_to=None, sweep_time=0.05):
    """One note as a list of samples: partials of `freq` under an envelope that rises over
    `attack`, falls from 1 towards `sustain` with time constant `decay`, and after `dur` dies away
    with time constant `release`. `vibrato` is a depth (fraction of the frequency) that sets in
    gently; `sweep_to` glides the pitch there with time constant `sweep_time`."""
    key = (freq, dur, partials, attack, decay, sustain, release, vibrato, sweep_to, sweep_time)
    if key in _cache:
        return _cache[key]
    n = int((dur + 5 * release) * RATE)
    fade = int(0.005 * RATE)  # the last 5 ms go to zero, so the note ends on silence
    partials = [(r, a) for r, a in partials if r * freq < RATE / 2.2]
    if sweep_to is None and not vibrato:
        step = TAU * freq / RATE
        phases = [i * step for i in range(n)]
    else:
        phases = [0.0] * n
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = freq
            if sweep_to is not None:
                f = sweep_to + (freq - sweep_to) * math.exp(-t / sweep_time)
            if vibrato:
                f *= 1 + vibrato * min(1.0, t / 0.4) * math.sin(TAU * 5.5 * t)
            phase += TAU * f / RATE
            phases[i] = phase
    held = min(n, int(dur * RATE))
    exp = math.exp
    envelope = [min(1.0, i / RATE / attack) * (sustain + (1 - sustain) * exp(-i / RATE / decay))
                for i in range(held)]
    end_level = envelope[-1] if envelope else 0.0
    envelope += [end_level * exp(-i / RATE / release) for i in range(n - held)]
    for i in range(max(0, n - fade), n):
        envelope[i] *= (n - i) / fade
    sin = math.sin
    out = [0.0] * n
    for r, a in partials:
        out = [o + a * sin(r * p) for o, p in zip(out, phases)]
    out = [o * e for o, e in zip(out, envelope)]
    _cache[key] = out
    return out


def noise_hit(seed, dur, decay, bright=True):
    """A burst of noise dying away with time constant `decay`; bright ones are high-passed."""
    rng = random.Random(seed)
    n = int(dur * RATE)
    out = [0.0] * n
    previous = 0.0
    smooth = 0.0
    for i in range(n):
        x = rng.uniform(-1, 1)
        if bright:
            y = x - previous
            previous = x
        else:
            smooth += 0.35 * (x - smooth)
            y = smooth * 2
        level = math.exp(-i / RATE / decay) * min(1.0, i / (0.001 * RATE))
        out[i] = y * level * (1 - i / n)
    return out


def kick():
    return tone(110, 0.05, ((1, 1.0),), attack=0.002, decay=0.12, release=0.06, sweep_to=45,
                sweep_time=0.04)


def snare():
    body = tone(185, 0.03, ((1, 1.0), (1.5, 0.4)), attack=0.001, decay=0.05, release=0.03)
    rattle = noise_hit(7, 0.2, 0.06, bright=False)
    return [b * 0.5 + r * 0.6 for b, r in zip(body + [0.0] * len(rattle), rattle)]


def hat(seed=3):
    return noise_hit(seed, 0.06, 0.018)


class Track:
    """A stereo buffer. A loop track wraps what runs past its end back to its start."""

    def __init__(self, seconds, loop):
        self.n = int(round(seconds * RATE))
        self.loop = loop
        self.left = [0.0] * self.n
        self.right = [0.0] * self.n

    def add(self, samples, at, gain=1.0, pan=0.0):
        angle = (pan + 1) * math.pi / 4  # equal-power panning, -1 left .. 1 right
        gl, gr = gain * math.cos(angle), gain * math.sin(angle)
        start = int(round(at * RATE))
        while samples and start < self.n:
            part = samples[:self.n - start]
            end = start + len(part)
            self.left[start:end] = [a + b * gl for a, b in zip(self.left[start:end], part)]
            self.right[start:end] = [a + b * gr for a, b in zip(self.right[start:end], part)]
            if not self.loop:
                break
            samples, start = samples[len(part):], 0

    def stereo(self):
        """Both channels; a clip that does not loop fades out over its last 20 ms, so whatever
        still rings at its end stops without a click."""
        if not self.loop:
            fade = int(0.02 * RATE)
            for i in range(self.n - fade, self.n):
                self.left[i] *= (self.n - 1 - i) / fade
                self.right[i] *= (self.n - 1 - i) / fade
        return [self.left, self.right]

    def mono(self):
        left, right = self.stereo()
        return [(a + b) * 0.5 for a, b in zip(left, right)]


def normalised(channels, peak):
    top = max(max(abs(s) for s in c) for c in channels) or 1.0
    return [[s * peak / top for s in c] for c in channels]


# ---------------------------------------------------------------------------------------------
# The clips
# ---------------------------------------------------------------------------------------------


def play_line(track, notes, start, beat, partials, gain, pan=0.0, octave_echo=False, **shape):
    """Notes as (name or None for a rest, beats) one after another from `start` seconds."""
    t = start
    for name, beats in notes:
        if name:
            samples = tone(midi(name), beats * beat * 0.9, partials, **shape)
            track.add(samples, t, gain, pan)
            if octave_echo:  # a quiet echo three eighths later, on the other side
                track.add(samples, t + 0.75 * beat, gain * 0.3, -pan * 0.8 - 0.3)
        t += beats * beat
    return t


def chord_pad(track, chords, beat, bar_beats, gain, octave=4):
    for i, chord in enumerate(chords):
        for k, name in enumerate(chord):
            samples = tone(midi(name + str(octave)) * (1 + 0.0015 * (k - 1)), bar_beats * beat,
                           SOFT, attack=0.35, decay=1.2, sustain=0.6, release=0.4)
            track.add(samples, i * bar_beats * beat, gain, (k - 1) * 0.5)


def music_loop(bpm, chords, pad_gain):
    """A loop of one bar of four beats per chord, with the chords held softly; also gives the
    beat's length and the bar's beats."""
    beat, bar = 60 / bpm, 4
    track = Track(len(chords) * bar * beat, loop=True)
    chord_pad(track, chords, beat, bar, pad_gain)
    return track, beat, bar


def arpeggio(track, chords, beat, bar_beats, order, octave, partials, gain, spread, **shape):
    """Eighth notes through each chord's tones in `order`, alternating sides by `spread`; an index
    of 3 or more plays the tone an octave up."""
    for i, chord in enumerate(chords):
        for step, k in enumerate(order):
            f = midi(chord[k % 3] + str(octave)) * (2 if k >= 3 else 1)
            track.add(tone(f, beat * 0.4, partials, **shape), (i * bar_beats + step * 0.5) * beat,
                      gain, spread if step % 2 else -spread)


def menu_music():
    """Calm loop in C major, 96 beats a minute: C Am F G twice, a flute tune over soft chords,
    a plucked bass and a quiet bell arpeggio."""
    chords = [("C", "E", "G"), ("A", "C", "E"), ("F", "A", "C"), ("G", "B", "D")] * 2
    roots = ["C2", "A1", "F1", "G1"] * 2
    track, beat, bar = music_loop(96, chords, 0.16)
    for i, root in enumerate(roots):
        fifth = midi(root) * 1.5
        for b, f in ((0, midi(root)), (2, fifth), (3, midi(root) * 2)):
            track.add(tone(f, beat * 0.8, BASS, attack=0.005, decay=0.35, release=0.08),
                      (i * bar + b) * beat, 0.45)
    arpeggio(track, chords, beat, bar, (0, 1, 2, 1, 0, 1, 2, 1), 5, BELL, 0.07, -0.6,
             attack=0.003, decay=0.18, release=0.15)
    tune = [("E5", 1), ("G5", 1), ("C6", 1.5), ("B5", 0.5),
            ("A5", 2), ("E5", 1), ("C5", 1),
            ("F5", 1), ("A5", 1), ("C6", 1), ("A5", 1),
            ("G5", 3), (None, 1),
            ("E5", 1), ("G5", 1), ("C6", 1), ("D6", 1),
            ("E6", 1.5), ("D6", 0.5), ("C6", 2),
            ("A5", 1), ("C6", 1), ("A5", 1), ("F5", 1),
            ("D5", 1), ("G5", 1), ("B5", 1.5), (None, 0.5)]
    play_line(track, tune, 0, beat, FLUTE, 0.3, 0.1, octave_echo=True, attack=0.04, decay=0.6,
              sustain=0.55, release=0.18, vibrato=0.004)
    for i in range(len(chords)):
        for b in range(bar):
            track.add(hat(11 + b), (i * bar + b + 0.5) * beat, 0.05, 0.3)
        track.add(kick(), i * bar * beat, 0.25)
    return normalised(track.stereo(), 0.5)


def race_music():
    """Driving loop in A minor, 140 beats a minute: Am F C G twice over four-on-the-floor drums,
    an eighth-note bass, a bright arpeggio, and a lead riff in the second half."""
    chords = [("A", "C", "E"), ("F", "A", "C"), ("C", "E", "G"), ("G", "B", "D")] * 2
    roots = ["A1", "F1", "C2", "G1"] * 2
    track, beat, bar = music_loop(140, chords, 0.09)
    for i, root in enumerate(roots):
        for step in range(8):
            f = midi(root) * (2 if step in (2, 6) else 1)
            track.add(tone(f, beat * 0.4, SAWISH, attack=0.004, decay=0.12, release=0.04),
                      (i * bar + step * 0.5) * beat, 0.32)
        for b in range(bar):
            at = (i * bar + b) * beat
            track.add(kick(), at, 0.55)
            track.add(hat(5 + b), at + beat / 2, 0.12, 0.35)
            if b % 2:
                track.add(snare(), at, 0.3, -0.1)
    arpeggio(track, chords, beat, bar, (0, 1, 2, 1, 3, 1, 0, 2), 4, SQUAREISH, 0.1, 0.5,
             attack=0.003, decay=0.1, release=0.05)
    riff = [("A5", 1), ("C6", 1), ("E6", 0.5), ("D6", 0.5), ("C6", 1),
            ("A5", 1), ("C6", 0.5), ("A5", 0.5), ("F5", 2),
            ("G5", 1), ("C6", 1), ("E6", 0.5), ("D6", 0.5), ("C6", 0.5), ("D6", 0.5),
            ("B5", 1.5), ("G5", 0.5), ("D6", 2)]
    play_line(track, riff, 4 * bar * beat, beat, BRASS, 0.16, 0.0, octave_echo=True, attack=0.02,
              decay=0.25, sustain=0.5, release=0.08, vibrato=0.003)
    return normalised(track.stereo(), 0.5)


def splash_jingle():
    """A bright rising arpeggio that settles on a C major chord; about 2.6 s."""
    track = Track(2.6, loop=False)
    for k, name in enumerate(("C5", "E5", "G5", "C6", "E6")):
        track.add(tone(midi(name), 0.1, BELL, attack=0.002, decay=0.5, release=0.4), k * 0.09,
                  0.35, -0.6 + 0.3 * k)
    for k, name in enumerate(("C4", "G4", "C5", "E5", "G5")):
        track.add(tone(midi(name), 1.4, SOFT, attack=0.03, decay=0.9, sustain=0.3, release=0.35),
                  0.45, 0.22, (k - 2) * 0.3)
    track.add(tone(midi("C2"), 0.6, BASS, attack=0.005, decay=0.5, release=0.3), 0.45, 0.5)
    for k, name in enumerate(("G6", "C7", "E7")):
        track.add(tone(midi(name), 0.05, BELL, attack=0.002, decay=0.25, release=0.2),
                  0.6 + k * 0.12, 0.1, 0.7 - 0.7 * k)
    return normalised(track.stereo(), 0.6)


def button_press():
    """A soft, short pop."""
    pop = tone(880, 0.02, ((1, 1.0), (2, 0.2)), attack=0.002, decay=0.03, release=0.02,
               sweep_to=520, sweep_time=0.02)
    return normalised([pop], 0.5)


def count_down():
    """The race countdown as one clip: ticks at 0, 1 and 2 s for "3", "2", "1", and a brighter
    chord at 3 s for "GO"."""
    track = Track(3.9, loop=False)
    tick = tone(midi("A5"), 0.06, BELL, attack=0.002, decay=0.12, release=0.1)
    for second in range(3):
        track.add(tick, second, 0.5)
    for name in ("A5", "C#6", "E6", "A6"):
        track.add(tone(midi(name), 0.45, BRASS, attack=0.005, decay=0.3, sustain=0.3,
                       release=0.15), 3.0, 0.22)
    return normalised([track.mono()], 0.6)


def level_complete():
    """A short brass fanfare ending on a held C with bells above; about 2.4 s."""
    track = Track(2.4, loop=False)
    end = play_line(track, [("G4", 0.5), ("C5", 0.5), ("E5", 0.5), ("G5", 1)], 0, 0.16, BRASS,
                    0.3, attack=0.01, decay=0.3, sustain=0.6, release=0.06)
    for name in ("C5", "E5", "G5", "C6"):
        track.add(tone(midi(name), 1.1, BRASS, attack=0.02, decay=0.8, sustain=0.35,
                       release=0.3), end, 0.2)
    for k, name in enumerate(("E6", "G6", "C7")):
        track.add(tone(midi(name), 0.05, BELL, attack=0.002, decay=0.3, release=0.2),
                  end + 0.1 + 0.1 * k, 0.12)
    return normalised([track.mono()], 0.6)


def level_failed():
    """A slow chromatic fall, G F# F and a long wavering E; about 2.2 s."""
    track = Track(2.2, loop=False)
    shape = dict(attack=0.03, decay=0.5, sustain=0.6, release=0.12)
    end = play_line(track, [("G4", 1), ("F#4", 1), ("F4", 1)], 0, 0.32,
                    ((1, 1.0), (2, 0.4), (3, 0.2), (4, 0.08)), 0.4, **shape)
    track.add(tone(midi("E4"), 0.8, ((1, 1.0), (2, 0.4), (3, 0.2), (4, 0.08)), attack=0.03,
                   decay=0.8, sustain=0.4, release=0.25, vibrato=0.012), end, 0.4)
    track.add(tone(midi("E2"), 0.3, BASS, attack=0.005, decay=0.4, release=0.2), end, 0.35)
    return normalised([track.mono()], 0.6)


def purchase():
    """The coin: a quick B then a ringing E, with a faint shimmer."""
    track = Track(0.8, loop=False)
    track.add(tone(midi("B5"), 0.07, SQUAREISH, attack=0.002, decay=0.2, release=0.02), 0, 0.4)
    track.add(tone(midi("E6"), 0.35, SQUAREISH, attack=0.002, decay=0.25, release=0.08), 0.08,
              0.4)
    track.add(tone(midi("B6"), 0.2, BELL, attack=0.002, decay=0.15, release=0.08), 0.1, 0.1)
    return normalised([track.mono()], 0.6)


def bike_engine():
    """A loopable engine hum for the game to pitch up with speed: 0.5 s holding 28 cycles of a
    56 Hz firing tone and its harmonics, a slight uneven beat, and low rumbling noise."""
    n = RATE // 2
    base_cycles = 28  # 56 Hz; every harmonic and modulation repeats exactly within the loop
    rng = random.Random(21)
    harmonics = []
    for h in range(1, 25):
        amp = 1.0 / h ** 1.1
        if h % 2 == 0:
            amp *= 1.6  # two firings a turn
        harmonics.append((h, amp, rng.uniform(0, TAU)))
    hum = [0.0] * n
    for i in range(n):
        x = i / n  # position in the loop, 0..1
        beat = 1 + 0.18 * math.sin(TAU * 4 * x) + 0.08 * math.sin(TAU * 7 * x + 1.3)
        hum[i] = beat * sum(a * math.sin(TAU * base_cycles * h * x + p) for h, a, p in harmonics)
    # Rumble: noise low-passed around the loop twice, so the filter's state joins up.
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    rumble = [0.0] * n
    state = 0.0
    for _ in range(2):
        for i in range(n):
            state += 0.04 * (noise[i] - state)
            rumble[i] = state
    top = max(abs(s) for s in hum)
    rtop = max(abs(s) for s in rumble)
    mixed = [h / top + 0.35 * r / rtop for h, r in zip(hum, rumble)]
    return normalised([mixed], 0.45)


# Resource name (under Audio/) -> the function making its channels, and whether it loops.
CLIPS = {
    "GameSplash": (splash_jingle, False),
    "MenusMusic": (menu_music, True),
    "GamePlayMusic": (race_music, True),
    "ButtonPress": (button_press, False),
    "CountDown": (count_down, False),
    "LevelComplete": (level_complete, False),
    "LevelFailed": (level_failed, False),
    "VirtualItemPurchase": (purchase, False),
    "BikeEngine": (bike_engine, True),
}


def wav_bytes(channels):
    interleaved = [max(-32767, min(32767, round(s * 32767))) for frame in zip(*channels)
                   for s in frame]
    return struct.pack(f"<{len(interleaved)}h", *interleaved)


def write_wav(path, channels):
    """Written to a temporary file beside `path` and renamed over it, so a reader never sees
    half a file (two builds may write the same clips)."""
    path.parent.mkdir(parents=True, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=path.parent, prefix=path.stem, suffix=".tmp")
    try:
        with os.fdopen(fd, "wb") as raw, wave.open(raw, "wb") as out:
            out.setnchannels(len(channels))
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(wav_bytes(channels))
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", type=Path, default=OUT, help="folder for the WAV files")
    parser.add_argument("--list", action="store_true", help="print the files and write nothing")
    args = parser.parse_args()
    out = args.out.resolve()
    if args.list:
        print("\n".join(str(out / f"{name}.wav") for name in CLIPS))
        return 0
    for name, (make, _) in CLIPS.items():
        write_wav(out / f"{name}.wav", make())
    return 0


if __name__ == "__main__":
    sys.exit(main())
