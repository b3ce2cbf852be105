; The Talvora installer: Program Files, Start-menu entries for Talvora and Talvora_SetO, the
; ".dat" file type opening in Talvora, and an uninstaller that removes what was installed
; and nothing else. /S installs silently (dealers' PCs); /D=FOLDER (last) sets the folder.
; Defines given by scripts/windows.sh: VERSION, SOURCE (the release folder), OUTFILE,
; FILES and UNFILES (the install and uninstall lists of the release folder's files), ICON.
Unicode true
; A 64-bit installer: the programs are 64-bit, and the 32-bit stub would need 32-bit wine.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define PRODUCT "Talvora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Talvora"
!define PROGID "Talvora.DataFile"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PRODUCT}"
VIAddVersionKey "LegalCopyright" "${PRODUCT} developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}\Talvora.lnk" "$INSTDIR\Talvora.exe"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}\Talvora_SetO.lnk" "$INSTDIR\Talvora_SetO.exe"

    ; ".dat" opens in Talvora; other programs' claims stay listed under "Open with".
    WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Talvora data file"
    WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\Talvora.exe,0"
    WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\Talvora.exe" "%1"'
    WriteRegStr HKLM "Software\Classes\.dat" "" "${PROGID}"
    WriteRegStr HKLM "Software\Classes\.dat\OpenWithProgids" "${PROGID}" ""

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Talvora.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    ; Only the files the installer put there: a user's data files and setup file stay, and
    ; so does every folder that still holds one.
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\${PRODUCT}\Talvora.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Talvora_SetO.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"

    ReadRegStr $0 HKLM "Software\Classes\.dat" ""
    StrCmp $0 "${PROGID}" 0 +2
        DeleteRegValue HKLM "Software\Classes\.dat" ""
    DeleteRegValue HKLM "Software\Classes\.dat\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKLM "Software\Classes\.dat\OpenWithProgids"
    DeleteRegKey /ifempty HKLM "Software\Classes\.dat"
    DeleteRegKey HKLM "Software\Classes\${PROGID}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
