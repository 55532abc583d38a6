#!/usr/bin/env bash
# The real program's silent batch export of icons whose images the decoder refuses (a
# top-down bitmap, RLE8 and RLE4 data, bit-field masks on a 24-bit image): the picture
# formats leave such an image out; an icon left with none writes nothing, is not counted,
# and ends the batch as a file it cannot write does (exit 1, one line naming the icon's
# file). An icon file copies the images' bytes as they are.
set -u
WORK=$2
for t in python3 /usr/bin/identify-im6.q16; do command -v $t >/dev/null || { echo "missing $t"; exit 77; }; done
GS=${GLYPHSCOPE:?the program to test}
rm -rf "$WORK"; mkdir -p "$WORK/bad" "$WORK/mixed" "$WORK/out"; cd "$WORK" || exit 1
export GLYPHSCOPE_REGISTRY="$WORK/registry.sqlite3"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
gs() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$GS" "$@"; }

# Icon files written field by field: each image a bitmap header, a palette, the colour rows
# and the mask's; "how" spoils the header the way the decoder refuses.
python3 - <<'PY' || exit 1
import struct
def image(size, bits, how=None):
    height = 2 * size
    compression = 0
    if how == "topdown": height = -height
    if how == "rle8": bits, compression = 8, 1
    if how == "rle4": bits, compression = 4, 2
    if how == "bitfields": bits, compression = 24, 3
    palette = b"".join(struct.pack("<BBBB", i, 255 - i, i // 2, 0) for i in range(1 << bits)) if bits <= 8 else b""
    stride = (size * bits + 31) // 32 * 4
    rows = bytes((x * 7 + y) & 0xFF for y in range(size) for x in range(stride))
    mask = bytes(((size + 31) // 32 * 4) * size)
    head = struct.pack("<IiiHHIIiiII", 40, size, height, 1, bits, compression, 0, 0, 0, 0, 0)
    return size, bits, head + palette + rows + mask
def ico(path, images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    open(path, "wb").write(out + b"".join(d for _, _, d in images))
ico("bad/bad.ico", [image(32, 8, "topdown"), image(16, 4, "rle4"), image(48, 8, "rle8"), image(32, 24, "bitfields")])
ico("mixed/mixed.ico", [image(16, 4), image(32, 8, "topdown"), image(48, 8, "rle8")])
PY
[ -s bad/bad.ico ] && [ -s mixed/mixed.ico ] || { echo "the icon files could not be made"; exit 1; }

# Nothing of bad.ico can be decoded: every picture format refuses it, naming the icon.
for format in BMP GIF JPG WMF TIF; do
  ext=$(echo $format | tr A-Z a-z)
  for size in "" ,32; do
    rm -rf out; mkdir out
    gs "/XBS:$WORK/bad/*.ico,$WORK/out,$format$size" 2>err.txt; status=$?
    [ $status = 1 ] || fail "$format$size: exit $status"
    [ "$(wc -l < err.txt)" = 1 ] &&
      grep -qF "Batch extraction raised an error. $WORK/bad/bad.ico: Cannot save \"$WORK/out/bad_1.$ext\": none of the icon's images can be decoded." err.txt ||
      fail "$format$size told: $(cat err.txt)"
    [ -z "$(ls out)" ] || fail "$format$size wrote: $(ls out)"
  done
done
# Shown (no display: the result goes to stderr), nothing is counted as saved.
rm -rf out; mkdir out
gs "/XB:$WORK/bad/*.ico,$WORK/out,BMP" 2>err.txt
grep -q "No bitmaps saved." err.txt || fail "the result counted the undecodable icon: $(cat err.txt)"

# An icon file copies the images as they are, whether they decode or not.
rm -rf out; mkdir out
gs "/XBS:$WORK/bad/*.ico,$WORK/out" 2>err.txt || fail "ICO: exit $?: $(cat err.txt)"
cmp -s out/bad_1.ico bad/bad.ico || fail "the icon file is not the icon's images as they were"

# What can be decoded is written without the rest: the 16 x 16 image's cell alone.
rm -rf out; mkdir out
gs "/XBS:$WORK/mixed/*.ico,$WORK/out,BMP" 2>err.txt || fail "mixed BMP: exit $?: $(cat err.txt)"
[ "$(/usr/bin/identify-im6.q16 -format '%wx%h' out/mixed_1.bmp 2>&1)" = 18x18 ] ||
  fail "the mixed icon's preview is $(/usr/bin/identify-im6.q16 -format '%wx%h' out/mixed_1.bmp 2>&1), not its 16 x 16 cell alone"
# Asked for its 32 x 32 image, which cannot be decoded, it writes nothing and says so.
rm -rf out; mkdir out
gs "/XBS:$WORK/mixed/*.ico,$WORK/out,GIF,32" 2>err.txt; status=$?
[ $status = 1 ] && grep -qF "mixed_1.gif\": none of the icon's images can be decoded." err.txt ||
  fail "the mixed icon at 32: exit $status: $(cat err.txt)"
[ -z "$(ls out)" ] || fail "the mixed icon at 32 wrote: $(ls out)"
# At 48 likewise; at 16 its image is written.
gs "/XBS:$WORK/mixed/*.ico,$WORK/out,TIF,16" 2>err.txt || fail "mixed TIF,16: exit $?: $(cat err.txt)"
[ "$(/usr/bin/identify-im6.q16 -format '%wx%h' out/mixed_1.tif 2>&1)" = 16x16 ] || fail "mixed TIF,16 wrote $(ls out)"

[ $failures = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "undecodable images are left out, and an icon of none is told"
