// What a console window shows, and how its program ended, for the test that types a
// quiz into it as a learner would (tests/windows/console_quiz):
//
//   console_screen screen NAME.exe   attaches to the console of the running process
//       of that name and writes "cursor COLUMN ROW", then the rows of its screen
//       buffer from the top down to the cursor's, in UTF-8, without trailing blanks;
//   console_screen wait NAME.exe     writes "waiting" once it holds the process, then
//       "exit STATUS" when it has ended, within 60 seconds.
//
// Exits 1, saying why, when there is no such process, console or end.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstring>

namespace {

DWORD FindProcess(const char* name)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && found == 0;
         more = Process32Next(snapshot, &entry)) {
        if (_stricmp(entry.szExeFile, name) == 0)
            found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

bool WriteAll(HANDLE out, const char* bytes, DWORD size)
{
    DWORD wrote = 0;
    return WriteFile(out, bytes, size, &wrote, nullptr) && wrote == size;
}

// One row of the screen buffer, trailing blanks dropped, as a line of UTF-8.
bool WriteRow(HANDLE screen, HANDLE out, SHORT row, SHORT width)
{
    wchar_t text[1024];
    char line[4096];
    DWORD read = 0;
    const DWORD wanted =
        static_cast<DWORD>(width) < 1024 ? static_cast<DWORD>(width) : 1024;
    if (!ReadConsoleOutputCharacterW(screen, text, wanted, COORD{0, row}, &read))
        return false;
    while (read > 0 && (text[read - 1] == L' ' || text[read - 1] == L'\0'))
        --read;
    int size = 0;
    if (read > 0) {
        size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(read), line,
                                   static_cast<int>(sizeof line) - 1, nullptr, nullptr);
        if (size <= 0)
            return false;
    }
    line[size] = '\n';
    return WriteAll(out, line, static_cast<DWORD>(size + 1));
}

int WaitForEnd(DWORD process)
{
    const HANDLE handle =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (handle == nullptr)
        return 1;
    std::printf("waiting\n");
    std::fflush(stdout);
    DWORD status = 0;
    if (WaitForSingleObject(handle, 60000) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(handle, &status)) {
        std::fputs("console_screen: the process did not end\n", stderr);
        return 1;
    }
    std::printf("exit %lu\n", status);
    return 0;
}

int WriteScreen(DWORD process)
{
    // Standard output stays where it was: a file or a pipe of whoever started this.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    FreeConsole();
    if (!AttachConsole(process)) {
        std::fprintf(stderr, "console_screen: no console (error %lu)\n", GetLastError());
        return 1;
    }
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
        std::fputs("console_screen: cannot read the screen\n", stderr);
        return 1;
    }
    char cursor[64];
    const int size = std::snprintf(cursor, sizeof cursor, "cursor %d %d\n",
                                   info.dwCursorPosition.X, info.dwCursorPosition.Y);
    bool written = WriteAll(out, cursor, static_cast<DWORD>(size));
    // Nothing is written below the cursor.
    for (SHORT row = 0; written && row <= info.dwCursorPosition.Y; ++row)
        written = WriteRow(screen, out, row, info.dwSize.X);
    FreeConsole();
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool wait = argc == 3 && std::strcmp(argv[1], "wait") == 0;
    if (argc != 3 || (!wait && std::strcmp(argv[1], "screen") != 0)) {
        std::fputs("usage: console_screen screen|wait NAME.exe\n", stderr);
        return 2;
    }
    const DWORD process = FindProcess(argv[2]);
    if (process == 0) {
        std::fprintf(stderr, "console_screen: no process %s\n", argv[2]);
        return 1;
    }
    return wait ? WaitForEnd(process) : WriteScreen(process);
}
