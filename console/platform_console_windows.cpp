#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <string_view>

#include "console/break_hook_platform.h"
#include "console/platform_console.h"
#include "console/windows_text.h"

namespace bombsight {
namespace {

bool is_console(std::FILE* stream) {
  DWORD mode;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

// Ctrl-C and Ctrl-Break end a pending console read with nothing read and this error, which the C
// library takes for the end of input; so does Ctrl-Z alone on a line, which is the end of input.
// A break also reaches its handler, on a thread of its own and perhaps only after the read has
// returned: it has `presses` behind it within a moment.
bool cut_by_break_key(std::FILE* in, unsigned presses) {
  if (GetLastError() != ERROR_OPERATION_ABORTED || !is_console(in)) return false;
  for (const ULONGLONG until = GetTickCount64() + 100; GetTickCount64() < until; Sleep(1)) {
    if (break_key_presses() != presses) return true;
  }
  return break_key_presses() != presses;
}

}  // namespace

void open_console() {
  // Lines end in CR LF, as every Windows console program's do. Input stays in text mode too, so a
  // CR LF reads as a line feed and Ctrl-Z at the start of a line ends the input, as usual here.
  _setmode(_fileno(stdout), _O_TEXT);
}

std::wstring utf16_of(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string utf8_of(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::string narrow(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                                  nullptr, 0, nullptr, nullptr)),
                     '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()),
                      nullptr, nullptr);
  return narrow;
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  // The C library's argv holds the arguments in the ANSI code page, which loses the letters
  // beyond it and turns others into letters of another name.
  int count = 0;
  wchar_t** const words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (words == nullptr) {
    for (int a = 1; a < argc; ++a) arguments.emplace_back(argv[a]);
    return arguments;
  }
  for (int a = 1; a < count; ++a) arguments.push_back(utf8_of(words[a]));
  LocalFree(words);
  return arguments;
}

int read_char(std::FILE* in) {
  for (;;) {
    const unsigned presses = break_key_presses();
    SetLastError(ERROR_SUCCESS);
    const int c = std::getc(in);
    if (c != EOF || !cut_by_break_key(in, presses)) return c;
    std::clearerr(in);
  }
}

bool is_terminal(std::FILE* stream) { return is_console(stream); }

bool output_reader_gone() {
  // Windows says "the pipe is being closed"; Wine, "no process is on the other end of the pipe".
  const DWORD error = GetLastError();
  return error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_BROKEN_PIPE;
}

void hold_console_window() {
  // Alone on its console, talking to it directly: started with a double-click, the window closes
  // when the program ends and takes the final ranking with it. From a Command Prompt, PowerShell
  // or a pipe, the program ends at once.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1 || !is_console(stdin) || !is_console(stdout)) return;
  std::fputs("\nPress Enter to close this window.", stdout);
  std::fflush(stdout);
  // Even when the input has ended: Ctrl-Z on a console only ends what was typed before it.
  std::clearerr(stdin);
  for (int c = 0; c != '\n' && c != EOF;) c = std::getc(stdin);
}

}  // namespace bombsight
