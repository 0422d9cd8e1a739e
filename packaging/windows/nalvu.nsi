; The Windows installer of Nalvu, made by scripts/build-windows with NSIS:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder of the zip's files> -DOUTFILE=<setup.exe> -DICON=<nalvu.ico>
;            -DWIZARD=<164 x 314 picture, BMP> nalvu.nsi
; Per user, no administrator: into %LOCALAPPDATA%\Programs\Nalvu, a Start-menu
; shortcut and an entry in Apps & features. The user's settings and skins
; (%APPDATA%\Kivikorento\Nalvu) are never touched: an update keeps them and
; so does an uninstall.
;
; Silent: setup.exe /S [/AUTOSTART] installs (and starts Nalvu at login only
; with /AUTOSTART); uninstall.exe /S removes.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Nalvu"
!define PUBLISHER "Kivikorento"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Nalvu"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Nalvu"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\nalvu.exe"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(KeptText)"
!insertmacro MUI_UNPAGE_FINISH

; The first language is used where Windows speaks neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Finnish"

LangString ProgramSection ${LANG_ENGLISH} "Nalvu"
LangString ProgramSection ${LANG_FINNISH} "Nalvu"
LangString AutostartSection ${LANG_ENGLISH} "Start Nalvu when I log in"
LangString AutostartSection ${LANG_FINNISH} "Käynnistä Nalvu, kun kirjaudun sisään"
LangString KeptText ${LANG_ENGLISH} "Nalvu has been removed.$\r$\n$\r$\nYour settings and skins are kept in $APPDATA\Kivikorento\Nalvu; delete that folder to remove them too."
LangString KeptText ${LANG_FINNISH} "Nalvu on poistettu.$\r$\n$\r$\nAsetuksesi ja ulkoasusi jäävät kansioon $APPDATA\Kivikorento\Nalvu; poista se, jos et tarvitse niitä."
LangString LockedText ${LANG_ENGLISH} "Nalvu could not be closed: quit it from its tray icon and try again."
LangString LockedText ${LANG_FINNISH} "Nalvua ei voitu sulkea: sulje se ilmoitusalueen kuvakkeesta ja yritä uudelleen."

; Asks a Nalvu that runs from $INSTDIR to end as its menu's quit ends it;
; nalvu.exe --quit returns once it has. A program file Windows still holds
; for a moment after is tried again before giving up.
!macro QuitRunningNalvu
    IfFileExists "$INSTDIR\nalvu.exe" 0 +2
        ExecWait '"$INSTDIR\nalvu.exe" --quit'
!macroend

!macro DeleteProgramFile FILE
    StrCpy $1 0
    ${Do}
        ClearErrors
        Delete "${FILE}"
        ${IfNot} ${Errors}
            ${Break}
        ${EndIf}
        IntOp $1 $1 + 1
        ${If} $1 >= 20
            DetailPrint "$(LockedText)"
            ${Break}
        ${EndIf}
        Sleep 250
    ${Loop}
!macroend

Section "$(ProgramSection)" SectionProgram
    SectionIn RO
    !insertmacro QuitRunningNalvu
    SetOutPath "$INSTDIR"
    File "${STAGE}\nalvu.exe"
    File "${STAGE}\nalvu-skin.exe"
    File "${STAGE}\SDL3.dll"
    File "${STAGE}\SDL3_ttf.dll"
    File "${STAGE}\SDL3_image.dll"
    File "${STAGE}\README.txt"
    SetOutPath "$INSTDIR\licences"
    File "${STAGE}\licences\*.txt"
    ; The shortcut starts Nalvu in its own folder, where it looks for skins.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\Nalvu.lnk" "$INSTDIR\nalvu.exe" "" "$INSTDIR\nalvu.exe" 0

    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\nalvu.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off unless ticked (or /AUTOSTART given to a silent install). The entry is
; the one `nalvu --autostart on` makes, so Nalvu's own switch sees it.
Section /o "$(AutostartSection)" SectionAutostart
    WriteRegStr HKCU "${RUN_KEY}" "Nalvu" '"$INSTDIR\nalvu.exe"'
SectionEnd

Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AUTOSTART" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${SectionAutostart} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    !insertmacro QuitRunningNalvu
    !insertmacro DeleteProgramFile "$INSTDIR\nalvu.exe"
    !insertmacro DeleteProgramFile "$INSTDIR\nalvu-skin.exe"
    !insertmacro DeleteProgramFile "$INSTDIR\SDL3.dll"
    !insertmacro DeleteProgramFile "$INSTDIR\SDL3_ttf.dll"
    !insertmacro DeleteProgramFile "$INSTDIR\SDL3_image.dll"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\licences\*.txt"
    RMDir "$INSTDIR\licences"
    Delete "$INSTDIR\uninstall.exe"
    ; A skin folder the user made beside the program stays, with its skins.
    RMDir "$INSTDIR\skin"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Nalvu.lnk"
    ; The login entry goes only where it starts this Nalvu.
    ReadRegStr $0 HKCU "${RUN_KEY}" "Nalvu"
    ${If} $0 == '"$INSTDIR\nalvu.exe"'
        DeleteRegValue HKCU "${RUN_KEY}" "Nalvu"
    ${EndIf}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DetailPrint "$(KeptText)"
SectionEnd
