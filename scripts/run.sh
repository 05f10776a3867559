#!/usr/bin/env bash
# Builds and runs the program.  When no instrument answers at its address
# (169.254.1.1:2000, or the --host/--port given), the program starts on the
# demo source.  Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh app

# The program keeps its folders (WaveForm, Demo, ...) below its working directory.
mkdir -p run/Demo
[ -f run/Demo/test1.wfd ] || build/demo/make-demo-recording run/Demo/test1.wfd
cd run

host=169.254.1.1
port=2000
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    --host) host=${args[$((i + 1))]:-$host} ;;
    --port) port=${args[$((i + 1))]:-$port} ;;
    --host=*) host=${args[$i]#--host=} ;;
    --port=*) port=${args[$i]#--port=} ;;
  esac
done
extra=()
# An instrument greets a new connection at once; anything else is not one.
greeting=$(timeout 1 bash -c "exec 3<>/dev/tcp/$host/$port && dd bs=256 count=1 status=none <&3" 2>/dev/null | tr -d '\0' || true)
if ! grep -qi "MOTOR_TESTER" <<<"$greeting"; then
  case " $* " in *" --demo "*) ;; *) extra=(--demo) ;; esac
  echo "No instrument at $host:$port: starting on the demo source." >&2
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  # No screen: run in a virtual one.
  exec xvfb-run -a -s "-screen 0 1600x1000x24" ../build/shell/Orvento3 "${extra[@]}" "$@"
fi
exec ../build/shell/Orvento3 "${extra[@]}" "$@"
