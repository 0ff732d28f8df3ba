#!/usr/bin/env python3
# Builds the edit control's fallback fonts in resources/fonts/ from Liberation 2 (SIL OFL 1.1).
#
# The edit control keeps one byte per character and draws each byte as the code point of the
# same number, so bytes 0x80..0x9F reach the font as U+0080..U+009F (control codes that no
# ordinary font draws) and NUL as U+0000. These fonts map exactly those code points to the
# Windows-1252 glyphs and NUL to a middle dot, and nothing else, so they only ever stand in for
# characters that every other font lacks. One font is cut from the monospaced face (same
# advance as Courier New, so columns stay aligned) and one from the proportional sans face.
#
# Run by hand when the fonts should change; the build only ships the result:
#   apt-get install python3-fonttools fonts-liberation2
#   python3 tools/MakeGlyphFonts.py resources/fonts
#
# The OFL asks for a new name (the sources' reserved names are Liberation, Arimo, Tinos and
# Cousine) and for the licence text beside the fonts: see resources/fonts/OFL.txt.
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE_DIR = "/usr/share/fonts/truetype/liberation2"
FACES = (
    ("LiberationMono-Regular.ttf", "Quillet CP1252 Mono", "QuilletCp1252Mono.ttf"),
    ("LiberationSans-Regular.ttf", "Quillet CP1252 Sans", "QuilletCp1252Sans.ttf"),
)
MIDDLE_DOT = 0x00B7


def cp1252_c1():
    """The bytes 0x80..0x9F that Windows-1252 defines, with the character each stands for."""
    table = {}
    for byte in range(0x80, 0xA0):
        try:
            table[byte] = ord(bytes([byte]).decode("cp1252"))
        except UnicodeDecodeError:
            pass  # 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for nothing
    return table


def build(source, family, target):
    font = TTFont(source, recalcTimestamp=False)
    wanted = cp1252_c1()
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.layout_features = []
    options.drop_tables += ["FFTM", "GSUB", "GPOS", "GDEF", "kern"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=list(wanted.values()) + [MIDDLE_DOT])
    subsetter.subset(font)

    glyph_of = font.getBestCmap()
    mapping = {code: glyph_of[unicode] for code, unicode in wanted.items()}
    mapping[0x0000] = glyph_of[MIDDLE_DOT]
    for table in font["cmap"].tables:
        table.cmap = dict(mapping)

    os2 = font["OS/2"]
    os2.usFirstCharIndex = min(mapping)
    os2.usLastCharIndex = max(mapping)
    os2.recalcUnicodeRanges(font)

    version = font["name"].getDebugName(5) or "Version 1.0"
    names = font["name"]
    keep = {0, 5, 9, 11, 12, 13, 14}  # copyright, version, designer, URLs, licence
    names.names = [record for record in names.names if record.nameID in keep]
    postscript = family.replace(" ", "") + "-Regular"
    description = (
        "Windows-1252 glyphs at U+0080..U+009F and a middle dot at U+0000 for the Quillet 16bit "
        "edit control. Licensed under the SIL Open Font License 1.1, see OFL.txt."
    )
    for name_id, text in (
        (1, family),
        (2, "Regular"),
        (3, family + " Regular; " + version),
        (4, family + " Regular"),
        (6, postscript),
        (10, description),
    ):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    if "CFF " in font:
        raise SystemExit("expected a TrueType source: " + source)
    font["post"].formatType = 2.0
    font.save(target)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/fonts"
    os.makedirs(out, exist_ok=True)
    for source, family, target in FACES:
        build(os.path.join(SOURCE_DIR, source), family, os.path.join(out, target))
        print("wrote", os.path.join(out, target))


if __name__ == "__main__":
    main()
