#!/usr/bin/env bash
# Rebuilds the 33 voice files in assets/voice/ from messages.tsv:
# espeak-ng's Russian voice, resampled to 8 kHz mono with sox, fitted to each
# file's exact duration (faster tempo where needed, then silence around the
# speech; speech is never cut), encoded as AMR-NB 12.2 kbit/s with
# libopencore-amrnb. Needs: espeak-ng sox libopencore-amrnb-dev gcc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
out="$top/assets/voice"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gcc -O2 -o "$work/amr-encode" "$here/amr-encode.c" -lopencore-amrnb

samples() { sox --i -s "$1"; }

readme="$out/README.md"
{
  echo "# Voice messages"
  echo
  echo "The 33 recordings the Configurator writes into the panel, file number by file number."
  echo "Each is AMR-NB 12.2 kbit/s in the RFC 4867 storage format, of the exact size the panel expects."
  echo "Rebuild them with \`tools/voice/generate.sh\` (Debian packages espeak-ng, sox,"
  echo "libopencore-amrnb-dev, gcc); the table lives in \`tools/voice/messages.tsv\`."
  echo
  echo "| No. | Frames | Duration, s | Phrase |"
  echo "|---|---|---|---|"
} > "$readme"

grep -v '^#' "$here/messages.tsv" | while IFS=$'\t' read -r number frames phrase; do
  target=$((frames * 160))          # samples at 8 kHz
  room=$((target - 320))            # at least 20 ms of silence on each side
  espeak-ng -v ru -s 150 -w "$work/speech.wav" "$phrase"
  sox -D "$work/speech.wav" -r 8000 -c 1 -b 16 "$work/8k.wav" \
    silence 1 0.01 1% reverse silence 1 0.01 1% reverse gain -n -3
  cp "$work/8k.wav" "$work/fit.wav"
  tempo=1.0
  while [ "$(samples "$work/fit.wav")" -gt "$room" ]; do
    tempo=$(awk -v n="$(samples "$work/8k.wav")" -v r="$room" -v t="$tempo" \
      'BEGIN { t += 0; f = (t == 1) ? n / r * 1.002 : t * 1.01; printf "%.4f", f }')
    sox -D "$work/8k.wav" "$work/fit.wav" tempo -s "$tempo"
  done
  have=$(samples "$work/fit.wav")
  front=$(((target - have) / 2))
  back=$((target - have - front))
  sox -D "$work/fit.wav" -t raw -e signed -b 16 -c 1 -r 8000 "$work/pcm.raw" pad "${front}s" "${back}s"
  name=$(printf '%02d.amr' "$number")
  "$work/amr-encode" < "$work/pcm.raw" > "$out/$name"
  size=$(stat -c %s "$out/$name")
  [ "$size" -eq $((6 + 32 * frames)) ] || { echo "$name: $size bytes" >&2; exit 1; }
  printf '%s: %s frames, tempo %s\n' "$name" "$frames" "$tempo"
  printf '| %s | %s | %s | %s |\n' "$number" "$frames" "$(awk -v f="$frames" 'BEGIN { printf "%.2f", f * 0.02 }')" "$phrase" >> "$readme"
done
