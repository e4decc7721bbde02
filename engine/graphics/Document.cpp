/*
 * Writes a report page by page as PDF, PNG, SVG or a JSON recording, through temporary files that
 * become the outputs on Commit. TPageDocument owns the device context, the canvas and the state
 * flags and runs the sequence BeginPage, EndPage, Commit; a subclass supplies OpenPage, ClosePage,
 * Finish, Publish and Discard. Between BeginPage and EndPage the device context draws into the
 * backend that OpenPage returned. A failure while a page is opened or closed, or during Commit,
 * aborts the whole document, and CheckOpen then refuses further work.
 */
#include "engine/graphics/Document.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

#include "engine/base/AtomicFile.h"
#include "engine/base/Exception.h"
#include "engine/base/OutputLock.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/detail/CairoBackend.h"
#include "engine/graphics/detail/DeviceContext.h"
#include "engine/graphics/detail/RecordingBackend.h"

namespace kiv {

namespace {

void DeleteDc(TDeviceContext* dc) {
  delete dc;
}

// Stream callback for cairo, with the TAtomicFile as closure. A failed write is reported as a
// status, since an exception must not cross cairo's C code; CheckCairo later turns that status
// into EStreamError.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<TAtomicFile*>(closure);
  return file->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t WriteToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void CheckCairo(cairo_status_t status, const std::string& target) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw EStreamError("Cannot write file \"" + target + "\": " + cairo_status_to_string(status));
}

// lstat does not follow links, so a dangling symbolic link with a page's name counts as an
// existing file. An lstat error of whatever kind gives false.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// lock is true for an output of a single file and false for PNG and SVG pages, which the lock of
// their set covers. inputs is a raw pointer: the copy of the options held by TPageDocument shares
// ownership and keeps it valid while the document's files exist.
TAtomicFileOptions FileOptions(const TDocumentOptions& options, bool lock) {
  TAtomicFileOptions o;
  o.inputs = options.inputs.get();
  o.lock = lock;
  o.on_wait = options.warn;
  return o;
}

// "dir/report.png" -> ("dir/report", ".png"); a path without that extension keeps its name.
std::pair<std::string, std::string> SplitNumbered(const std::string& path, const char* ext) {
  const std::string e = ext;
  // The comparison ignores case but the extension keeps its spelling: "dir/Report.PNG" gives
  // "dir/Report" and ".PNG", while "report" gives "report" and ".png". A path that is nothing but
  // the extension is not split, so the base is not empty.
  if (path.size() > e.size()) {
    std::string tail = path.substr(path.size() - e.size());
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (tail == e)
      return {path.substr(0, path.size() - e.size()), path.substr(path.size() - e.size())};
  }
  return {path, e};
}

// PNG, SVG: one file per page. PDF: one file.
class TCairoDocument final : public TPageDocument {
 public:
  TCairoDocument(TOutputFormat format, const std::string& path, const TDocumentOptions& options)
      : TPageDocument(format, options),
        path_(path),
        backend_(format == TOutputFormat::Png ? detail::TCairoBackend::TKind::Raster
                                              : detail::TCairoBackend::TKind::Vector) {
    // The PDF's temporary is made here, so a path that cannot be written fails in Open. PNG and
    // SVG take just the lock of the set now and make their files page by page in OpenPage.
    if (format == TOutputFormat::Pdf) {
      pdf_file_ = std::make_unique<TAtomicFile>(path_, FileOptions(options, true));
      // The size in points is a starting value; OpenPage sets the real one for each page.
      pdf_ = cairo_pdf_surface_create_for_stream(WriteToFile, pdf_file_.get(), 595, 842);
      CheckCairo(cairo_surface_status(pdf_), path_);
      if (!options.title.empty())
        cairo_pdf_surface_set_metadata(pdf_, CAIRO_PDF_METADATA_TITLE, options.title.c_str());
      if (!options.creator.empty())
        cairo_pdf_surface_set_metadata(pdf_, CAIRO_PDF_METADATA_CREATOR, options.creator.c_str());
    } else {
      std::tie(base_, ext_) = SplitNumbered(path_, format == TOutputFormat::Png ? ".png" : ".svg");
      // One lock for the whole set: two runs never interleave their pages.
      set_lock_ = std::make_unique<TOutputLock>(base_ + ext_, options.warn);
    }
  }

  // Discard has to run here: once the base destructor is reached, this override and the surfaces
  // and files it releases are gone.
  ~TCairoDocument() override { Discard(); }

  std::vector<std::string> OutputFiles() const override {
    if (Format() == TOutputFormat::Pdf) return {path_};
    std::vector<std::string> out;
    // PageCount includes a page that is still open, so the list grows with BeginPage and is empty
    // before the first page.
    for (int i = 1; i <= PageCount(); ++i)
      out.push_back(PagePath(i));
    return out;
  }

 protected:
  detail::TBackend& OpenPage(const detail::TPageSetup& page) override {
    // Factors from device pixels to points: 4961 pixels at 600 dpi are 4961 * 72 / 600 = 595.32
    // points.
    const double sx = 72.0 / page.dpi_x, sy = 72.0 / page.dpi_y;
    switch (Format()) {
      case TOutputFormat::Pdf:
        // Cairo takes a new PDF page size only before anything is drawn on the page, so this
        // precedes the Attach.
        cairo_pdf_surface_set_size(pdf_, page.width * sx, page.height * sy);
        backend_.Attach(pdf_, sx, sy, /*white_paper=*/true);
        break;
      case TOutputFormat::Svg: {
        // The file joins page_files_ before the surface is made, so that Discard reaches it after
        // a failure and the status check can name its target.
        page_files_.push_back(
            std::make_unique<TAtomicFile>(PagePath(page.number), FileOptions(Options(), false)));
        // The page is written once its text layer has joined cairo's drawing.
        svg_page_.clear();
        svg_text_.clear();
        page_surface_ = cairo_svg_surface_create_for_stream(WriteToString, &svg_page_,
                                                            page.width * sx, page.height * sy);
        CheckCairo(cairo_surface_status(page_surface_), page_files_.back()->Target());
        cairo_svg_surface_set_document_unit(page_surface_, CAIRO_SVG_UNIT_PT);
        backend_.Attach(page_surface_, sx, sy);
        backend_.SetTextLayer(&svg_text_, sx, sy);
        break;
      }
      case TOutputFormat::Png: {
        page_files_.push_back(
            std::make_unique<TAtomicFile>(PagePath(page.number), FileOptions(Options(), false)));
        page_surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, page.width, page.height);
        CheckCairo(cairo_surface_status(page_surface_), page_files_.back()->Target());
        // A new cairo image starts with every channel at zero, which is black in RGB24; the white
        // fill makes it paper.
        cairo_t* cr = cairo_create(page_surface_);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        backend_.Attach(page_surface_, 1, 1, /*white_paper=*/true);
        break;
      }
      // Open sends the recording format to TRecordingDocument, so this case just completes the
      // switch.
      case TOutputFormat::Recording:
        break;
    }
    return backend_;
  }

  void ClosePage() override {
    // The backend lets go of the surface first, because nothing may be drawn on a surface once it
    // is finished.
    backend_.Detach();
    switch (Format()) {
      case TOutputFormat::Pdf:
        cairo_surface_show_page(pdf_);
        CheckCairo(cairo_surface_status(pdf_), path_);
        break;
      case TOutputFormat::Svg: {
        // Finishing makes cairo deliver the rest of the drawing to svg_page_; before this call the
        // closing tag searched for below may not be there.
        cairo_surface_finish(page_surface_);
        const cairo_status_t status = cairo_surface_status(page_surface_);
        cairo_surface_destroy(page_surface_);
        // Cleared before the check can throw: EndPage then calls Abort, and Discard would
        // otherwise destroy the same surface a second time.
        page_surface_ = nullptr;
        CheckCairo(status, page_files_.back()->Target());
        // Text above the drawing, as a report prints it over its backgrounds and frames.
        const size_t end = svg_page_.rfind("</svg>");
        if (end == std::string::npos)
          throw EStreamError("Cannot write file \"" + page_files_.back()->Target() +
                             "\": no SVG document");
        // The group goes in just before the last closing svg tag, which makes it the last child of
        // the root; SVG paints later elements over earlier ones.
        svg_text_.insert(0, "<g id=\"text\">\n");
        svg_text_ += "</g>\n";
        svg_page_.insert(end, svg_text_);
        if (!page_files_.back()->Write(svg_page_.data(), svg_page_.size()))
          page_files_.back()->Close();  // raises with the reason
        svg_page_.clear();
        svg_text_.clear();
        page_files_.back()->Close();
        break;
      }
      case TOutputFormat::Png: {
        cairo_surface_flush(page_surface_);
        // The status covers both cairo's encoding and the writes, as WriteToFile reports its
        // failures through it. It is kept in a variable so that the surface can be freed before
        // CheckCairo throws.
        const cairo_status_t status =
            cairo_surface_write_to_png_stream(page_surface_, WriteToFile, page_files_.back().get());
        cairo_surface_destroy(page_surface_);
        page_surface_ = nullptr;
        CheckCairo(status, page_files_.back()->Target());
        page_files_.back()->Close();
        break;
      }
      case TOutputFormat::Recording:
        break;
    }
  }

  void Finish() override {
    // Finishing the surface writes the end of the PDF through WriteToFile, so it must come before
    // the file is closed. PNG and SVG have nothing left to do here, since ClosePage closed each of
    // their files.
    if (pdf_ != nullptr) {
      cairo_surface_finish(pdf_);
      const cairo_status_t status = cairo_surface_status(pdf_);
      cairo_surface_destroy(pdf_);
      pdf_ = nullptr;
      CheckCairo(status, path_);
      pdf_file_->Close();
    }
  }

  void Publish() override {
    if (pdf_file_) {
      pdf_file_->Commit();
      return;
    }
    // Pages are renamed in page order while the lock of the set is still held; the lock is
    // released once the last one is in place.
    for (auto& f : page_files_)
      f->Commit();
    set_lock_.reset();
    // Pages of an earlier, longer output stay (this run did not write them), but would look
    // like pages of this one.
    int older = 0;
    // Counts the unbroken run of files after the last page. With 3 pages written and files 4, 5
    // and 7 present, older becomes 2 and the warning names 4 to 5; file 7 lies past the gap and is
    // not looked at.
    while (FileExists(PagePath(PageCount() + older + 1)))
      ++older;
    if (older > 0 && Options().warn)
      Options().warn("older pages " + PagePath(PageCount() + 1) +
                     (older > 1 ? " to " + PagePath(PageCount() + older) : std::string()) +
                     " are not part of this output");
  }

  // Can run after a failure at any stage, and again from the destructor, so each surface pointer
  // is tested and then cleared.
  void Discard() noexcept override {
    backend_.Detach();
    if (page_surface_ != nullptr) {
      cairo_surface_destroy(page_surface_);
      page_surface_ = nullptr;
    }
    // The surface goes before the file is discarded, because destroying it still calls WriteToFile
    // with pdf_file_ as closure.
    if (pdf_ != nullptr) {
      // Finishing writes to the temporary, which is removed right after.
      cairo_surface_destroy(pdf_);
      pdf_ = nullptr;
    }
    if (pdf_file_) pdf_file_->Discard();
    for (auto& f : page_files_)
      f->Discard();
    set_lock_.reset();
  }

 private:
  // Page 2 of "dir/report.png" is "dir/report-2.png".
  std::string PagePath(int n) const { return base_ + "-" + std::to_string(n) + ext_; }

  std::string path_;
  std::string base_;
  std::string ext_;
  detail::TCairoBackend backend_;
  std::unique_ptr<TAtomicFile> pdf_file_;
  cairo_surface_t* pdf_ = nullptr;
  // The open SVG or PNG page, null between pages; PDF keeps one surface, pdf_, for the whole
  // document.
  cairo_surface_t* page_surface_ = nullptr;
  std::string svg_page_;  // cairo's drawing of the open SVG page
  std::string svg_text_;  // its text layer
  std::vector<std::unique_ptr<TAtomicFile>> page_files_;
  std::unique_ptr<TOutputLock> set_lock_;
};

}  // namespace

// ---- TPageDocument --------------------------------------------------------------------------

TPageDocument::TPageDocument(TOutputFormat format, const TDocumentOptions& options)
    : format_(format), options_(options), dc_(nullptr, DeleteDc) {
  // Until the first page the context has the default resolution of TDeviceCaps and no backend; the
  // font is set to 8 points at that resolution.
  TDeviceCaps caps;
  caps.technology = options.technology;
  dc_.reset(new TDeviceContext(caps, options.fonts ? options.fonts : CurrentFontModel(), nullptr));
  // The canvas holds a plain pointer to the context. dc_ is declared before canvas_ in the class,
  // so the canvas is destroyed first.
  canvas_ = std::make_unique<TCanvas>(dc_.get());
  canvas_->Font().SetPixelsPerInch(caps.dpi_y);
  canvas_->Font().SetSize(8);
}

TPageDocument::~TPageDocument() = default;

std::unique_ptr<TPageDocument> TPageDocument::Open(TOutputFormat format, const std::string& path,
                                                   const TDocumentOptions& options) {
  if (format == TOutputFormat::Recording) {
    if (path.empty()) return std::make_unique<TRecordingDocument>(options);
    return std::make_unique<TRecordingDocument>(path, options);
  }
  return std::make_unique<TCairoDocument>(format, path, options);
}

void TPageDocument::CheckOpen() const {
  // A document ends in one of two final states, and both refuse pages and a second Commit.
  if (committed_) throw Exception("The document was committed");
  if (aborted_) throw Exception("The document was aborted");
}

TSize TPageDocument::MaxPageSize(TOutputFormat format, int dpi_x, int dpi_y) {
  constexpr int kMaxInt = std::numeric_limits<int>::max();
  switch (format) {
    case TOutputFormat::Png:
      return TSize{32767, 32767};
    case TOutputFormat::Pdf:
    case TOutputFormat::Svg: {
      // Past 2^23 points cairo's fixed-point coordinates overflow and it aborts.
      constexpr double kMaxPoints = 8388607;
      const auto pixels = [](int dpi) {
        // At 600 dpi the limit is 8388607 * 600 / 72 = 69905058 pixels. From 18433 dpi up the
        // product passes the largest int, so it is capped before the cast, which would otherwise
        // be undefined.
        return dpi <= 0 ? 0 : static_cast<int>(std::min<double>(kMaxInt, kMaxPoints * dpi / 72));
      };
      return TSize{pixels(dpi_x), pixels(dpi_y)};
    }
    case TOutputFormat::Recording:
      break;
  }
  return TSize{kMaxInt, kMaxInt};
}

TCanvas& TPageDocument::BeginPage(int width, int height, int dpi_x, int dpi_y) {
  CheckOpen();
  // These checks throw before anything is opened, so a refused page leaves the document usable,
  // unlike a failure further down.
  if (in_page_) throw Exception("A page is already begun");
  if (width <= 0 || height <= 0 || dpi_x <= 0 || dpi_y <= 0)
    throw Exception("Invalid page size or resolution");
  if (const TSize max = MaxPageSize(dpi_x, dpi_y); width > max.cx || height > max.cy) {
    throw Exception("A page of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is larger than this output takes at " + std::to_string(dpi_x) + " x " +
                    std::to_string(dpi_y) + " dpi (" + std::to_string(max.cx) + " x " +
                    std::to_string(max.cy) + " at most)");
  }
  detail::TPageSetup page;
  page.number = pages_ + 1;
  page.width = width;
  page.height = height;
  page.dpi_x = dpi_x;
  page.dpi_y = dpi_y;
  // Starts from the current capabilities so that fields not set below carry over from page to
  // page.
  TDeviceCaps caps = dc_->Caps();
  caps.dpi_x = dpi_x;
  caps.dpi_y = dpi_y;
  caps.width = width;
  caps.height = height;
  caps.technology = options_.technology;
  caps.bits_per_pixel = 24;
  // The backend must be ready before the context is pointed at it. A failure here ends the
  // document, not just the page, and pages_ has not yet counted the page.
  try {
    detail::TBackend& backend = OpenPage(page);
    backend.BeginPage(page);
    dc_->SetCaps(caps);
    dc_->SetBackend(&backend);
    dc_->StartPage();
  } catch (...) {
    Abort();
    throw;
  }
  // SetPixelsPerInch leaves the pixel height alone, so the size is read before and set again
  // after. 8 points are a height of -11 at 96 dpi and -67 at 600 dpi; without this step the text
  // would shrink as the resolution rises.
  TFont& font = canvas_->Font();
  if (font.GetPixelsPerInch() != dpi_y) {
    const int size = font.GetSize();
    font.SetPixelsPerInch(dpi_y);
    font.SetSize(size);
  }
  canvas_->Refresh();
  in_page_ = true;
  ++pages_;
  return *canvas_;
}

void TPageDocument::EndPage() {
  CheckOpen();
  if (!in_page_) throw Exception("No page is begun");
  // Cleared first, so that a failure below does not leave the page marked as open.
  in_page_ = false;
  try {
    dc_->FinishPage();
    dc_->Backend().EndPage();
    // The context is cut off from the backend before ClosePage detaches and frees the surface, so
    // that drawing between pages cannot reach it.
    dc_->SetBackend(nullptr);
    ClosePage();
  } catch (...) {
    Abort();
    throw;
  }
}

void TPageDocument::Commit() {
  CheckOpen();
  // CheckOpen stands outside the try, so a second Commit throws without discarding anything.
  // committed_ is set after Publish succeeds, and from then on Abort does nothing.
  try {
    if (in_page_) EndPage();
    Finish();
    Publish();
    committed_ = true;
  } catch (...) {
    // EndPage has already aborted when it was the one that failed.
    if (!aborted_) Abort();
    throw;
  }
}

void TPageDocument::Abort() {
  if (committed_ || aborted_) return;
  // Set before the cleanup, so that a repeated call returns at once.
  aborted_ = true;
  in_page_ = false;
  dc_->SetBackend(nullptr);
  Discard();
}

// ---- TRecordingDocument ---------------------------------------------------------------------

struct TRecordingDocument::TImpl {
  detail::TRecordingBackend backend;
  std::unique_ptr<TAtomicFile> file;
  std::string path;
  bool keep = true;
  // Pages written to the file so far; it decides between the opening line break and a comma.
  int written = 0;
};

TRecordingDocument::TRecordingDocument(const TDocumentOptions& options, bool keep)
    : TPageDocument(TOutputFormat::Recording, options), impl_(std::make_unique<TImpl>()) {
  impl_->keep = keep;
}

TRecordingDocument::TRecordingDocument(const std::string& path, const TDocumentOptions& options)
    : TPageDocument(TOutputFormat::Recording, options), impl_(std::make_unique<TImpl>()) {
  impl_->path = path;
  impl_->keep = options.keep_pages;
  impl_->file = std::make_unique<TAtomicFile>(path, FileOptions(options, true));
  // The rest of the JSON follows in ClosePage and Finish: two pages A and B give the head, a line
  // break, A, a comma and line break, B, a line break and "]}". The length leaves out the
  // terminating zero.
  static const char kHead[] = "{\"pages\": [";
  impl_->file->Write(kHead, sizeof kHead - 1);
}

TRecordingDocument::~TRecordingDocument() {
  Discard();
}

// ClosePage replaces the record with an empty one, so between pages this refers to a blank page.
const TRecordedPage& TRecordingDocument::CurrentPage() const {
  return impl_->backend.Page();
}

std::vector<std::string> TRecordingDocument::OutputFiles() const {
  if (impl_->path.empty()) return {};
  return {impl_->path};
}

detail::TBackend& TRecordingDocument::OpenPage(const detail::TPageSetup&) {
  return impl_->backend;
}

void TRecordingDocument::ClosePage() {
  // The JSON is written before the record is moved into pages_, since the move empties it. Without
  // keep the record is simply dropped, which keeps memory flat over a long run.
  TRecordedPage& page = impl_->backend.Page();
  if (impl_->file) {
    std::string json = impl_->written == 0 ? "\n" : ",\n";
    json += RecordedPageToJson(page);
    if (!impl_->file->Write(json.data(), json.size()))
      throw EStreamError("Cannot write file \"" + impl_->path + "\"");
    ++impl_->written;
  }
  if (impl_->keep) {
    // This pages_ is the recording's own list; the base class's private page counter has the same
    // name.
    pages_.push_back(std::move(page));
  }
  page = TRecordedPage{};
}

void TRecordingDocument::Finish() {
  if (!impl_->file) return;
  // Without pages the file reads {"pages": []}, still valid JSON.
  const char* tail = impl_->written == 0 ? "]}\n" : "\n]}\n";
  if (!impl_->file->Write(tail, std::char_traits<char>::length(tail)))
    throw EStreamError("Cannot write file \"" + impl_->path + "\"");
  impl_->file->Close();
}

void TRecordingDocument::Publish() {
  if (impl_->file) impl_->file->Commit();
}

void TRecordingDocument::Discard() noexcept {
  if (impl_ && impl_->file) impl_->file->Discard();
}

}  // namespace kiv
