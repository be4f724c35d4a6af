#!/usr/bin/env python3
"""Writes every-field.in4: a settings file in which every field holds a value of its own.

Written from the file's field table, field by field, without the program's codec, so a test can
read it with the codec and find each value in its named field. The values follow the field's
number n in the table (1 to 70, then the custom colours and the cell table):
  int16 field n      0x0100 + n
  int32 field n      0x00A00000 + n * 0x0101
  text field n       "F<n> " and a Japanese text of its own (CP932)
  custom colour k    0x00C00000 + k            (k = 0..16)
  cell i (1..120)    Shift 1000 + i, ZeroMode 2000 + i, FillZero 3000 + i
Run it from this folder to make the file again: python3 make-every-field.py
"""
import struct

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

with open("every-field.in4", "wb") as f:
    f.write(out)
