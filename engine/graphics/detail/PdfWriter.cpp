/*
 * Turns numbered objects into a PDF file in one forward pass. Bytes go out through Put, which
 * keeps the running offset and digest that Finish needs. Reserve hands out numbers; Object gathers
 * small bodies into a shared object stream, Stream writes at once, and StreamLater queues data for
 * a worker to deflate. Workers touch nothing but their job: the calling thread does the writing,
 * in queue order, by way of Drain. Finish must come last, because its table needs the place of
 * every object.
 */
#include "engine/graphics/detail/PdfWriter.h"

#include <libdeflate.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/base/String.h"

namespace kiv::detail {

namespace {

// For a given v each step can be undone, so two different states stay different after taking in
// the same word.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

// ---- TPdfBuffer -----------------------------------------------------------------------------

TPdfBuffer& TPdfBuffer::Int(long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  s_.append(buf, r.ptr);
  return *this;
}

TPdfBuffer& TPdfBuffer::Num(double v, int digits) {
  // PDF has no token for NaN or infinity, so both become 0.
  if (!std::isfinite(v)) v = 0;
  const double r = std::nearbyint(v);
  // The bound keeps the cast within long long. Minus zero also leaves here, as a plain 0.
  if (r == v && std::fabs(v) < 1e15) return Int(static_cast<long long>(r));
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits);
  char* end = res.ptr;
  // Zeros are stripped only behind a decimal point; with digits 0 a value may print as "10", whose
  // zero counts.
  if (std::memchr(buf, '.', end - buf) != nullptr) {
    while (end > buf && end[-1] == '0')
      --end;
    if (end > buf && end[-1] == '.') --end;
  }
  std::string_view out(buf, end - buf);
  // A tiny negative value ends up here: -0.0004 with 3 digits prints "-0.000", is cut to "-0" and
  // goes out as "0".
  if (out == "-0" || out.empty()) out = "0";
  s_.append(out);
  return *this;
}

TPdfBuffer& TPdfBuffer::Ref(int object) {
  Int(object);
  s_.append(" 0 R");
  return *this;
}

TPdfBuffer& TPdfBuffer::Literal(std::string_view bytes) {
  s_.push_back('(');
  for (char c : bytes) {
    switch (c) {
      case '(':
      case ')':
      case '\\':
        s_.push_back('\\');
        s_.push_back(c);
        break;
      // A reader takes a raw carriage return inside a literal string for a line feed, so it has to
      // be escaped to survive.
      case '\r':
        s_.append("\\r");
        break;
      default:
        s_.push_back(c);
    }
  }
  s_.push_back(')');
  return *this;
}

TPdfBuffer& TPdfBuffer::Text(std::string_view utf8) {
  // Control characters count as non-ASCII here, so a text with a tab or a line break goes out in
  // hex too.
  bool ascii = true;
  for (unsigned char c : utf8)
    if (c >= 0x80 || c < 0x20) ascii = false;
  if (ascii) return Literal(utf8);
  const String text = FromUtf8(std::string(utf8));
  s_.append("<FEFF");
  auto unit = [&](uint32_t u) {
    for (int shift = 12; shift >= 0; shift -= 4)
      s_.push_back(kHex[(u >> shift) & 15]);
  };
  for (Char c : text) {
    // Characters above U+FFFF need a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top
    // bits give D83D and whose low ten bits give DE00.
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  s_.push_back('>');
  return *this;
}

// ---- TDeflater ------------------------------------------------------------------------------

TDeflater::TDeflater(int level) : impl_(libdeflate_alloc_compressor(level)) {
  if (impl_ == nullptr) throw std::bad_alloc();
}

TDeflater::~TDeflater() {
  libdeflate_free_compressor(static_cast<libdeflate_compressor*>(impl_));
}

void TDeflater::Compress(const void* data, size_t size, std::string& out) {
  auto* c = static_cast<libdeflate_compressor*>(impl_);
  // Room for the worst case, so that the compressor cannot run out of space; the string is then
  // cut to the real length.
  out.resize(libdeflate_zlib_compress_bound(c, size));
  const size_t n = libdeflate_zlib_compress(c, data, size, out.data(), out.size());
  out.resize(n);
}

// ---- TDigest --------------------------------------------------------------------------------

void TDigest::Add(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    a = Mix(a, v);
    b = Mix(b ^ 0x5851F42D4C957F2Dull, v + a);
  }
  // The last 0 to 7 bytes are padded with zeros, and the size goes into the top byte to tell equal
  // paddings apart: the bytes 41 and 41 00 have the same tail but sizes 1 and 2. Every call adds
  // this word, so the digest depends on how the data is split into calls as well as on the bytes.
  uint64_t tail = 0;
  std::memcpy(&tail, p + i, size - i);
  Add(tail ^ (static_cast<uint64_t>(size) << 56));
}

void TDigest::Add(uint64_t v) {
  a = Mix(a, v);
  b = Mix(b ^ 0x5851F42D4C957F2Dull, v + a);
}

// ---- TPdfWriter -----------------------------------------------------------------------------

TPdfWriter::TPdfWriter(std::function<bool(const void*, size_t)> sink, int level, int threads)
    : sink_(std::move(sink)), deflater_(level), entries_(1), level_(level) {
  // The comment's bytes above 127 mark the file as binary for transfer programs.
  Put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
  // The threads start in the body, when all members are initialised: Work reads level_, which is
  // declared after workers_.
  for (int i = 0; i < threads; ++i)
    workers_.emplace_back([this] { Work(); });
}

TPdfWriter::~TPdfWriter() {
  {
    // Setting the flag under the lock keeps a worker from missing the wake-up between its test and
    // its wait. Jobs not yet begun are dropped, and the joins come before the members go away.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (auto& t : workers_)
    t.join();
}

void TPdfWriter::Work() {
  // One compressor per thread, since a libdeflate compressor cannot be used by two threads at
  // once.
  TDeflater deflater(level_);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stop_ || !todo_.empty(); });
    if (stop_) return;
    TJob* job = todo_.front();
    todo_.pop_front();
    // Deflating runs unlocked. The job stays alive meanwhile because jobs_ owns it and Drain does
    // not remove it before done is set.
    lock.unlock();
    bool failed = false;
    try {
      deflater.Compress(job->data.data(), job->data.size(), job->packed);
    } catch (...) {
      // An exception leaving a thread would end the program, so it travels as a flag and Drain
      // throws on the calling thread.
      failed = true;
    }
    lock.lock();
    job->failed = failed;
    job->done = true;
    done_.notify_all();
  }
}

void TPdfWriter::StreamLater(int object, std::string dict, std::string data) {
  // Stream leaves data of 32 bytes or less uncompressed, so a worker would gain nothing. It drains
  // the queue first, which keeps the file order.
  if (workers_.empty() || data.size() <= 32) {
    Stream(object, dict, data.data(), data.size(), true);
    return;
  }
  auto job = std::make_unique<TJob>();
  job->object = object;
  job->dict = std::move(dict);
  job->data = std::move(data);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    todo_.push_back(job.get());
    jobs_.push_back(std::move(job));
  }
  work_.notify_one();
  Drain(false);
  // A few pages ahead at most, so that memory stays flat when the workers fall behind.
  while (jobs_.size() > 2 * workers_.size() + 2) {
    // With four workers the loop lets 2 * 4 + 2 = 10 jobs wait before the caller blocks on the
    // oldest one.
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return jobs_.front()->done; });
    lock.unlock();
    Drain(false);
  }
}

void TPdfWriter::Drain(bool all) {
  while (!jobs_.empty()) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // An unfinished job at the front holds back finished ones behind it; this is what keeps the
      // file the same for any number of threads.
      if (!jobs_.front()->done) {
        if (!all) return;
        done_.wait(lock, [this] { return jobs_.front()->done; });
      }
    }
    std::unique_ptr<TJob> job = std::move(jobs_.front());
    jobs_.pop_front();
    if (job->failed) throw std::bad_alloc();
    // The same test as in Stream: the deflated form is used only when it is smaller.
    const bool packed = job->packed.size() < job->data.size();
    WriteStream(job->object, job->dict, job->data.data(), job->data.size(),
                packed ? &job->packed : nullptr, {});
  }
}

void TPdfWriter::Put(const void* data, size_t size) {
  // An empty piece must not reach the digest, which would take in a word for it.
  if (size == 0) return;
  digest_.Add(data, size);
  offset_ += size;
  // After the first failure the sink is left alone, but offset and digest go on, so callers can
  // run to the end and ask Failed.
  if (!failed_ && !sink_(data, size)) failed_ = true;
}

int TPdfWriter::Reserve() {
  // The constructor makes entry 0, which PDF keeps for the head of the free list, so the first
  // number given out is 1.
  entries_.emplace_back();
  return static_cast<int>(entries_.size() - 1);
}

void TPdfWriter::Begin(int object) {
  TEntry& e = entries_.at(object);
  if (e.written) throw std::logic_error("PDF object " + std::to_string(object) + " written twice");
  // The offset is taken before any byte of the object goes out, so nothing may be put between
  // Begin and the header in head_.
  e.offset = offset_;
  e.written = true;
  head_.Clear();
  head_ << object << " 0 obj\n";
}

void TPdfWriter::Object(int object, std::string_view body) {
  TEntry& e = entries_.at(object);
  if (e.written) throw std::logic_error("PDF object " + std::to_string(object) + " written twice");
  e.written = true;
  e.index = static_cast<int>(pending_.size());
  pending_.push_back(object);
  // Offsets count from the first body: if object 7 has a body of 4 bytes, its line break makes 5,
  // and with object 8 next the index reads "7 0 8 5 ".
  pending_index_ << object << ' ' << pending_bodies_.Size() << ' ';
  pending_bodies_ << body << '\n';
  if (pending_.size() >= 100) FlushObjects();
}

void TPdfWriter::FlushObjects() {
  if (pending_.empty()) return;
  const int stream = Reserve();
  // For an object inside a stream the offset field holds the stream's number, which is known only
  // now.
  for (int o : pending_)
    entries_[o].offset = static_cast<uint64_t>(stream);
  TPdfBuffer dict;
  // First is the length of the index alone, so it has to be read before the bodies are appended to
  // the same buffer.
  dict << "/Type/ObjStm/N " << pending_.size() << "/First " << pending_index_.Size();
  pending_index_ << pending_bodies_.Str();
  Stream(stream, dict.Str(), pending_index_.Str().data(), pending_index_.Size(), true);
  pending_.clear();
  pending_index_.Clear();
  pending_bodies_.Clear();
}

void TPdfWriter::Stream(int object, std::string_view dict, const void* data, size_t size,
                        bool compress, std::string_view filter) {
  // Queued jobs go out first, so that this object lands behind them.
  Drain(true);
  bool packed = false;
  if (compress && filter.empty() && size > 32) {
    deflater_.Compress(data, size, packed_);
    packed = packed_.size() < size;
  }
  WriteStream(object, dict, data, size, packed ? &packed_ : nullptr, filter);
  // A huge picture's buffer should not stay for the rest of the document.
  if (packed_.capacity() > (size_t{1} << 22)) std::string().swap(packed_);
}

void TPdfWriter::WriteStream(int object, std::string_view dict, const void* data, size_t size,
                             const std::string* packed, std::string_view filter) {
  Begin(object);
  head_ << "<<" << dict;
  if (packed != nullptr) {
    head_ << "/Filter/FlateDecode";
  } else if (!filter.empty()) {
    head_ << "/Filter/" << filter;
  }
  head_ << "/Length " << (packed != nullptr ? packed->size() : size) << ">>\nstream\n";
  Put(head_.Str());
  if (packed != nullptr) {
    Put(packed->data(), packed->size());
  } else {
    Put(data, size);
  }
  // The line break before endstream is not part of Length.
  Put("\nendstream\nendobj\n");
}

void TPdfWriter::Finish(int catalog, int info) {
  Drain(true);
  FlushObjects();
  const int xref = Reserve();
  // The table lists its own stream too, so this entry is filled in before the table is built.
  // Nothing is put until that stream is written, so the offset holds.
  entries_[xref].offset = offset_;
  entries_[xref].written = true;
  std::string id;
  for (uint64_t v : {digest_.a, digest_.b})
    for (int shift = 60; shift >= 0; shift -= 4)
      id.push_back(kHex[(v >> shift) & 15]);
  // Type, offset (or object stream), generation (or index), big-endian.
  const int offset_bytes = offset_ > 0xFFFFFFFFull ? 8 : 4;
  std::string table;
  table.reserve(entries_.size() * (3 + offset_bytes));
  auto put = [&table](uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
      table.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TEntry& e = entries_[i];
    if (i == 0) {
      put(0, 1), put(0, offset_bytes), put(65535, 2);
      continue;
    }
    // A number that was reserved but never written ends here with an exception.
    if (!e.written) throw std::logic_error("PDF object " + std::to_string(i) + " not written");
    put(e.index < 0 ? 1 : 2, 1);
    put(e.offset, offset_bytes);
    put(e.index < 0 ? 0 : static_cast<uint64_t>(e.index), 2);
  }
  TPdfBuffer d;
  d << "/Type/XRef/Size " << entries_.size() << "/W[1 " << offset_bytes << " 2]/Root ";
  d.Ref(catalog);
  if (info > 0) {
    d << "/Info ";
    d.Ref(info);
  }
  d << "/ID[<" << id << "><" << id << ">]";
  const uint64_t start = offset_;
  // Begin refuses an entry marked as written, so the mark is taken back for the real write.
  entries_[xref].written = false;
  Stream(xref, d.Str(), table.data(), table.size(), true);
  TPdfBuffer tail;
  tail << "startxref\n" << static_cast<long long>(start) << "\n%%EOF\n";
  Put(tail.Str());
}

}  // namespace kiv::detail
