#!/usr/bin/env python3
"""Writes the two fixture files in which every field holds a value of its own.

They are written from the files' layouts, field by field, without the program's codecs, so a
test can read each with the program and find every value in its named field.

ini/every-field.in4, a settings file. The values follow the field's number n in the file's
table (1 to 70, then the custom colours and the cell table):
  int16 field n      0x0100 + n
  int32 field n      0x00A00000 + n * 0x0101
  text field n       "F<n> " and a Japanese text of its own (CP932)
  custom colour k    0x00C00000 + k            (k = 0..16)
  cell i (1..120)    Shift 1000 + i, ZeroMode 2000 + i, FillZero 3000 + i

files/hy3/every-field.hy3, a fare file: three stops, stop r (1 to 3) with the name NAMES[r - 1],
ticket number 100 + r and Fare(i) = 1000 * r + i.

Run it to make both again: python3 tests/data/make-every-field.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


TEXTS = {
    1: "運賃データ/東京",
    2: "放送用～データ",
    17: "パネルOFF.bmp",
    18: "パネル①.gif",
    19: "ｶﾅ.jpg",
    37: "系統設定.wav",
    38: "キー.wav",
    43: "送り.wav",
    45: "値１.wav",
    46: "値２.wav",
    47: "値３.wav",
    52: "放送前.wav",
    53: "旗１.wav",
    54: "旗２.wav",
    55: "旗３.wav",
    57: "髙速券.4SP",  # 髙: CP932 FB FC, a trail byte of 0xFC
    61: "2026/12/31",
}

# The file's table: the form of each field, in file order (fields 1 to 70).
FORMS = (
    ["text"] * 2                               # 1-2 DirInfo
    + ["i16"] + ["i32"] * 3 + ["i16"] * 10     # 3-16 PanelInfo
    + ["text"] * 3                             # 17-19
    + ["i32"] * 3 + ["i16"] * 10               # 20-32 DegitInfo
    + ["i32"] * 2 + ["i16"] * 2                # 33-36 ChimeiInfo
    + ["text"] * 2 + ["i16"] * 4 + ["text"] + ["i16"] + ["text"] * 3   # 37-47 SoundInfo
    + ["i16"] * 4 + ["text"] * 4               # 48-55
    + ["i16", "text", "i16", "i16", "i16", "text"]   # 56-61 SeirikenInfo
    + ["i16", "i32", "i32", "i16", "i16", "i32", "i32"]   # 62-68 CtrlDataInfo
    + ["i32", "i32"]                           # 69-70 FormInfo
)
assert len(FORMS) == 70

out = bytearray()
for n, form in enumerate(FORMS, start=1):
    if form == "i16":
        out += struct.pack("<h", 0x0100 + n)
    elif form == "i32":
        out += struct.pack("<i", 0x00A00000 + n * 0x0101)
    else:
        # 髙 in the IBM row (FB FC), as the program writes it; Python's cp932 would choose the
        # NEC-selected row (EE E0), which reads the same.
        raw = ("F%d " % n + TEXTS[n]).encode("cp932").replace(b"\xee\xe0", b"\xfb\xfc")
        out += struct.pack("<H", len(raw)) + raw
for k in range(17):
    out += struct.pack("<i", 0x00C00000 + k)
out += struct.pack("<h", 120)
for i in range(1, 121):
    out += struct.pack("<hhh", 1000 + i, 2000 + i, 3000 + i)

with open(os.path.join(HERE, "ini", "every-field.in4"), "wb") as f:
    f.write(out)

# 髙 in the IBM row (FB FC), as the program writes it; Python's cp932 chooses EE E0.
NAMES = ["東京駅", "髙島屋前", "ｶﾅ停留所①"]

fare = bytearray(struct.pack("<h", len(NAMES)))
for r, name in enumerate(NAMES, start=1):
    raw = name.encode("cp932").replace(b"\xee\xe0", b"\xfb\xfc")
    fare += struct.pack("<H", len(raw)) + raw + struct.pack("<h", 100 + r)
    fare += struct.pack("<150h", *[1000 * r + i for i in range(1, 151)])

with open(os.path.join(HERE, "files", "hy3", "every-field.hy3"), "wb") as f:
    f.write(fare)
