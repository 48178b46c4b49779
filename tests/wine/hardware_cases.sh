#!/usr/bin/env bash
# Hardware readiness against Wine's real registry and Win32 calls: seeds the appraisal's
# subkeys, the Secure Boot state and the override markers with `reg add`, runs
# hardware_probe.exe and checks its JSON with jq. Every case first removes what any case seeds.
#   hardware_cases.sh PROBE_EXE WINEPREFIX CASE
set -euo pipefail

probe=$1
prefix=$2
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/installation.sh
. "$here/installation.sh"

indicators='HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\AppCompatFlags\TargetVersionUpgradeExperienceIndicators'
secure_boot='HKLM\SYSTEM\CurrentControlSet\Control\SecureBoot'
mosetup='HKLM\SYSTEM\Setup\MoSetup'
labconfig='HKLM\SYSTEM\Setup\LabConfig'

# reg_add KEY [reg add arguments...]; always /f, or reg prompts for ever without stdin.
reg_add() {
    local key=$1
    shift
    wine_run reg add "$key" "$@" /f >/dev/null 2>&1 || {
        echo "reg add $key $* failed" >&2
        return 1
    }
}

for key in "$indicators" "$secure_boot" "$mosetup" "$labconfig"; do
    wine_run reg delete "$key" /f >/dev/null 2>&1 || true
done

# The host's own hardware: memory, storage and processor must pass with plausible values.
host='(.checks | map(.id)) == ["tpm", "secure_boot", "processor", "instructions", "memory", "storage"]
      and .checks[0] == {"id": "tpm", "status": "fail", "value": "No TPM", "requirement": "TPM 2.0"}
      and .checks[2].status == "pass"
      and (.checks[2].value | test("[0-9]+ logical processors, [0-9.]+ GHz$"))
      and .checks[3] == {"id": "instructions", "status": "pass", "value": "POPCNT yes, SSE4.2 yes",
                         "requirement": "POPCNT and SSE4.2, needed from Windows 11 24H2 on"}
      and .checks[4].status == "pass" and (.checks[4].value | test("^[0-9]+(\\.[0-9])? GB$"))
      and .checks[5].status == "pass" and (.checks[5].value | test("^[0-9]+ GB$"))'
export_check=''
check=''
case "$case_name" in
nothing_seeded)
    # No GetFirmwareType and no Secure Boot state under Wine: unknown, never "legacy BIOS".
    check="$host"' and .windows_assessment == null and .overrides == []
           and .checks[1] == {"id": "secure_boot", "status": "unknown", "value": "Not reported",
                              "requirement": "UEFI firmware, Secure Boot capable"}'
    ;;
appraisal_as_text)
    reg_add "$indicators\\21H2" /v UpgEx /t REG_SZ /d Green
    reg_add "$indicators\\NI23H2" /v UpgEx /t REG_SZ /d Green
    reg_add "$indicators\\GE24H2" /v UpgEx /t REG_SZ /d Red
    reg_add "$indicators\\GE24H2" /v RedReason /t REG_SZ /d 'Tpm, UefiSecureBoot'
    reg_add "$indicators\\GE24H2" /v GatedBlockId /t REG_SZ /d None
    check="$host"' and .windows_assessment == {"release": "24H2", "indicator_key": "GE24H2",
             "result": "not_ready", "upgrade_experience": "Red",
             "reasons": ["Tpm", "UefiSecureBoot"], "safeguard_holds": [], "assessed_at": null}'
    export_check=yes
    ;;
appraisal_as_multi_string)
    reg_add "$indicators\\GE24H2" /v UpgEx /t REG_SZ /d Red
    reg_add "$indicators\\GE25H2" /v UpgEx /t REG_SZ /d yellow
    reg_add "$indicators\\GE25H2" /v RedReason /t REG_MULTI_SZ /d 'CpuFms\0tpm'
    reg_add "$indicators\\GE25H2" /v GatedBlockId /t REG_MULTI_SZ /d '41332279\0None'
    reg_add "$indicators\\GE25H2" /v Timestamp /t REG_QWORD /d 133601526121234567
    check='.windows_assessment == {"release": "25H2", "indicator_key": "GE25H2",
             "result": "attention", "upgrade_experience": "yellow", "reasons": ["CpuFms", "tpm"],
             "safeguard_holds": ["41332279"], "assessed_at": "2024-05-14T09:30:12Z"}'
    export_check=yes
    ;;
secure_boot_on)
    reg_add "$secure_boot\\State" /v UEFISecureBootEnabled /t REG_DWORD /d 1
    check="$host"' and .checks[1].status == "pass" and .checks[1].value == "Secure Boot on"'
    ;;
overrides)
    reg_add "$mosetup" /v AllowUpgradesWithUnsupportedTPMOrCPU /t REG_DWORD /d 1
    reg_add "$labconfig" /v BypassTPMCheck /t REG_DWORD /d 1
    reg_add "$labconfig" /v BypassRAMCheck /t REG_DWORD /d 0
    check='.overrides == ["AllowUpgradesWithUnsupportedTPMOrCPU", "BypassTPMCheck"]
           and .windows_assessment == null'
    ;;
*)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac

json=$(wine_run "$probe" | tr -d '\r')
if ! jq -e "$check" <<<"$json" >/dev/null; then
    echo "case $case_name: check failed: $check" >&2
    echo "$json" >&2
    exit 1
fi

# The same PC's appraisal from its recursive export of CurrentVersion, as `reg export` writes
# it: the same windows_assessment, and no own checks from a file.
if [[ -n $export_check ]]; then
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    wine_run reg export 'HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion' \
        "$(windows_path "$dir")\\pc.reg" /y >/dev/null 2>&1
    exported=$(wine_run "$probe" --registry "$(windows_path "$dir")\\pc.reg" | tr -d '\r')
    if ! jq -e --argjson live "$json" \
        '.windows_assessment == $live.windows_assessment and .checks == [] and .overrides == []' \
        <<<"$exported" >/dev/null; then
        echo "case $case_name: the export reads differently" >&2
        echo "$exported" >&2
        exit 1
    fi
fi
echo "case $case_name: ok"
