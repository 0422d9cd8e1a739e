#!/usr/bin/env python3
"""Writes the small seed corpus of the fuzz targets into corpus/<target>/.
Every seed is made here from scratch, apart from the built-in definition
texts and one built-in frame, copied from src/assets. Run it again after a
format change; the files it writes are committed. Two more seeds of the frame
target, red.jpg and blue.gif, were made once with ImageMagick
(`convert -size 4x3 xc:red red.jpg`, `convert -size 3x2 xc:blue blue.gif`),
and so were the bytes of the two WebP seeds below
(`convert -size 2x2 xc:... [-define webp:lossless=true] x.webp`)."""

import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "src", "assets", "skins")


def target(name):
    path = os.path.join(HERE, "corpus", name)
    os.makedirs(path, exist_ok=True)
    return path


def put(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, palette=b"", trns=b""):
    raw = b"".join(b"\0" + row for row in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", palette)
    if trns:
        out += chunk(b"tRNS", trns)
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def wav(rate, bits, channels, samples, fmt=1):
    block = channels * bits // 8
    return (b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt "
            + struct.pack("<IHHIIHH", 16, fmt, channels, rate, rate * block, block, bits)
            + b"data" + struct.pack("<I", len(samples)) + samples)


def bmp24(width, height, pixel):
    row = (pixel * width).ljust((width * 3 + 3) // 4 * 4, b"\0")
    data = row * height
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54) + header + data


def definitions():
    out = target("fuzz_skin_definition")
    for skin in sorted(os.listdir(ASSETS)):  # every built-in skin
        shutil.copy(os.path.join(ASSETS, skin, "definition.nvk"), os.path.join(out, skin.lower() + ".nvk"))
    put(out, "folder.nvk",
        "name=stay\nimg_name=a\ncount=2\ninterval=100\nx=0\ny=0\nsound=s.wav\nloop=1\n\n"
        "name=drop\nimg_name=a\ncount=3\ninterval=50\nx=0\ny=10\n\n"
        "name=jump\nimg_name=haukahdus\ncount=4\ninterval=200\nx=1\ny=-7\nsound=roh.wav\nloop=0\n")
    put(out, "crlf.nvk", "name=stay\r\nimg_name=a\r\ncount=1\r\n\r\nname=drop\r\nimg_name=a\r\ncount=1\r\n")
    put(out, "odd.nvk",
        "name=x\nplain line\na=b=count=7\ncount= 12abc\ninterval=-5\nx=2147483648\ny=-99999999999\n"
        "sound=../../x.wav\nloop=0x10\nimg_name=../a\n\n\n\nname=hang\ncount=-3\n")


def settings():
    out = target("fuzz_settings")
    put(out, "first-start", "1\n1\n1\n0\nTavallinen\n")
    put(out, "alppisusi", "1\n0\n1\n1\nAlppisusi\n")
    put(out, "folder-skin", "0\n0\n0\n1\nOma\n")
    put(out, "crlf", "1\r\n1\r\n1\r\n0\r\nChibi\r\n")
    put(out, "one-line", "0")
    put(out, "extra-lines", "1\n1\n0\n0\nChibi\nmore\nlines\n")
    put(out, "not-utf8", b"1\n0\n1\n0\n\xff\xfeSkin\x00\n")


def frames():
    out = target("fuzz_skin_frame")
    pal = bytes([255, 0, 255, 10, 20, 30, 200, 100, 50, 0, 255, 0])
    put(out, "pal8.png", png(4, 2, 8, 3, [b"\0\1\2\1", b"\1\1\0\2"], pal, b"\0"))
    put(out, "pal4.png", png(3, 1, 4, 3, [b"\x01\x20"], pal, b"\0"))
    put(out, "pal2.png", png(5, 2, 2, 3, [b"\x1b\x00", b"\xff\xc0"], pal, b"\0"))
    put(out, "pal1.png", png(9, 1, 1, 3, [b"\xaa\x80"], pal[:6], b"\0"))
    put(out, "gray8.png", png(2, 2, 8, 0, [b"\x00\xff", b"\x80\x40"]))
    put(out, "gray16.png", png(2, 1, 16, 0, [b"\x00\x00\xff\xff"]))
    put(out, "gray-alpha.png", png(2, 1, 8, 4, [b"\x10\x00\xf0\xff"]))
    put(out, "rgb8.png", png(3, 2, 8, 2, [b"\xff" * 3 + b"\xff\0\0" + b"\xff" * 3, b"\xff\0\0" + b"\xff" * 3 + b"\0\xff\0"]))
    put(out, "rgb16.png", png(1, 1, 16, 2, [b"\x12\x34\x56\x78\x9a\xbc"]))
    put(out, "rgba8.png", png(2, 1, 8, 6, [b"\1\2\3\4\5\6\7\xff"]))
    put(out, "rgba16.png", png(1, 1, 16, 6, [b"\x12\x34\x56\x78\x9a\xbc\xff\xff"]))
    put(out, "bmp24.bmp", bmp24(3, 2, b"\xff\xff\xff"))
    shutil.copy(os.path.join(ASSETS, "Tavallinen", "paikka", "1.png"), os.path.join(out, "builtin-paikka-1.png"))
    # Found by the fuzzer: a GIF that crashes SDL_image's GIF reader, and a
    # PNG header claiming 40000 x 40000 pixels. Neither may reach a decoder.
    put(out, "regress-gif-null-deref.png",
        bytes.fromhex("474946383961030002f00000ff0000004749463839f9210000004749463839f9"
                      "210000000000002c610300000000002c610300"))
    # Found by the fuzzer: a JPEG whose decoding fails after the picture is
    # made, which SDL_image's libjpeg reader then lost.
    put(out, "regress-jpeg-leak.jpg", bytes.fromhex(
        "ffd8ffe000104a46494600010100000100010000ffdb0043000302020202020302020203030303040604040404040806"
        "06050609080a0a090809090a0c0f0c0a0b0e0b09090d110d0e0f101011100a0c12131210130f101010ffdb0043010303"
        "0304030408040408300b090b101010101010101010101010101010101010101010101010101010101010101010101010"
        "1010101010101010101010101010ffc00011080003000403011100021101031101ffc400140001000000000000000000"
        "00000000000008ffc40014100100000000000000000000000000000000ffc40015010101000000000000000000000000"
        "0000f9f7ffc40014110100000000000000000000000000000000ffda000c03010002110311003f003a03154dffd9"))
    # Found by the fuzzer: a PNG whose tRNS chunk claims 65537 bytes of a
    # 100-byte file; libpng read on past the end of the file for ever.
    put(out, "regress-png-overlong-chunk.png", bytes.fromhex(
        "89504e470d0a1a0a0000000d4948445200000009000000010103000000360c163e00000006504c5445ff00ff0a141e46907b"
        "120001000174524e530040e6d8660000000b4944415478da6358d5000001d7012bfff067550000000049454e44ae426082"))
    put(out, "lossless.webp", bytes.fromhex(
        "524946461e000000574542505650384c110000002f0140000007508f22d7a3ff8188e87f0000"))
    put(out, "lossy.webp", bytes.fromhex(
        "524946463c0000005745425056503820300000001002009d012a0200020000c01225a00274ba01f801fa0003c8009b"
        "ffe53d8e2be8ffca7efff593f1d7c23ffac1400000"))
    huge = png(1, 1, 8, 6, [b"\1\2\3\xff"])
    ihdr = b"IHDR" + struct.pack(">IIBBBBB", 40000, 40000, 8, 6, 0, 0, 0)
    put(out, "regress-huge-header.png", huge[:12] + ihdr + struct.pack(">I", zlib.crc32(ihdr)) + huge[33:])


def sounds():
    out = target("fuzz_skin_sound")
    put(out, "u8-mono.wav", wav(8000, 8, 1, bytes([128, 160, 200, 160, 128, 96, 56, 96])))
    put(out, "s16-stereo.wav", wav(22050, 16, 2, struct.pack("<8h", 0, 0, 1000, -1000, 3000, -3000, 0, 0)))
    put(out, "f32-mono.wav", wav(44100, 32, 1, struct.pack("<4f", 0.0, 0.5, -0.5, 0.0), fmt=3))
    put(out, "empty-data.wav", wav(8000, 8, 1, b""))


def pets():
    """Pet files that `nalvu-skin import` reads, drawn by the kit's own test
    fixtures: small sheets, so that mutations reach the animations."""
    sys.path.insert(0, os.path.join(ROOT, "tests", "nalvu-skin"))
    import petfixtures

    out = target("fuzz_pet_xml")
    put(out, "pet.xml", petfixtures.pet_xml(tiles=(8, 4), tile=8, sound=False))
    put(out, "pet-sound.xml", petfixtures.pet_xml(tiles=(8, 4), tile=8))
    put(out, "one-animation.xml", petfixtures.pet_xml(tiles=(2, 1), tile=8, sound=False,
                                                      animations=[petfixtures.animation(1, "walk", [0, 1], x=-2)]))


if __name__ == "__main__":
    definitions()
    settings()
    frames()
    sounds()
    pets()
