/*
 * Provides a std::streambuf that writes to a file descriptor through a 64 KiB buffer. Small pieces
 * collect in the buffer, and Drain hands them to WriteAll, which keeps the first errno and then
 * refuses every later write. Close drains and closes the descriptor. FinishOutput turns the stored
 * errno into the exit code and a message.
 */
#include "cli/StandardOutput.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelo {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 16;

}  // namespace

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) {
  buffer_.resize(kBlock);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorOutput::WriteAll(const char* data, std::size_t size) {
  // Partial writes continue from where they stopped, and EINTR is retried. Once error_ is set, the
  // loop does not run again, so later calls return false at once.
  while (size > 0 && error_ == 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return error_ == 0;
}

bool DescriptorOutput::Drain() {
  const bool written = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // The buffer is reset even after a failed write, so its content is dropped.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return written;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  // An eof argument only asks for a flush, and not_eof signals success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize DescriptorOutput::xsputn(const char* data, std::streamsize count) {
  const auto size = static_cast<std::size_t>(count);
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), data, size);
    pbump(static_cast<int>(count));
    return count;
  }
  // A piece that does not fit flushes the buffer first. For example, with 60000 bytes held and
  // 10000 more arriving, the 60000 go out and the 10000 are copied in.
  if (!Drain()) return 0;
  // A large piece goes out as it is rather than through the buffer.
  if (size >= buffer_.size()) return WriteAll(data, size) ? count : 0;
  std::memcpy(pptr(), data, size);
  pbump(static_cast<int>(count));
  return count;
}

int DescriptorOutput::sync() { return Drain() ? 0 : -1; }

int DescriptorOutput::Close() {
  Drain();
  if (fd_ >= 0) {
    // A file system may report a failed write only when the file is closed.
    if (::close(fd_) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
    fd_ = -1;
  }
  return error_;
}

int FinishOutput(DescriptorOutput& output, std::ostream& err, int code) {
  const int error = output.Close();
  if (error == 0) return code;
  // A closed pipe still ends with 1, but silently.
  if (error != EPIPE) err << Filled(Translated("Výstup nelze zapsat: %1"), std::strerror(error)) << '\n';
  return 1;
}

}  // namespace kelo
