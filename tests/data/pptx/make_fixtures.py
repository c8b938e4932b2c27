#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Veridane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Rebuilds the committed .pptx fixture decks of the PowerPoint import tests.

  src/*.fodp   hand-written flat ODF presentations, converted by LibreOffice Impress
               (soffice --headless --convert-to pptx, private profile, time-out) into <name>.pptx
  hand/<name>  hand-written PresentationML parts of what LibreOffice never writes (theme colour
               references, scaled groups, charts and tables, pictures only in the slide XML,
               external links, odd timing trees); zipped with the parts of hand/common into
               <name>.pptx, [Content_Types].xml made from the parts present, pictures copied from
               pictures/ as listed in the deck's media.txt ("part-name picture-file" per line)

Run it by hand after editing a source (python3 make_fixtures.py [name ...]) and commit the
results: the tests read the committed files and never depend on LibreOffice's output changing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT_SECONDS = 120

CONTENT_TYPES = [
    # (part name prefix, suffix, content type); first match wins
    ("ppt/presentation.xml", "", "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"),
    ("ppt/slides/slide", ".xml", "application/vnd.openxmlformats-officedocument.presentationml.slide+xml"),
    ("ppt/slideLayouts/slideLayout", ".xml", "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"),
    ("ppt/slideMasters/slideMaster", ".xml", "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"),
    ("ppt/theme/theme", ".xml", "application/vnd.openxmlformats-officedocument.theme+xml"),
    ("ppt/charts/chart", ".xml", "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"),
    ("docProps/core.xml", "", "application/vnd.openxmlformats-package.core-properties+xml"),
]
DEFAULTS = {
    "rels": "application/vnd.openxmlformats-package.relationships+xml",
    "xml": "application/xml",
    "png": "image/png",
    "jpeg": "image/jpeg",
    "mp4": "video/mp4",
}


def convert_fodp(names):
    soffice = shutil.which("soffice")
    if not soffice:
        sys.exit("soffice not found: install libreoffice-impress-nogui")
    sources = [os.path.join(HERE, "src", n + ".fodp") for n in names]
    with tempfile.TemporaryDirectory(prefix="veridane-fixtures-") as scratch:
        profile = "file://" + os.path.join(scratch, "profile")
        out = os.path.join(scratch, "out")
        subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pptx",
                        "--outdir", out] + sources, check=True, timeout=TIMEOUT_SECONDS)
        for name in names:
            produced = os.path.join(out, name + ".pptx")
            if not os.path.isfile(produced):
                sys.exit("LibreOffice did not convert " + name)
            shutil.copyfile(produced, os.path.join(HERE, name + ".pptx"))
            print("converted", name + ".pptx")


def content_type_xml(parts):
    overrides = []
    for part in sorted(parts):
        for prefix, suffix, kind in CONTENT_TYPES:
            if part.startswith(prefix) and part.endswith(suffix) and "/_rels/" not in part:
                overrides.append('<Override PartName="/%s" ContentType="%s"/>' % (part, kind))
                break
    extensions = sorted({p.rsplit(".", 1)[-1] for p in parts if "." in p.rsplit("/", 1)[-1]} | {"rels", "xml"})
    defaults = ['<Default Extension="%s" ContentType="%s"/>' % (e, DEFAULTS.get(e, "application/octet-stream"))
                for e in extensions]
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            + "".join(defaults) + "".join(overrides) + "</Types>\n")


def collect(folder):
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            if name == "media.txt":
                continue
            path = os.path.join(root, name)
            files[os.path.relpath(path, folder).replace(os.sep, "/")] = path
    return files


def assemble_hand_deck(name):
    deck = os.path.join(HERE, "hand", name)
    files = collect(os.path.join(HERE, "hand", "common"))
    files.update(collect(deck))  # a deck's own part replaces the common one of the same name
    for folder in (os.path.join(HERE, "hand", "common"), deck):
        media_list = os.path.join(folder, "media.txt")
        if not os.path.isfile(media_list):
            continue
        for line in open(media_list, encoding="utf-8"):
            if line.strip() and not line.startswith("#"):
                part, picture = line.split()
                files[part] = os.path.join(HERE, "pictures", picture)
    target = os.path.join(HERE, name + ".pptx")
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", content_type_xml(list(files)))
        for part in sorted(files):
            z.write(files[part], part)
    print("assembled", name + ".pptx")


def main(argv):
    fodp = sorted(f[:-5] for f in os.listdir(os.path.join(HERE, "src")) if f.endswith(".fodp"))
    hand = sorted(d for d in os.listdir(os.path.join(HERE, "hand")) if d != "common")
    wanted = set(argv) or set(fodp) | set(hand)
    todo = [n for n in fodp if n in wanted]
    if todo:
        convert_fodp(todo)
    for name in hand:
        if name in wanted:
            assemble_hand_deck(name)


if __name__ == "__main__":
    main(sys.argv[1:])
