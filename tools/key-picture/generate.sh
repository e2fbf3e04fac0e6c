#!/usr/bin/env bash
# Draws assets/keys/key-example.png: a 130 x 85 Touch Memory key with its
# printed 16-digit code and the three digit groups marked (2 CRC digits,
# 12 serial-number digits, 2 family-code digits). The code A1 0000123A4B5C 01
# is a valid one (its 1-Wire CRC checks). Needs: imagemagick fonts-dejavu-core.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$top/assets/keys/key-example.png"
mono=/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
sans=/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf
crc='#b00000' serial='#0030b0' family='#007000'

convert -size 130x85 xc:white \
  -fill '#8d939b' -stroke '#4f555c' -strokewidth 1 -draw 'circle 65,24 65,2' \
  -fill '#c9cdd3' -stroke '#7a8088' -draw 'circle 65,24 65,8' \
  -fill '#e4e7eb' -stroke none -draw 'circle 60,19 60,13' \
  -stroke none -font "$mono" -pointsize 11 \
  -fill "$crc" -draw "text 7,60 'A1'" \
  -fill "$serial" -draw "text 26,60 '0000123A4B5C'" \
  -fill "$family" -draw "text 113,60 '01'" \
  -strokewidth 1 \
  -stroke "$crc" -draw 'line 7,64 20,64' -draw 'line 7,62 7,64' -draw 'line 20,62 20,64' \
  -stroke "$serial" -draw 'line 26,64 106,64' -draw 'line 26,62 26,64' -draw 'line 106,62 106,64' \
  -stroke "$family" -draw 'line 113,64 126,64' -draw 'line 113,62 113,64' -draw 'line 126,62 126,64' \
  -stroke none -font "$sans" -pointsize 8 \
  -fill "$crc" -draw "text 5,76 'CRC'" \
  -fill "$serial" -draw "text 36,75 'серийный номер'" \
  -fill "$family" -draw "text 88,84 'семейство'" \
  -depth 8 -strip -define png:exclude-chunks=date,time "$out"
identify "$out"
