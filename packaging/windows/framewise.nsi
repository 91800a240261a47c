; The Windows installer: one copy for every user of the machine, in Program
; Files. Each user's settings and reports are kept in that user's own folders
; (the marker file "system-wide" beside the program says so), so the
; uninstaller removes exactly what this installer put there and nothing else.
;
; makensis -DVERSION=... -DOUTFILE=... -DFILES=... -DUNFILES=... -DMARKER=...
;          -DLICENSE=... -DSIZE_KB=... framewise.nsi
; FILES and UNFILES are lists written from the staged install (one File or
; Delete line per file), so the installer and the uninstaller cannot disagree.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Framewise"

Name "Framewise ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Framewise"
RequestExecutionLevel admin
BrandingText "Framewise ${VERSION}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext all
  SetRegView 64
  ; An update goes where the copy it replaces is.
  ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Section "Framewise"
  ; The copy being replaced goes first, by its own uninstaller, so that no file
  ; of it that this version no longer has is left behind. _?= keeps it in place
  ; and waits for it.
  ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\Uninstall.exe"
    ExecWait '"$0\Uninstall.exe" /S _?=$0'
    Delete "$0\Uninstall.exe"
    RMDir "$0"
  ${EndIf}

  !include "${FILES}"
  SetOutPath "$INSTDIR"
  File "/oname=system-wide" "${MARKER}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortCut "$SMPROGRAMS\Framewise.lnk" "$INSTDIR\framewise.exe" "" "$INSTDIR\framewise.exe" 0

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "Framewise"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "The Framewise developers"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\framewise.exe"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

; Only the program: every user's settings (in their AppData) and reports (in
; their Documents) stay.
Section "Uninstall"
  !include "${UNFILES}"
  Delete "$INSTDIR\system-wide"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Framewise.lnk"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
