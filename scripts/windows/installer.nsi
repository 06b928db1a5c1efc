; The Veltrona installer for Windows (NSIS, Unicode). Installed for the current user, without
; administrator rights, in %LOCALAPPDATA%\Programs\Veltrona: the program keeps its files in its
; working folder, which the Start-menu shortcut sets to the installation folder, so that folder
; must be the user's own. The uninstaller removes what was installed and leaves the operator's
; memories, settings and backups alone.
; makensis -DVERSION=<x.y.z> -DSTAGE=<installed layout> -DOUTFILE=<setup.exe> installer.nsi
; A 64-bit installer for a 64-bit program (and Wine without its 32-bit half runs it).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

Name "Veltrona ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Veltrona"
InstallDirRegKey HKCU "Software\Veltrona" "InstallFolder"
RequestExecutionLevel user
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrona"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\licences\LICENCES.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\veltrona.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Section "Veltrona"
  SetOutPath "$INSTDIR"
  File "${STAGE}\veltrona.exe"
  SetOutPath "$INSTDIR\fonts"
  File "${STAGE}\fonts\*.ttf"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}\licences\*.txt"
  ; The shortcut starts the program in the installation folder, where its files are kept.
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Veltrona"
  CreateShortcut "$SMPROGRAMS\Veltrona\Veltrona.lnk" "$INSTDIR\veltrona.exe"
  CreateShortcut "$SMPROGRAMS\Veltrona\Désinstaller Veltrona.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "Software\Veltrona" "InstallFolder" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Veltrona"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\veltrona.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Veltrona\Veltrona.lnk"
  Delete "$SMPROGRAMS\Veltrona\Désinstaller Veltrona.lnk"
  RMDir "$SMPROGRAMS\Veltrona"
  Delete "$INSTDIR\veltrona.exe"
  Delete "$INSTDIR\fonts\*.ttf"
  RMDir "$INSTDIR\fonts"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  ; Left when the operator's own files are still in it.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Veltrona"
SectionEnd
