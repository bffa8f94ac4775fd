# Sourced by the Windows check: Wine's environment, and a prefix of the check's own with the sprite face mapped.
# Usage: wine_env PREFIX; wine_prefix_ready || wine_prefix_create; "${jwine[@]}" PROGRAM.exe ARGS...

# wine_env PREFIX: a 32-bit prefix, no Mono or Gecko prompts, no debug chatter.
wine_env() {
  export WINEPREFIX=$1
  export WINEARCH=win32
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEDEBUG=-all
}

# Wine in a Japanese locale: its ANSI code page is then 932, so the face name's bytes read as the sprites mean.
# The rest of the check keeps the caller's locale, so that tools print what it parses.
# A command, not a function, so that timeout can run it.
jwine=(env LC_ALL=ja_JP.UTF-8 wine)
# Wine as on a Windows that is not Japanese: in the C locale its ANSI code page is 1252.
ewine=(env LC_ALL=C wine)

# The face the sprites ask for, by its Japanese name and by its English one, read by Wine as IPAGothic
# (the README's commands); crashes print a backtrace instead of a dialog.
wine_prefix_registry() {
  "${jwine[@]}" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ ゴシック' /d IPAGothic /f &&
    "${jwine[@]}" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Gothic' /d IPAGothic /f &&
    "${jwine[@]}" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
}

# Names what wine_prefix_registry sets: a prefix made before it changed is made again.
WINE_PREFIX_STAMP="replacements: MS Gothic in Japanese and English"

wine_prefix_ready() {
  [ "$(cat "$WINEPREFIX/.vekmora-ready" 2>/dev/null)" = "$WINE_PREFIX_STAMP" ]
}

# Builds the prefix from nothing; the marker is written last, so a prefix cut off half-way is rebuilt.
wine_prefix_create() {
  local log=$WINEPREFIX.log
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  LC_ALL=ja_JP.UTF-8 wineboot -i >"$log" 2>&1 || { cat "$log"; return 1; }
  wine_prefix_registry >>"$log" 2>&1 || { cat "$log"; return 1; }
  wineserver -w
  echo "$WINE_PREFIX_STAMP" >"$WINEPREFIX/.vekmora-ready"
}
