#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace bombsight {

// A text read as a stream, as the console reads standard input; the text must outlive it. An empty
// text reads as an input that has ended.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view text)
      : file_(!text.empty() ? fmemopen(const_cast<char*>(text.data()), text.size(), "r")
                            : std::fopen("/dev/null", "r")) {}
  ~MemoryFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

// A stream whose writes are kept, as the console would show them.
class MemoryOutput {
 public:
  MemoryOutput() : file_(open_memstream(&bytes_, &size_)) {}
  ~MemoryOutput() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(bytes_);
  }
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

  std::FILE* get() const { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(bytes_, size_);
  }

 private:
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

}  // namespace bombsight
