#!/usr/bin/env python3
"""Writes the reference ".spectrum" file for the formatter's golden test.

The values are made the same way as in the C++ test (single-precision
arithmetic, reproduced here by rounding through a 32-bit float after every
step) and written with Python's own fixed-point formatting, so the file does
not depend on the code under test.

usage: spectrum_golden.py OUTPUT_PATH
"""
import struct
import sys


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def from_bits(bits):
    return struct.unpack('<f', struct.pack('<I', bits))[0]


SPECIAL_BITS = [
    0x00000000,  # 0
    0x80000000,  # -0
    0x3f800000,  # 1
    0x41480000,  # 12.5
    0x39000000,  # 2^-13 = 0.0001220703125
    0x00000001,  # smallest subnormal
    0x3089705f,  # about 1e-9
    0x7f7fffff,  # largest float
    0x47f12000,  # 123456
    0x3dcccccd,  # nearest float to 0.1
]


def value(i):
    if i < len(SPECIAL_BITS):
        return from_bits(SPECIAL_BITS[i])
    if i % 2 == 0:
        return f32(f32(float(i)) * f32(0.37))
    return f32(f32(float(i)) / f32(3.0))


def main():
    lines = ['48000'] + ['%.8f' % value(i) for i in range(8192)]
    with open(sys.argv[1], 'wb') as out:
        out.write('\r\n'.join(lines).encode('ascii'))


if __name__ == '__main__':
    main()
