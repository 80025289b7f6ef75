#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Cp1250.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

// Small enough that refilling it reuses pages already touched: a larger
// buffer cost more in first-touch page faults than its fewer reads saved.
constexpr std::size_t kChunk = std::size_t{128} << 10;
constexpr std::size_t kSmallestChunk = 4096;
constexpr std::size_t kEchoedCharacters = 40;

// The first CR, LF or NUL in [from, to), or `to`. Vectorised searches over a
// window that doubles, so a long line costs a few passes over its bytes and a
// short one never a pass over the rest of the buffer.
std::size_t LineEnd(const char* data, std::size_t from, std::size_t to) {
  for (std::size_t window = 64; from < to; window *= 2) {
    const std::size_t stop = std::min(to, from + window);
    std::size_t end = stop;
    for (const char c : {'\n', '\r', '\0'}) {
      if (const void* found = std::memchr(data + from, c, end - from))
        end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    }
    if (end < stop) return end;
    from = stop;
  }
  return to;
}

// A small file gets a small buffer: zeroing a whole chunk for every open
// of a short companion file was most of the time of opening a small base.
std::size_t BufferFor(std::uint64_t fileSize) {
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(fileSize + 1, kSmallestChunk, kChunk));
}

constexpr const char* kTooLarge = Translatable("soubor je příliš velký");

}  // namespace

Status CannotOpenFile(const std::filesystem::path& path, std::string_view reason) {
  std::string message = "Cannot open file " + path.string();
  if (!reason.empty()) message += " (" + std::string(reason) + ")";
  return Status::Error(message);
}

Result<LineReader> LineReader::Open(const std::filesystem::path& path) {
  // Non-blocking so that a FIFO without a writer cannot hang the open; only a
  // regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return CannotOpenFile(path, std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return CannotOpenFile(path, std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return CannotOpenFile(path, Translated(S_ISDIR(info.st_mode) ? Translatable("je to složka") : Translatable("není to obyčejný soubor")));
  }
  if (static_cast<std::uint64_t>(info.st_size) > kMaxTextFileBytes) {
    ::close(fd);
    return CannotOpenFile(path, Translated(kTooLarge));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  return LineReader(fd, path, BufferFor(size), size);
}

Result<LineReader> LineReader::FromBytes(std::string_view bytes, const std::filesystem::path& path) {
  if (bytes.size() > kMaxTextFileBytes) return CannotOpenFile(path, Translated(kTooLarge));
  LineReader reader(-1, path, BufferFor(bytes.size()), bytes.size());
  reader.memory_ = bytes;
  return reader;
}

long LineReader::ReadAt(char* into, std::size_t size, std::uint64_t offset) const {
  if (memory_) {
    if (offset >= memory_->size()) return 0;
    const std::size_t count = std::min<std::uint64_t>(size, memory_->size() - offset);
    std::memcpy(into, memory_->data() + offset, count);
    return static_cast<long>(count);
  }
  while (true) {
    const ssize_t got = ::pread(fd_, into, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
}

LineReader::LineReader(int fd, std::filesystem::path path, std::size_t capacity, std::uint64_t fileSize)
    : fd_(fd), path_(std::move(path)), buffer_(capacity), fileSize_(fileSize) {}

std::optional<std::uint64_t> LineReader::LineStartAfter(std::uint64_t offset) const {
  // A line begins after LF, and after CR unless LF follows it; so the search
  // starts one byte early, where a line end may be just ending.
  char bytes[4096];
  bool afterCr = false;  // the byte before `at` is a CR
  for (std::uint64_t at = offset - 1; at < fileSize_;) {
    const long got = ReadAt(bytes, sizeof bytes, at);
    if (got <= 0) return std::nullopt;
    for (long i = 0; i < got; ++i, ++at) {
      std::uint64_t start = 0;
      if (afterCr)
        start = bytes[i] == '\n' ? at + 1 : at;
      else if (bytes[i] == '\n')
        start = at + 1;
      if (start != 0) return start < fileSize_ ? std::optional(start) : std::nullopt;
      afterCr = bytes[i] == '\r';
    }
  }
  return std::nullopt;
}

Result<LineReader> LineReader::Share() const {
  if (memory_) return FromBytes(*memory_, path_);
  const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return CannotOpenFile(path_, std::strerror(errno));
  return LineReader(fd, path_, buffer_.size(), fileSize_);
}

void LineReader::StartAt(std::uint64_t offset) {
  bufferOffset_ = offset;
  // A byte-order mark can only open the file.
  first_ = false;
}

LineReader::LineReader(LineReader&& other) noexcept
    : fd_(other.fd_),
      memory_(other.memory_),
      path_(std::move(other.path_)),
      buffer_(std::move(other.buffer_)),
      begin_(other.begin_),
      end_(other.end_),
      bufferOffset_(other.bufferOffset_),
      eof_(other.eof_),
      done_(other.done_),
      bom_(other.bom_),
      first_(other.first_),
      unended_(other.unended_),
      lineNumber_(other.lineNumber_),
      status_(std::move(other.status_)),
      nulOffset_(other.nulOffset_),
      nulLine_(other.nulLine_),
      fileSize_(other.fileSize_),
      limit_(other.limit_) {
  other.fd_ = -1;
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::GrewSinceOpened() const {
  char byte = 0;
  return ReadAt(&byte, 1, fileSize_) > 0;
}

// Keeps the unread part at the front of the buffer and reads more behind it.
bool LineReader::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    bufferOffset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  const std::uint64_t readAt = bufferOffset_ + end_;
  // What a reader keeps was measured against the size at the open, so no
  // byte beyond it is read.
  const std::uint64_t stop = std::min(limit_, fileSize_);
  if (stop <= readAt) {
    if (limit_ > fileSize_ && GrewSinceOpened()) status_ = CannotOpenFile(path_, Translated("soubor se během čtení zvětšil"));
    eof_ = true;
    return false;
  }
  if (end_ == buffer_.size()) buffer_.resize(std::min(buffer_.size() * 2, kMaxTextFileBytes + 2));
  const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - end_, stop - readAt));
  // Read at its own offset: a reader sharing the open file reads beside it.
  const long got = ReadAt(buffer_.data() + end_, room, readAt);
  if (got < 0) status_ = CannotOpenFile(path_, std::strerror(errno));
  if (got <= 0) {
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  return true;
}

bool LineReader::Next(std::string_view& line) {
  if (done_) return false;
  if (first_) {
    first_ = false;
    while (end_ < 3 && Fill()) {
    }
    if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) bom_ = true;
  }
  std::size_t scanned = 0;  // bytes after begin_ known to hold no line end
  while (true) {
    const char* data = buffer_.data();
    const std::size_t p = LineEnd(data, begin_ + scanned, end_);
    if (p == end_) {
      if (eof_ || !(scanned = p - begin_, Fill())) {
        done_ = true;
        if (end_ == begin_) return false;
        line = std::string_view(buffer_.data() + begin_, end_ - begin_);
        begin_ = end_;
        ++lineNumber_;
        unended_ = true;
        return true;
      }
      continue;
    }
    if (data[p] == '\0') {
      done_ = true;
      nulOffset_ = bufferOffset_ + p;
      nulLine_ = lineNumber_ + 1;
      if (p == begin_) return false;
      line = std::string_view(data + begin_, p - begin_);
      ++lineNumber_;
      return true;
    }
    if (data[p] == '\r' && p + 1 == end_ && !eof_) {
      // A CR at the end of the buffer may be the first half of CR LF.
      scanned = p - begin_;
      if (Fill()) continue;
      data = buffer_.data();
      return TakeLine(line, begin_ + scanned);
    }
    return TakeLine(line, p);
  }
}

bool LineReader::TakeLine(std::string_view& line, std::size_t p) {
  const char* data = buffer_.data();
  line = std::string_view(data + begin_, p - begin_);
  begin_ = p + 1;
  if (data[p] == '\r' && begin_ < end_ && data[begin_] == '\n') ++begin_;
  ++lineNumber_;
  return true;
}

Result<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path) {
  auto reader = LineReader::Open(path);
  if (!reader) return reader.status();
  return ReadTextLines(*reader);
}

Result<std::vector<std::string>> ReadTextLines(LineReader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.push_back(DecodeCp1250(line));
  if (!reader.status()) return reader.status();
  return lines;
}

Result<std::string> EncodeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto encoded = EncodeCp1250(lines[i]);
    if (!encoded) return Status::Error(AtLine(path, i + 1, encoded.message()));
    bytes += *encoded;
    bytes += "\r\n";
  }
  return bytes;
}

std::string TooLargeMessage(const std::filesystem::path& path, std::string_view what) {
  return Filled(Translated("%1: %2; přečíst ho by vyžadovalo víc než %3 GB paměti"), path.string(), what,
                kMemoryBudgetBytes >> 30);
}

std::string AtLine(const std::filesystem::path& path, std::size_t line, std::string_view message) {
  return Filled(Translated("%1, řádek %2: %3"), path.string(), line, message);
}

std::string EchoForMessage(std::string_view cp1250Bytes) {
  // Every Windows-1250 byte is one character.
  if (cp1250Bytes.size() <= kEchoedCharacters) return DecodeCp1250(cp1250Bytes);
  return DecodeCp1250(cp1250Bytes.substr(0, kEchoedCharacters)) + "…";
}

std::vector<std::string_view> SplitAtTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

bool LooksLikeUtf8(std::string_view bytes) {
  bool multiByte = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t j = 1; j < length; ++j)
      if ((static_cast<unsigned char>(bytes[i + j]) & 0xC0) != 0x80) return false;
    if (c < 0x80 && length == 1) {
      ++i;
      continue;
    }
    if (c < 0xC2) return false;  // overlong
    multiByte = true;
    i += length;
  }
  // Windows-1250 bytes of names such as "ČŠI" can form valid UTF-8 too, but
  // of letters no Windows-1250 text holds; text typed in UTF-8 by mistake
  // spells letters the code page has.
  return multiByte && IsCp1250Encodable(bytes);
}

}  // namespace kelo
