#!/bin/bash
# The software renderer draws the saver's figures exactly as the X server does.
source "$(dirname "$0")/../e2e/lib.sh"
: "${RASTER_MATCHES_X11:?RASTER_MATCHES_X11 must name the comparison program}"

start_display 640x480
"$RASTER_MATCHES_X11"
