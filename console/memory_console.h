#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bombsight {

// A console in memory, for tests: its input is given up front and its output collected. Output
// only shows in flushed() once the stream has been flushed, so a test can tell whether the code
// under test flushed.
class MemoryConsole {
 public:
  explicit MemoryConsole(const std::string& input = "")
      : in_(std::tmpfile()), out_(open_memstream(&output_, &output_size_)) {
    std::fwrite(input.data(), 1, input.size(), in_);
    std::rewind(in_);
  }
  ~MemoryConsole() {
    std::fclose(in_);
    std::fclose(out_);
    std::free(output_);
  }
  MemoryConsole(const MemoryConsole&) = delete;
  MemoryConsole& operator=(const MemoryConsole&) = delete;

  std::FILE* in() const { return in_; }
  std::FILE* out() const { return out_; }
  // What has reached the console without a flush on the test's part.
  std::string flushed() const { return std::string(output_, output_size_); }
  // Everything written so far.
  std::string text() {
    std::fflush(out_);
    return flushed();
  }

 private:
  char* output_ = nullptr;
  std::size_t output_size_ = 0;
  std::FILE* in_;
  std::FILE* out_;
};

}  // namespace bombsight
