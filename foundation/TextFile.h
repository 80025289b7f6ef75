#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Status.h"
#include "UninitializedBytes.h"

namespace kelo {

// Files larger than this are refused rather than read.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{256} << 20;
// What reading one base may take of memory; more is refused before it is
// taken, with a message, rather than ending the program.
inline constexpr std::size_t kMemoryBudgetBytes = std::size_t{1} << 30;
// "<path>: ... víc než 1 GB paměti", the message of such a refusal.
std::string TooLargeMessage(const std::filesystem::path& path, std::string_view what);

// Reads a text file line by line through one buffer, so a file of millions of
// lines costs no more memory than its longest line. A line ends at CR, LF or
// CR LF; a last line without an end is still read; reading stops at a NUL.
// Lines are the file's bytes (Windows-1250), not yet decoded.
class LineReader {
 public:
  // Fails with "Cannot open file <path> (reason)" when the file cannot be
  // read, is not a regular file (a folder, a FIFO, a device: refused before
  // anything could block), or is larger than kMaxTextFileBytes. A file that
  // grows while it is read is read up to its size at the open and then
  // refused through status().
  static Result<LineReader> Open(const std::filesystem::path& path);
  // The same reading of bytes already in memory, as if they were the file
  // `path`: the same lines, limits and messages. The bytes must outlive the
  // reader and every reader it shares them with.
  static Result<LineReader> FromBytes(std::string_view bytes, const std::filesystem::path& path);

  LineReader(LineReader&& other) noexcept;
  LineReader& operator=(LineReader&& other) = delete;
  LineReader(const LineReader&) = delete;
  ~LineReader();

  // The next line, valid until the next call; false at the end of the text
  // (the end of the file, a NUL byte, or a read error: see status()).
  bool Next(std::string_view& line);
  // Number (from 1) of the line Next returned last.
  std::size_t LineNumber() const { return lineNumber_; }
  // Ok unless reading failed; the message names the file.
  const Status& status() const { return status_; }
  // Where a NUL byte ended the text: its byte offset and its line (from 1).
  std::optional<std::uint64_t> NulOffset() const { return nulOffset_; }
  std::size_t NulLine() const { return nulLine_; }
  // Whether the text began with a UTF-8 byte-order mark.
  bool StartsWithUtf8Bom() const { return bom_; }
  // Whether the last line Next returned ran to the end of the text with no
  // line end after it.
  bool LastLineUnended() const { return unended_; }

  // For reading a large file in parts at once, each part by a reader of its
  // own. The size of the file when it was opened:
  std::uint64_t FileSize() const { return fileSize_; }
  // A second reader of the file this one opened (the same file even if it
  // is replaced meanwhile), from its start.
  Result<LineReader> Share() const;
  // The first offset at or after `offset` (at least 1) where a line begins,
  // or nothing when no line begins there before the end of the file.
  std::optional<std::uint64_t> LineStartAfter(std::uint64_t offset) const;
  // Before the first Next: read only the lines that begin before `end` (an
  // offset where a line begins).
  void StopAt(std::uint64_t end) { limit_ = end; }
  // Before the first Next: begin at `offset` (where a line begins), with
  // lines counted from 1 there.
  void StartAt(std::uint64_t offset);

 private:
  LineReader(int fd, std::filesystem::path path, std::size_t capacity, std::uint64_t fileSize);
  // Up to `size` bytes from `offset` of the file or of the bytes in memory:
  // how many, 0 at the end, -1 on a read error (errno says which).
  long ReadAt(char* into, std::size_t size, std::uint64_t offset) const;
  bool Fill();
  // Whether the file holds bytes past the size it had when it was opened.
  bool GrewSinceOpened() const;
  bool TakeLine(std::string_view& line, std::size_t end);

  int fd_ = -1;
  // Read instead of the file when set.
  std::optional<std::string_view> memory_;
  std::filesystem::path path_;
  UninitializedVector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  std::uint64_t bufferOffset_ = 0;  // file offset of buffer_[0]
  bool eof_ = false, done_ = false, bom_ = false, first_ = true, unended_ = false;
  std::size_t lineNumber_ = 0;
  Status status_ = Status::Ok();
  std::optional<std::uint64_t> nulOffset_;
  std::size_t nulLine_ = 0;
  std::uint64_t fileSize_ = 0;
  std::uint64_t limit_ = UINT64_MAX;  // no byte at or after it is read
};

// Every line of a small text file, decoded to UTF-8 (see LineReader for the
// reading rules and the refusals). Large files are read with LineReader.
Result<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path);
// The same of a reader already open (a file, or bytes in memory).
Result<std::vector<std::string>> ReadTextLines(LineReader& reader);

// "Cannot open file <path> (<reason>)", the refusal of every reader.
Status CannotOpenFile(const std::filesystem::path& path, std::string_view reason);

// The bytes of a file holding `lines`, each ended by CR LF, in Windows-1250.
// Fails, naming the file and the line, if a line cannot be encoded.
Result<std::string> EncodeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// "<path>, řádek <line>: <message>" (lines counted from 1).
std::string AtLine(const std::filesystem::path& path, std::size_t line, std::string_view message);

// A text read from a file, decoded from Windows-1250, and cut to a readable
// length with "…" so a huge field never floods a message.
std::string EchoForMessage(std::string_view cp1250Bytes);

// Splits at every TAB; a text without TAB is one field.
std::vector<std::string_view> SplitAtTabs(std::string_view line);

// Whether the bytes look like UTF-8 text beyond ASCII (valid multi-byte
// sequences, each of a letter Windows-1250 has), which in a Windows-1250
// file reads as garbled letters. The Windows-1250 bytes of a name that also
// form UTF-8 ("ČŠI") spell letters outside the code page, so they are not
// taken for it; only odd pairs such as "ÄŚ" stay ambiguous.
bool LooksLikeUtf8(std::string_view bytes);

}  // namespace kelo
