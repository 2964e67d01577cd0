#!/usr/bin/env python3
"""Writes the sample guide's small Flash movie: samples/guide/media/leaf.swf.

    python3 scripts/make-sample-movie.py [OUTPUT]

The movie is written tag by tag, uncompressed, so that anyone can read it with a hex viewer:

  header      "FWS", version 8, file length, stage 320 x 200 pixels, 12 frames a second,
              2 frames
  frame 1     FileAttributes (no network, no ActionScript 3), SetBackgroundColor (the stage
              colour), DefineSound (a short tone, uncompressed 8-bit mono at 11025 Hz),
              StartSound (the tone, played three times), ShowFrame
  frame 2     DefineShape (a leaf-green diamond), PlaceObject2 (the diamond at depth 1),
              DoAction (stop, so the diamond stays), ShowFrame
  End

The stage colour shows as soon as the player runs; the diamond only once it has played past
the first frame, so a screenshot that finds the diamond's colour saw the movie play.
"""

import math
import struct
import sys
from pathlib import Path

STAGE_WIDTH, STAGE_HEIGHT = 320, 200  # pixels
STAGE_COLOUR = (0x1E, 0x3A, 0x5F)  # dark blue
SHAPE_COLOUR = (0x7C, 0xC5, 0x3A)  # leaf green
SOUND_RATE = 11025
TONE_HERTZ = 441  # 25 samples a period at 11025 Hz: the tone loops without a click
TONE_SECONDS = 0.6
TONE_LOOPS = 3
TWIPS = 20  # twips per pixel

DEFAULT_OUTPUT = Path(__file__).resolve().parent.parent / "samples/guide/media/leaf.swf"


class Bits:
    """Big-endian bit writer for the packed records (RECT, shape records)."""

    def __init__(self):
        self.bits = []

    def unsigned(self, value, count):
        if value < 0 or value >= 1 << count:
            raise ValueError(f"{value} does not fit in {count} bits")
        self.bits += [(value >> (count - 1 - i)) & 1 for i in range(count)]

    def signed(self, value, count):
        if not -(1 << (count - 1)) <= value < 1 << (count - 1):
            raise ValueError(f"{value} does not fit in {count} signed bits")
        self.unsigned(value & ((1 << count) - 1), count)

    def bytes(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(
            int("".join(map(str, padded[i : i + 8])), 2) for i in range(0, len(padded), 8)
        )


def signed_width(*values):
    """Bits a signed field needs for every value."""
    return max(max(abs(v), 1).bit_length() + 1 for v in values)


def rect(xmin, xmax, ymin, ymax):
    bits = Bits()
    count = signed_width(xmin, xmax, ymin, ymax)
    bits.unsigned(count, 5)
    for value in (xmin, xmax, ymin, ymax):
        bits.signed(value, count)
    return bits.bytes()


def tag(code, body=b""):
    # The short record header holds lengths up to 62; longer bodies use the long form.
    if len(body) < 0x3F:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 0x3F, len(body)) + body


def diamond_shape(shape_id):
    """DefineShape: one solid fill, no lines, a diamond in the middle of the stage."""
    cx, cy = STAGE_WIDTH * TWIPS // 2, STAGE_HEIGHT * TWIPS // 2
    rx, ry = 90 * TWIPS, 70 * TWIPS
    bounds = rect(cx - rx, cx + rx, cy - ry, cy + ry)
    styles = bytes([1, 0x00, *SHAPE_COLOUR]) + bytes([0])  # one solid fill, no line styles
    bits = Bits()
    bits.unsigned(1, 4)  # fill index bits
    bits.unsigned(0, 4)  # line index bits
    # Style change: move to the left corner, fill style 1 on the right-hand side.
    bits.unsigned(0, 1)
    bits.unsigned(0b00101, 5)  # new styles 0, line 0, fill1 1, fill0 0, move to 1
    move = signed_width(cx - rx, cy)
    bits.unsigned(move, 5)
    bits.signed(cx - rx, move)
    bits.signed(cy, move)
    bits.unsigned(1, 1)  # fill style 1
    for dx, dy in ((rx, -ry), (rx, ry), (-rx, ry), (-rx, -ry)):
        width = signed_width(dx, dy)
        bits.unsigned(1, 1)  # edge
        bits.unsigned(1, 1)  # straight
        bits.unsigned(width - 2, 4)
        bits.unsigned(1, 1)  # general line: both deltas
        bits.signed(dx, width)
        bits.signed(dy, width)
    bits.unsigned(0, 6)  # end of shape
    return tag(2, struct.pack("<H", shape_id) + bounds + styles + bits.bytes())


def tone():
    """Unsigned 8-bit samples of a sine tone that fades in and out, so it starts and ends softly."""
    count = int(SOUND_RATE * TONE_SECONDS)
    fade = SOUND_RATE // 50
    samples = bytearray()
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        value = math.sin(2 * math.pi * TONE_HERTZ * i / SOUND_RATE) * 0.6 * envelope
        samples.append(128 + round(127 * value))
    return bytes(samples)


def define_sound(sound_id):
    samples = tone()
    # Format 3 (uncompressed, little-endian), rate 1 (11 kHz), 8-bit, mono.
    flags = 3 << 4 | 1 << 2 | 0 << 1 | 0
    return tag(14, struct.pack("<HBI", sound_id, flags, len(samples)) + samples)


def start_sound(sound_id):
    return tag(15, struct.pack("<HBH", sound_id, 0x04, TONE_LOOPS))  # has loops


def movie():
    shape_id, sound_id = 1, 2
    tags = b"".join(
        [
            tag(69, struct.pack("<I", 0)),  # FileAttributes: no network, ActionScript 1/2
            tag(9, bytes(STAGE_COLOUR)),
            define_sound(sound_id),
            start_sound(sound_id),
            tag(1),  # ShowFrame
            diamond_shape(shape_id),
            tag(26, struct.pack("<BHH", 0x02, 1, shape_id)),  # PlaceObject2: character at depth 1
            tag(12, bytes([0x07, 0x00])),  # DoAction: stop, end of actions
            tag(1),
            tag(0),  # End
        ]
    )
    frame = rect(0, STAGE_WIDTH * TWIPS, 0, STAGE_HEIGHT * TWIPS)
    body = frame + struct.pack("<HH", 12 << 8, 2) + tags
    return b"FWS" + struct.pack("<BI", 8, 8 + len(body)) + body


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_OUTPUT
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_bytes(movie())
    print(f"{output}: {output.stat().st_size} bytes")


if __name__ == "__main__":
    main()
