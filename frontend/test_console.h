#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bombsight {

// Standard input and output of a test: the input is given up front, the output collected.
class TestConsole {
 public:
  explicit TestConsole(const std::string& input) : in_(std::tmpfile()) {
    std::fwrite(input.data(), 1, input.size(), in_);
    std::rewind(in_);
    out_ = open_memstream(&output_, &output_size_);
  }
  ~TestConsole() {
    std::fclose(in_);
    std::fclose(out_);
    std::free(output_);
  }
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  std::FILE* in() const { return in_; }
  std::FILE* out() const { return out_; }
  std::string output() {
    std::fflush(out_);
    return std::string(output_, output_size_);
  }

 private:
  std::FILE* in_;
  std::FILE* out_;
  char* output_ = nullptr;
  std::size_t output_size_ = 0;
};

}  // namespace bombsight
