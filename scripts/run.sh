#!/usr/bin/env bash
# Builds the program and starts it on your X display. Arguments are passed on.
set -euo pipefail
exec bash "$(dirname "$0")/run-windows.sh" "$@"
