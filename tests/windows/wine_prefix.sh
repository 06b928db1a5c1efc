# Shared by the Wine tests. Sourced, not run. `fresh_wine_prefix <folder> <pseudo-terminal>`
# makes a new 64-bit Wine prefix in <folder> whose COM1 is the given pseudo-terminal: set in
# Wine's port map, from which Wine's device manager makes the dosdevices/com1 link and the
# registry's serial device entry (HARDWARE\DEVICEMAP\SERIALCOMM) a USB driver would write. It
# reads the map when it starts, so the prefix's server is let go once.
fresh_wine_prefix() {
  export WINEPREFIX="$1" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$(readlink -f "$2")" /f \
    >/dev/null 2>&1
  wineserver -w
}
