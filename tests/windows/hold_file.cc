// A reader in a process of its own for the tests under Wine: opens a file for reading with the
// sharing it is given, says "held" on standard output, and keeps the file open until it is
// ended. Usage: hold_file FILE SHARING, where SHARING holds r, w and d for the accesses others
// keep (read, write, delete), or is "-" for none. Exits 1 when the file cannot be opened.
#include <windows.h>

#include <cstdio>
#include <string_view>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: hold_file FILE SHARING\n", stderr);
    return 2;
  }
  DWORD sharing = 0;
  for (const wchar_t access : std::wstring_view(argv[2])) {
    if (access == L'r') sharing |= FILE_SHARE_READ;
    if (access == L'w') sharing |= FILE_SHARE_WRITE;
    if (access == L'd') sharing |= FILE_SHARE_DELETE;
  }
  const HANDLE held = CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::printf("not held: error %lu\n", GetLastError());
    return 1;
  }
  // Written as it is, with no carriage return added.
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &written, nullptr);
  Sleep(INFINITE);
  return 0;
}
