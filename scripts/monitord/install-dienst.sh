#!/bin/sh
# The station runs this before MONITORD-start.sh. On this system the decoder
# service is a child process that MONITORD-start.sh starts, so there is
# nothing to install; this only says what would keep it from running. A
# receiver PC without a screen runs rufana-decoder as a systemd user unit
# instead (see README, "Decoder service").
# No outside decoder is checked here: rufana-decoder demodulates five-tone,
# FMS and POCSAG itself.
here="$(cd "$(dirname "$0")" && pwd)"
decoder="@RUFANA_DECODER@"
{
    [ -x "$decoder" ] || command -v rufana-decoder >/dev/null ||
        echo "rufana-decoder not found: build it with run.sh"
} >>"$here/rufana-decoder.log"
exit 0
