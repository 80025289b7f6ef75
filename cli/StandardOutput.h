#pragma once

#include <ostream>
#include <streambuf>
#include <vector>

namespace kelo {

// A command's standard output, written straight to its descriptor so that
// the first failure's reason (errno) is kept for the user rather than lost
// in the C library's buffer. After a failure every later write is dropped.
class DescriptorOutput final : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd);
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;
  ~DescriptorOutput() override = default;

  // Writes out what is held and closes the descriptor; returns 0 when all was
  // written and closed, else the errno of the first failure.
  int Close();
  // The errno of the first failed write, 0 while none failed.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool Drain();
  bool WriteAll(const char* data, std::size_t size);

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// The exit code of a command that returned `code` and wrote to `output`:
// `code` when the output was written and closed whole; 1 otherwise, with
// "Výstup nelze zapsat: " and the system's reason on `err`, except for a
// reader that went away (a closed pipe), which is not the command's fault
// and is not reported.
int FinishOutput(DescriptorOutput& output, std::ostream& err, int code);

}  // namespace kelo
