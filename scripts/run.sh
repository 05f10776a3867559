#!/usr/bin/env bash
# Builds and runs the program.  Without an instrument on the network the program
# offers the demo source after its second failed connection attempt
# (pass --demo to go there at once).  Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh app
mkdir -p run
cd run
if [ -x ../build/shell/Orvento3 ]; then
  [ -f Demo/test1.wfd ] || { mkdir -p Demo && ../build/demo/make-demo-recording Demo/test1.wfd; }
  exec ../build/shell/Orvento3 "$@"
fi
# Until the window exists: show the instrument link working against the simulator.
../build/simulator/orvento-sim --listen 127.0.0.1:2000 &
sim=$!
trap 'kill $sim 2>/dev/null' EXIT
sleep 0.3
../build/cli/orvento-cli --host 127.0.0.1 --port 2000 identify
