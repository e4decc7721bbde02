#pragma once
// Internal: the object layer of a PDF file written front to back. Objects get their numbers
// when first referenced and are written whenever they are ready; the cross-reference table
// and the trailer come last. Never included by a public header.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kiv::detail {

/// Appends PDF tokens to a byte buffer.
class TPdfBuffer {
 public:
  std::string& Str() { return s_; }
  const std::string& Str() const { return s_; }
  void Clear() { s_.clear(); }
  size_t Size() const { return s_.size(); }
  TPdfBuffer& operator<<(std::string_view v) {
    s_.append(v);
    return *this;
  }
  TPdfBuffer& operator<<(char c) {
    s_.push_back(c);
    return *this;
  }
  TPdfBuffer& operator<<(int v) { return Int(v); }
  TPdfBuffer& operator<<(long long v) { return Int(v); }
  TPdfBuffer& operator<<(size_t v) { return Int(static_cast<long long>(v)); }
  /// A number with at most `digits` decimals, trailing zeros dropped; integers stay integers.
  TPdfBuffer& Num(double v, int digits = 3);
  TPdfBuffer& Int(long long v);
  /// An object reference "n 0 R".
  TPdfBuffer& Ref(int object);
  /// A literal string, escaped.
  TPdfBuffer& Literal(std::string_view bytes);
  /// A text string: ASCII as a literal, anything else as UTF-16BE with its mark, in hex.
  TPdfBuffer& Text(std::string_view utf8);

 private:
  std::string s_;
};

/// Deflates whole buffers (zlib format, as FlateDecode reads it).
class TDeflater {
 public:
  explicit TDeflater(int level);
  ~TDeflater();
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
  /// Compresses data into out (replacing what out held).
  void Compress(const void* data, size_t size, std::string& out);

 private:
  void* impl_;
};

/// A 128-bit digest of bytes, for equal pictures and the document ID (not cryptographic).
struct TDigest {
  uint64_t a = 0x243F6A8885A308D3ull;
  uint64_t b = 0x13198A2E03707344ull;
  void Add(const void* data, size_t size);
  void Add(uint64_t v);
  friend bool operator==(const TDigest&, const TDigest&) = default;
};

class TPdfWriter {
 public:
  /// sink receives the bytes in order; it returns false when a write failed. threads: how
  /// many worker threads deflate the streams given to StreamLater (0: none, in the caller).
  /// The bytes written are the same whatever the number.
  explicit TPdfWriter(std::function<bool(const void*, size_t)> sink, int level = 6,
                      int threads = 0);
  ~TPdfWriter();
  TPdfWriter(const TPdfWriter&) = delete;
  TPdfWriter& operator=(const TPdfWriter&) = delete;

  /// A fresh object number, to refer to before the object is written.
  int Reserve();
  /// Writes object `object` (from Reserve) with the dictionary or value in body. Such objects
  /// are gathered into compressed object streams of up to a hundred.
  void Object(int object, std::string_view body);
  /// Writes a stream object: dict is the dictionary's inside, without Length and Filter.
  /// compress: deflated unless that makes it larger; filter: the data's own filter (DCTDecode).
  void Stream(int object, std::string_view dict, const void* data, size_t size, bool compress,
              std::string_view filter = {});
  /// Stream(object, dict, data, compressed), deflated on a worker thread while the caller goes
  /// on; the object takes its place in the file in the order of the calls all the same.
  void StreamLater(int object, std::string dict, std::string data);
  /// Writes the cross-reference stream with the trailer's entries; the document ID is a
  /// digest of every byte written before it.
  void Finish(int catalog, int info);
  bool Failed() const { return failed_; }
  uint64_t BytesWritten() const { return offset_; }

 private:
  void Put(const void* data, size_t size);
  void Put(std::string_view s) { Put(s.data(), s.size()); }
  void Begin(int object);
  void FlushObjects();
  struct TJob {
    int object;
    std::string dict;
    std::string data;
    std::string packed;
    bool done = false;
    bool failed = false;
  };
  /// Writes the finished jobs at the front of the queue; all: waits for every job.
  void Drain(bool all);
  void WriteStream(int object, std::string_view dict, const void* data, size_t size,
                   const std::string* packed, std::string_view filter);
  void Work();

  std::function<bool(const void*, size_t)> sink_;
  TDeflater deflater_;
  std::string packed_;
  TPdfBuffer head_;
  struct TEntry {
    // The file offset, or the object stream's number for an object inside one.
    uint64_t offset = 0;
    int index = -1;  // within its object stream; -1: a plain object
    bool written = false;
  };
  std::vector<TEntry> entries_;
  // The object stream being gathered: "number offset" pairs and the bodies.
  std::vector<int> pending_;
  TPdfBuffer pending_index_;
  TPdfBuffer pending_bodies_;
  uint64_t offset_ = 0;
  TDigest digest_;
  bool failed_ = false;

  // Jobs in file order; the workers take them from todo_.
  std::deque<std::unique_ptr<TJob>> jobs_;
  std::deque<TJob*> todo_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  bool stop_ = false;
  std::vector<std::thread> workers_;
  int level_;
};

}  // namespace kiv::detail
