#!/usr/bin/env python3
"""Reads a WAV file with Python's wave module and prints, on one line:
channels, sample width in bytes, frame rate, frame count, then the first
frames (at most 16) as signed integers.

usage: wav_info.py WAV_PATH
"""
import sys
import wave


def main():
    with wave.open(sys.argv[1], 'rb') as wav:
        channels = wav.getnchannels()
        width = wav.getsampwidth()
        rate = wav.getframerate()
        frames = wav.getnframes()
        data = wav.readframes(min(frames, 16))

    step = width * channels
    firsts = [int.from_bytes(data[i:i + width], 'little', signed=True)
              for i in range(0, len(data) - step + 1, step)]
    print(' '.join(str(v) for v in [channels, width, rate, frames] + firsts))


if __name__ == '__main__':
    main()
