/*
 * Replaces a file as a whole: the new contents go into a temporary beside the link target, and
 * commit() renames it over the old file once everything is written and flushed. Functions return
 * an empty string for success, else the reason for failure. A WholeFileWriter keeps its first
 * error and returns it from every later call; streams and appends do not go through it.
 */
#include "files/replace_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/native_path.h"
#include "files/replace_file_platform.h"

namespace bombsight {
namespace {

// Why the target of `path`'s links cannot be replaced or written, or an empty string; `target`
// is set to it.
std::string target_for_writing(const std::string& path, Streams streams, FileTarget& target) {
  target = resolve_target(path);
  if (!target.error.empty()) return target.error;
  switch (target.kind) {
    case FileTarget::Kind::missing:
    case FileTarget::Kind::regular:
      return "";
    case FileTarget::Kind::stream:
      if (streams == Streams::write_into) return "";
      return "it is not a regular file";
    case FileTarget::Kind::directory:
      return std::strerror(EISDIR);
    case FileTarget::Kind::other:
      break;
  }
  return "it is not a regular file";
}

}  // namespace

std::string check_whole_file_writable(const std::string& path, Streams streams) {
  FileTarget target;
  if (std::string why = target_for_writing(path, streams, target); !why.empty()) return why;
  if (target.kind == FileTarget::Kind::stream) return check_stream_writable(target.path);
  // In the C library's words, the same on every platform.
  std::error_code error;
  std::filesystem::path folder = native_path(target.path).parent_path();
  // A bare name such as "a.state" has no parent path; it lies in the working folder.
  if (folder.empty()) folder = ".";
  if (!std::filesystem::is_directory(folder, error)) return std::strerror(ENOENT);
  // A name of its own, so that another run's save in progress is never touched.
  std::string temporary;
  NativeFile file = -1;
  if (std::string why = create_temporary_beside(target.path, temporary, file); !why.empty()) {
    return why;
  }
  const LeftoverFile leftover(native_path(temporary));
  // Creating the temporary was the test: the target itself is not opened here.
  close_file(file);
  remove_file(temporary);
  return "";
}

std::string write_whole_file(const std::string& path, std::string_view contents, Streams streams) {
  FileTarget target;
  if (std::string why = target_for_writing(path, streams, target); !why.empty()) return why;
  if (target.kind == FileTarget::Kind::stream) return write_into_stream(target.path, contents);
  WholeFileWriter writer(path);
  if (std::string why = writer.write(contents); !why.empty()) return why;
  return writer.commit();
}

WholeFileWriter::WholeFileWriter(const std::string& path) {
  FileTarget target;
  // Streams are refused because the rename in commit() would put a regular file in their place.
  error_ = target_for_writing(path, Streams::refuse, target);
  if (!error_.empty()) return;
  target_ = target.path;
  error_ = create_temporary_beside(target_, temporary_, file_);
  if (error_.empty()) leftover_.emplace(native_path(temporary_));
}

WholeFileWriter::~WholeFileWriter() { abandon(); }

// Resets each member once it is dealt with, so the destructor can run this again after a failed
// write() or commit() without closing or removing twice.
void WholeFileWriter::abandon() {
  if (file_ != -1) close_file(file_);
  file_ = -1;
  if (!temporary_.empty()) remove_file(temporary_);
  temporary_.clear();
  leftover_.reset();
}

std::string WholeFileWriter::write(std::string_view bytes) {
  if (!error_.empty()) return error_;
  error_ = write_all(file_, bytes);
  if (!error_.empty()) abandon();
  return error_;
}

std::string WholeFileWriter::commit() {
  if (!error_.empty()) return error_;
  error_ = flush_and_close(file_);
  // Cleared even if the flush failed, so that abandon() does not close the same file again.
  file_ = -1;
  if (error_.empty()) error_ = rename_over(temporary_, target_);
  if (!error_.empty()) {
    abandon();
    return error_;
  }
  // The temporary now bears the target's name; forgetting the old one keeps the destructor from
  // removing whatever takes it later.
  temporary_.clear();
  leftover_.reset();
  // Nothing more goes through this writer.
  error_ = "the file is written already";
  return "";
}

std::string append_to_file(const std::string& path, std::uint64_t expected_size,
                           std::string_view bytes) {
  FileTarget target;
  if (std::string why = target_for_writing(path, Streams::refuse, target); !why.empty()) return why;
  // Streams, folders and the like were turned away above, so what is left here is a missing file,
  // which is not created.
  if (target.kind != FileTarget::Kind::regular) return std::strerror(ENOENT);
  return append_at_end(target.path, expected_size, bytes);
}

}  // namespace bombsight
