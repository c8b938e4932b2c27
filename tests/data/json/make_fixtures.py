#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Veridane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes document.*.json: one tree in the three styles of the ordered JSON writer.

The writer's output is byte for byte that of Python's json.dumps (ensure_ascii=False; indent=2,
", " or "," separators), which sermon files and config.ini values written by earlier versions
use; these files hold it fixed. Run from this folder: python3 make_fixtures.py
"""
import json

RUNS = ('<!--vd-runs-->[{"t":"耶和华是我的牧者，","c":"#FFD700"},{"t":"我必不致缺乏。\\n","c":"#FFFFFF"},'
        '{"t":"他使我躺卧在青草地上 \\"引\\" \\\\ 𠀀","c":"#87CEEB"}]')


def element(index):
    kinds = ["text", "image", "shape"]
    kind = kinds[index % 3]
    return {
        "id": "e%02d-%s" % (index, "7f3a" * 3),
        "type": kind,
        "x": 100.5 * index,
        "y": 80.25 * index - 40,
        "w": 960,
        "h": 0.30000000000000004 if index == 4 else 540.0,
        "z": index,
        "rotation": -0.0 if index == 2 else 15,
        "content": RUNS if kind == "text" else ("assets/photo_%d.png" % index if kind == "image" else "ellipse"),
        "style": {
            "font_family": "方正粗黑宋简体 95 ExtraBold",
            "font_size": 60,
            "bold": index % 2 == 0,
            "italic": False,
            "color": "#FFFFFF",
            "align": "center",
            "line_spacing": 1.5,
            "opacity": 1e-05 if index == 5 else 1.0,
            "shadow": None,
        },
        "locked": False,
    }


def slide(index):
    elements = [element(index * 6 + e) for e in range(6)]
    return {
        "id": "s%02d" % index,
        "background": {"type": "image" if index % 2 else "color", "value": "assets/bg_%d.jpg" % index if index % 2 else "#000000"},
        "elements": elements,
        "animations": [
            {"element_id": elements[a * 3]["id"], "effect": "fly-up", "order": a,
             "trigger": "with_previous" if a % 2 else "on_click", "duration_ms": 500, "delay_ms": 0}
            for a in range(2)
        ],
        "transition": {"kind": "fade", "duration_ms": 700},
        "notes": "第 %d 页的讲稿\n\t缩进的一行，带“引号”和 \"quotes\"" % (index + 1),
    }


document = {
    "version": 2,
    "title": "大型讲篇 \u0001 控制字符 \u001f 与 \u007f",
    "aspect": "16:9",
    "slides": [slide(s) for s in range(3)],
    "empty_list": [],
    "empty_object": {},
    "nested": [[[], [{}]], [1, -2, 9007199254740993, -9223372036854775808], [1e+16, 1.5e+300, 2.5e-07, 5e-324, 1e15]],
    "escapes": "/ \\/ \b\f\n\r\t 😀 中文",
    "flags": [True, False, None],
}

for name, options in (("indented", {"indent": 2}), ("ini", {}), ("compact", {"separators": (",", ":")})):
    with open("document.%s.json" % name, "w", encoding="utf-8", newline="\n") as out:
        out.write(json.dumps(document, ensure_ascii=False, **options))
