#!/usr/bin/env bash
# Rebuilds UiFont.otf, the editor's embedded typeface, from Debian's Noto Sans
# Bold (package fonts-noto-core) with pyftsubset (fontTools.subset, package
# python3-fonttools).
#
# The subset keeps what the editor's texts and typed preset names need: Basic
# Latin, Latin-1 (with the multiplication sign of the banner's close button),
# Latin Extended-A, typographic quotes and dashes, the bullet and the ellipsis.
# Hinting is dropped: the editor is drawn scaled, never on a fixed pixel grid.
# The outlines are TrueType; the file is OpenType either way.
# The font's licence is UiFont-LICENSE.txt beside it.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_font="${1:-/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf}"

/usr/bin/python3 -m fontTools.subset "$source_font" \
    --unicodes="U+0020-007E,U+00A0-00FF,U+0100-017F,U+2013-2014,U+2018-201D,U+2022,U+2026" \
    --layout-features='kern,liga' \
    --no-hinting \
    --desubroutinize \
    --name-IDs='*' \
    --name-languages='*' \
    --output-file="$here/UiFont.otf"
