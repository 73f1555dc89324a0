/*
 * Turns an argument that is no option into a suggested command, if it names a regular file that
 * opens. The file's first bytes decide between going on with a kept search and reading dialog
 * answers. The command is then rebuilt from the options given, each word quoted for the platform's
 * shell so that it can be pasted back.
 */
#include "frontend/stray_argument.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "files/file_target.h"
#include "state/state_lines.h"

namespace bombsight {
namespace {

// `unreadable` takes in missing files, folders and devices too; they all end in an empty hint.
enum class FileKind { unreadable, state, other };

FileKind kind_of_file(const std::string& path) {
  const FileTarget target = resolve_target(path);
  // A FIFO or a device is not opened: reading one could wait for ever.
  if (!target.error.empty() || target.kind != FileTarget::Kind::regular) {
    return FileKind::unreadable;
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return FileKind::unreadable;
  std::array<char, state_magic.size()> start{};
  const std::size_t read = std::fread(start.data(), 1, start.size(), file.get());
  // Only the bytes actually read are compared, so a file shorter than the magic, even an empty
  // one, counts as `other`.
  return std::string_view(start.data(), read) == state_magic ? FileKind::state : FileKind::other;
}

#ifdef _WIN32
// A Command Prompt and PowerShell alike: no '<' in PowerShell, and no "'" in a Command Prompt.
constexpr bool windows_shell = true;
#else
constexpr bool windows_shell = false;
#endif

}  // namespace

std::string shell_word(std::string_view word) {
  // Characters are plain only if listed here; any other gets the word quoted. An empty word is
  // quoted too, or it would vanish from the command.
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-+=.,:/@%").find(c) != std::string_view::npos ||
           (windows_shell && c == '\\');
  });
  if (plain) return std::string(word);
  // A Command Prompt takes no "'", and a Windows file name holds no '"'.
  const char quote = windows_shell ? '"' : '\'';
  std::string quoted(1, quote);
  for (const char c : word) {
    // Nothing can be escaped inside POSIX single quotes, so the quote is closed, an escaped one
    // added and the quote reopened: it's becomes 'it'\''s'.
    if (c == '\'' && !windows_shell) {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += quote;
  return quoted;
}

std::string stray_argument_hint(const ParsedCommandLine& parsed) {
  if (!parsed.stray_argument) return "";
  const std::string file(*parsed.stray_argument);
  const FileKind kind = kind_of_file(file);
  if (kind == FileKind::unreadable) return "";
  std::string command = "bombsight";
  for (const std::string_view word : parsed.option_words) {
    command += ' ';
    command += shell_word(word);
  }
  std::string hint;
  if (kind == FileKind::state) {
    hint = "to go on with the search kept in it: ";
    hint.append(command).append(" --state ").append(shell_word(file));
  } else if (windows_shell) {
    hint = "to read the answers from it: type ";
    hint.append(shell_word(file)).append(" | ").append(command);
  } else {
    hint = "to read the answers from it: ";
    hint.append(command).append(" < ").append(shell_word(file));
  }
  return hint;
}

}  // namespace bombsight
