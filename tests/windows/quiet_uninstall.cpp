// The installer's uninstall as a deployment tool runs it, for .ci/windows: the entry's
// QuietUninstallString started by CreateProcess, and once that process has ended,
// what is left of the install it removed.
//
//   quiet_uninstall HKLM|HKCU   the entry of all users' or of the current user's
//       install, in the 64-bit view of the registry on 64-bit Windows; writes
//       "exit STATUS", then one line for each thing still there: "left folder",
//       "left program", "left entry", "left shortcut".
//
// Exits 1, saying why, when there is no such entry or the uninstall does not end
// within two minutes.
#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <cstring>

namespace {

const char* const kEntry =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zgjidhe";

bool ReadEntryValue(HKEY root, const char* name, char* value, DWORD size)
{
    HKEY key;
    if (RegOpenKeyExA(root, kEntry, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    const LONG read = RegQueryValueExA(key, name, nullptr, &type,
                                       reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ && size > 0 && value[size - 1] == '\0';
}

bool EntryExists(HKEY root)
{
    HKEY key;
    if (RegOpenKeyExA(root, kEntry, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool PathExists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The process of the command line, waited for; false when it could not be started or
// did not end.
bool RunToEnd(char* command, DWORD* status)
{
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "quiet_uninstall: cannot start %s (error %lu)\n", command,
                     GetLastError());
        return false;
    }
    CloseHandle(process.hThread);
    const bool ended = WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process.hProcess, status);
    CloseHandle(process.hProcess);
    if (!ended)
        std::fprintf(stderr, "quiet_uninstall: %s did not end\n", command);
    return ended;
}

void ReportLeft(bool left, const char* what)
{
    if (left)
        std::printf("left %s\n", what);
}

} // namespace

int main(int argc, char** argv)
{
    const bool machine = argc == 2 && std::strcmp(argv[1], "HKLM") == 0;
    if (argc != 2 || (!machine && std::strcmp(argv[1], "HKCU") != 0)) {
        std::fputs("usage: quiet_uninstall HKLM|HKCU\n", stderr);
        return 2;
    }
    const HKEY root = machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    char command[2 * MAX_PATH];
    char folder[MAX_PATH];
    if (!ReadEntryValue(root, "QuietUninstallString", command, sizeof command) ||
        !ReadEntryValue(root, "InstallLocation", folder, sizeof folder)) {
        std::fprintf(stderr, "quiet_uninstall: no entry in %s\n", argv[1]);
        return 1;
    }
    char shortcut[MAX_PATH];
    if (SHGetFolderPathA(nullptr, machine ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS,
                         nullptr, SHGFP_TYPE_CURRENT, shortcut) != S_OK) {
        std::fputs("quiet_uninstall: no Start-menu folder\n", stderr);
        return 1;
    }
    std::strncat(shortcut, "\\Zgjidhe.lnk", sizeof shortcut - std::strlen(shortcut) - 1);
    char program[MAX_PATH];
    std::snprintf(program, sizeof program, "%s\\zgjidhe.exe", folder);

    DWORD status = 0;
    if (!RunToEnd(command, &status))
        return 1;
    // Looked at the moment the process has ended, as a detection rule would.
    const bool folderLeft = PathExists(folder);
    const bool programLeft = PathExists(program);
    const bool entryLeft = EntryExists(root);
    const bool shortcutLeft = PathExists(shortcut);
    std::printf("exit %lu\n", status);
    ReportLeft(folderLeft, "folder");
    ReportLeft(programLeft, "program");
    ReportLeft(entryLeft, "entry");
    ReportLeft(shortcutLeft, "shortcut");
    return 0;
}
