#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The file operations of each platform: replace_file_posix.cpp and replace_file_windows.cpp. A
// call cut short by a signal is made again: the file is still to be written. Each returns why it
// failed, in the system's words, or an empty string.
namespace bombsight {

// An open file: a descriptor on POSIX, a HANDLE on Windows; -1 for none.
using NativeFile = std::intptr_t;

// Creates a new file of a name no other file has, in the folder of `target`, named after it.
std::string create_temporary_beside(const std::string& target, std::string& temporary,
                                    NativeFile& file);
std::string write_all(NativeFile file, std::string_view bytes);
// Hands what was written to the disk, past the system's caches, and closes the file in any case.
std::string flush_and_close(NativeFile file);
void close_file(NativeFile file);
std::string rename_over(const std::string& from, const std::string& to);
void remove_file(const std::string& path);

// Writes `bytes` into the stream `path` (a FIFO, a device, a terminal), or checks that it can be.
std::string write_into_stream(const std::string& path, std::string_view bytes);
std::string check_stream_writable(const std::string& path);

std::string append_at_end(const std::string& path, std::uint64_t expected_size,
                          std::string_view bytes);

#ifdef _WIN32
// The system's words for the Windows error `error`, without the line end it puts after them.
std::string system_error_text(unsigned long error);
#endif

}  // namespace bombsight
