// A helper program for the tests of the Windows program start: writes the arguments after
// the first, as its C runtime split them, into the file the first names, each ended by NUL.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::FILE* out = _wfopen(argv[1], L"wb");
  if (out == nullptr) return 2;
  for (int i = 2; i < argc; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');  // with its NUL
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, utf8.data(), n, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 2;
}
