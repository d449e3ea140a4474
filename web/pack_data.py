#!/usr/bin/env python3
"""Writes the files the page packages into index.data, made small for the download.

    pack_data.py --source REPO --font FONT.ttf --out DIR

DIR/scenes: every JSON scene and prefab, its comments and the whitespace outside strings removed
(the bytes of every key, string and number stay as written, so the game reads the same values);
the level generator's scripts are left out.
DIR/assets: the textures, recompressed losslessly with optipng (the same pixels: the game loads
every texture as RGBA whatever the PNG's colour type).
DIR/font.ttf: the font cut down to the characters the game bakes (U+0020 to U+00FF), with
fontTools (Debian's python3-fonttools; run this with Debian's python). The desktop build keeps
reading the readable files in the repository.
"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys

# A JSON string literal, or what lies outside strings and goes: a comment (the game's reader
# allows // and /* */ comments) or a run of whitespace.
TOKEN = re.compile(r'"(?:[^"\\]|\\.)*"|//[^\n]*|/\*.*?\*/|\s+', re.DOTALL)


def minify_json(text):
    return TOKEN.sub(lambda m: m.group(0) if m.group(0)[0] == '"' else "", text)


def write_if_changed(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def pack_scenes(source, out):
    kept = set()
    for src in sorted((source / "scenes").rglob("*.json")):
        rel = src.relative_to(source / "scenes")
        if rel.parts[0] == "tools":
            continue
        write_if_changed(out / rel, minify_json(src.read_text(encoding="utf-8")).encode("utf-8"))
        kept.add(out / rel)
    return kept


def pack_assets(source, out):
    kept = set()
    for src in sorted((source / "assets").rglob("*")):
        if not src.is_file():
            continue
        dst = out / src.relative_to(source / "assets")
        dst.parent.mkdir(parents=True, exist_ok=True)
        kept.add(dst)
        if dst.exists() and dst.stat().st_mtime >= src.stat().st_mtime:
            continue
        if src.suffix == ".png":
            subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", "-clobber", "-out",
                            str(dst), str(src)], check=True)
        else:
            shutil.copyfile(src, dst)
    return kept


def pack_font(font, out):
    from fontTools import subset

    options = subset.Options()
    options.drop_tables += ["FFTM"]
    loaded = subset.load_font(str(font), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=range(0x20, 0x100))
    subsetter.subset(loaded)
    tmp = out.with_suffix(".tmp")
    subset.save_font(loaded, str(tmp), options)
    tmp.replace(out)


def drop_stale(folder, kept):
    for path in sorted(folder.rglob("*"), reverse=True):
        if path.is_file() and path not in kept:
            path.unlink()
        elif path.is_dir() and not any(path.iterdir()):
            path.rmdir()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--font", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    args = parser.parse_args()
    out = args.out
    drop_stale(out / "scenes", pack_scenes(args.source, out / "scenes"))
    drop_stale(out / "assets", pack_assets(args.source, out / "assets"))
    pack_font(args.font, out / "font.ttf")
    (out / "stamp").touch()
    return 0


if __name__ == "__main__":
    sys.exit(main())
