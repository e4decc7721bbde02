#pragma once
// Paged output for the report engine: open a document for a path and a format, draw each page
// on the canvas BeginPage returns, EndPage, and Commit.
//
// Nothing is written to the output path before Commit: the document writes temporary files in
// the target's folder and Commit renames them over the targets. Abort, a failure, or
// destruction without Commit removes every temporary and leaves any previous output as it was.
// Each page is written and freed at EndPage, so memory does not grow with the page count.
//
// Formats: Recording (JSON dump of every drawing call, described in the README), Png (one raster
// file per page), Pdf (one file, text kept as text, fonts embedded as subsets, JPEG pictures
// embedded as JPEG), Svg (one file per page). PNG and SVG pages of "dir/report.png" are written to
// "dir/report-1.png", "dir/report-2.png", ...; at Commit, older numbered files after the last
// page are removed so that the set stays consistent.
//
// Each page starts with a fresh device state (default alignment, no clip, ...); the canvas and
// its Pen, Brush and Font carry over from page to page. The canvas's Font measures at the
// page's vertical resolution (its PixelsPerInch follows the page, keeping its Size).
// Public header.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/FontModel.h"
#include "engine/graphics/PageRecording.h"

namespace kiv {

class TInputFiles;

namespace detail {
class TBackend;
struct TPageSetup;
}  // namespace detail

enum class TOutputFormat { Recording, Png, Pdf, Svg };

struct TDocumentOptions {
  /// Null: the calling thread's font model (Screen.h).
  std::shared_ptr<TFontModel> fonts;
  /// What GetDeviceCaps(TECHNOLOGY) reports: DT_RASPRINTER for paper output, DT_RASDISPLAY
  /// for preview surfaces, DT_METAFILE for metafile canvases.
  int technology = DT_RASPRINTER;
  /// PDF document information.
  std::string title;
  std::string creator = "KIVQR4";
  /// Recording to a file: also keep the pages in memory (Pages()).
  bool keep_pages = false;
  /// The run's inputs: no output file may replace one of them. Null: no check.
  std::shared_ptr<const TInputFiles> inputs;
  /// Notes for the user (waiting for another run's lock, older numbered pages left in place).
  std::function<void(const std::string&)> warn;
};

class TPageDocument {
 public:
  /// Opens a document writing to path. Raises EStreamError when the temporary file cannot be
  /// made (for PNG and SVG: at the first page).
  static std::unique_ptr<TPageDocument> Open(TOutputFormat format, const std::string& path,
                                             const TDocumentOptions& options = {});
  virtual ~TPageDocument();
  TPageDocument(const TPageDocument&) = delete;
  TPageDocument& operator=(const TPageDocument&) = delete;

  /// Starts a page of width x height device pixels at dpi_x x dpi_y (a 600-dpi A4 page is
  /// 4961 x 7016; at 254 dpi one pixel is 0.1 mm). Raises Exception when a page is open, the
  /// document was committed or aborted, or the size is not positive or beyond MaxPageSize.
  TCanvas& BeginPage(int width, int height, int dpi_x = 600, int dpi_y = 600);
  /// Writes the page and frees it.
  void EndPage();
  /// Ends an open page, finishes the output and renames it over the target(s). On failure
  /// every temporary is removed and the exception passes.
  void Commit();
  /// Removes every temporary; the targets stay as they were.
  void Abort();

  /// The largest page a format takes, in device pixels at dpi_x x dpi_y: PNG 32767 pixels a
  /// side (cairo's image limit), PDF and SVG 8388607 points a side (cairo's coordinate range,
  /// about 2.96 km), the recording any positive int. BeginPage refuses larger pages.
  static TSize MaxPageSize(TOutputFormat format, int dpi_x, int dpi_y);
  TSize MaxPageSize(int dpi_x, int dpi_y) const { return MaxPageSize(format_, dpi_x, dpi_y); }

  TOutputFormat Format() const { return format_; }
  bool InPage() const { return in_page_; }
  /// Pages begun so far.
  int PageCount() const { return pages_; }
  /// The canvas of the pages (drawing between pages goes nowhere).
  TCanvas& Canvas() { return *canvas_; }
  /// The files Commit writes (or wrote).
  virtual std::vector<std::string> OutputFiles() const = 0;

 protected:
  TPageDocument(TOutputFormat format, const TDocumentOptions& options);
  /// Prepares the backend for a page and returns it.
  virtual detail::TBackend& OpenPage(const detail::TPageSetup& page) = 0;
  /// Writes and frees the page.
  virtual void ClosePage() = 0;
  /// Completes the temporary files.
  virtual void Finish() = 0;
  /// Renames the temporaries over the targets.
  virtual void Publish() = 0;
  /// Removes the temporaries; never raises.
  virtual void Discard() noexcept = 0;
  const TDocumentOptions& Options() const { return options_; }

 private:
  void CheckOpen() const;

  TOutputFormat format_;
  TDocumentOptions options_;
  std::unique_ptr<TDeviceContext, void (*)(TDeviceContext*)> dc_;
  std::unique_ptr<TCanvas> canvas_;
  bool in_page_ = false;
  bool committed_ = false;
  bool aborted_ = false;
  int pages_ = 0;
};

/// The recording document: in memory (for tests: every page's ops as structures), or to a
/// JSON file written page by page.
class TRecordingDocument : public TPageDocument {
 public:
  /// In memory; keeps every page unless keep is false (a run that only measures and feeds an
  /// export). Commit writes nothing.
  explicit TRecordingDocument(const TDocumentOptions& options = {}, bool keep = true);
  /// To a JSON file; keeps pages in memory only with options.keep_pages.
  TRecordingDocument(const std::string& path, const TDocumentOptions& options);
  ~TRecordingDocument() override;

  /// The kept pages, in order (the open page is not among them).
  const std::vector<TRecordedPage>& Pages() const { return pages_; }
  /// The page being drawn.
  const TRecordedPage& CurrentPage() const;
  /// The JSON dump of the kept pages, as the file holds it.
  std::string Json() const { return RecordedPagesToJson(pages_); }
  std::vector<std::string> OutputFiles() const override;

 protected:
  detail::TBackend& OpenPage(const detail::TPageSetup& page) override;
  void ClosePage() override;
  void Finish() override;
  void Publish() override;
  void Discard() noexcept override;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  std::vector<TRecordedPage> pages_;
};

}  // namespace kiv
