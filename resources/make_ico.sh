#!/bin/sh
# usage: make_ico.sh OUTPUT.ico PICTURE.png...
# Wraps the pictures, unchanged, as the images of one icon file, in the order
# given. Windows has read PNG images inside icons since Vista, and this keeps each
# 32-bit picture exactly as drawn (alpha included) at its own size, which need
# not be square.
set -eu
ico=$1
shift
[ $# -ge 1 ] || { echo "usage: make_ico.sh OUTPUT.ico PICTURE.png..." >&2; exit 2; }

# Writes $1 as $2 little-endian bytes.
bytes() {
  value=$1
  count=$2
  while [ "$count" -gt 0 ]; do
    printf "\\$(printf %03o $((value & 255)))"
    value=$((value >> 8))
    count=$((count - 1))
  done
}

# One directory entry for PICTURE whose data starts at OFFSET; the PNG header gives
# the size, and only 8-bit RGBA (colour type 6) is 32 bits a pixel.
entry() {
  png=$1
  offset=$2
  set -- $(od -An -tu1 -j16 -N10 "$png")
  [ $# -eq 10 ] || { echo "$png: not a PNG picture" >&2; exit 1; }
  width=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
  height=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
  if [ "$9" != 8 ] || [ "${10}" != 6 ] || [ "$width" -gt 256 ] || [ "$height" -gt 256 ]; then
    echo "$png: an icon needs an 8-bit RGBA picture of at most 256 x 256" >&2
    exit 1
  fi
  bytes $((width % 256)) 1; bytes $((height % 256)) 1  # 256 is written as 0
  bytes 0 1; bytes 0 1                                  # no palette
  bytes 1 2; bytes 32 2                                 # one plane, 32 bits a pixel
  bytes "$(wc -c <"$png")" 4; bytes "$offset" 4         # the image's size and where it starts
}

{
  bytes 0 2; bytes 1 2; bytes $# 2  # icon file, its number of images
  offset=$((6 + 16 * $#))
  for png; do
    entry "$png" "$offset"
    offset=$((offset + $(wc -c <"$png")))
  done
  cat "$@"
} >"$ico.tmp"
mv "$ico.tmp" "$ico"
