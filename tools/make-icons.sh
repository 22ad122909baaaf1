#!/bin/sh
# Remakes the 48, 64 and 128 pixel icons from src/ui/icons/pikarin.svg
# (needs rsvg-convert, Debian librsvg2-bin). The 16 and 32 pixel icons are
# the window's own 16-colour images and are drawn by hand.
set -eu
icons="$(dirname "$0")/../src/ui/icons"
for size in 48 64 128; do
    rsvg-convert -w "$size" -h "$size" "$icons/pikarin.svg" -o "$icons/${size}x${size}.png"
done
