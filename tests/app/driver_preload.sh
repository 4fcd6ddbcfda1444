# Sourced by the session scripts that start the game binary $BIN: sets
# PRELOAD, what the game is started with as LD_PRELOAD. A sanitizer build
# keeps Mesa's software driver loaded for the whole run; otherwise the driver
# is unloaded when the context goes, and the leak check at exit sees its
# still-referenced blocks as leaks it cannot attribute.
DRIVER=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
PRELOAD="${LD_PRELOAD:-}"
if ldd "$BIN" 2>/dev/null | grep -q libasan && [ -e "$DRIVER" ]; then
  PRELOAD="$DRIVER"
  export ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}"
fi
