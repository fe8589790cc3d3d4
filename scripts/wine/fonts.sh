#!/usr/bin/env bash
# Fonts for the program's Japanese texts in a Wine prefix, in any locale: fonts.sh PREFIX
# - "MS UI Gothic", the dialogs' font, becomes VL PGothic (fonts-vlgothic). Proportional, so "Interval",
#   "Count" and the Y column fit; the fixed-width VL Gothic, which the Japanese locale would pick, cuts them.
#   Message box texts use Tahoma, which Wine already links to "MS UI Gothic" for Japanese glyphs.
# - Bold Tahoma (captions, including the message boxes' "エラー", "警告", "確認") has no such link in Wine:
#   link it to VL PGothic, or captions show boxes.
# Without these, outside the Japanese locale every Japanese text is a row of boxes. Measured with screenshots.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=env.sh
source "$here/env.sh"
export WINEPREFIX=${1:?usage: fonts.sh PREFIX}

wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /t REG_SZ /d 'VL PGothic' /f \
    >/dev/null 2>&1
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v 'Tahoma Bold' \
    /t REG_MULTI_SZ /d 'VL-PGothic-Regular.ttf,VL PGothic' /f >/dev/null 2>&1
