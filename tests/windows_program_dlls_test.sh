#!/usr/bin/env bash
# The Windows program must run where a user copies it: it may import only DLLs that every
# Windows has, none of the MinGW runtime's.
set -euo pipefail
program=$1
dlls=$(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ { print $3 }' | sort)
echo "imports: $(echo $dlls)"
for dll in $dlls; do
  case ${dll^^} in
    KERNEL32.DLL | MSVCRT.DLL) ;;
    *) echo "FAIL: $program needs $dll, which Windows does not have"; exit 1 ;;
  esac
done
