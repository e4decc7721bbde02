// kivqr palette: the palette bitmaps of the design-time library as BMP files, and a PNG sheet
// that shows them enlarged with their names.

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "app/DesignCommands.h"
#include "design/PaletteBitmaps.h"
#include "engine/base/Exception.h"
#include "engine/base/Files.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/Document.h"

namespace kivqr {

namespace {

constexpr int kScale = 4;
constexpr int kCell = 160;  // the width of one entry of the sheet
constexpr int kColumns = 7;
// The name starts 6 pixels below the enlarged bitmap, and the next row's bitmap 36 below it, which
// leaves 30 pixels for the text.
constexpr int kRowHeight = kiv::kPaletteBitmapSize * kScale + 36;

// The document writes numbered pages into a private folder; the one page is renamed.
void WriteSheet(const std::string& dir) {
  // The folder lies inside dir so that the finished sheet can be renamed within it. mkdtemp fills
  // in the X characters in place.
  std::string pattern = dir + "/.kivqr-palette-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    throw kiv::EStreamError("Cannot create a temporary folder in \"" + dir + "\"");
  // Declared before the document, so on each way out the document is destroyed first and the
  // folder is removed after it.
  struct TRemove {
    std::string path;
    ~TRemove() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } scratch{pattern};

  const std::vector<std::string>& names = kiv::PaletteBitmapNames();
  // Rounds up to whole rows: 7 names give 13 / 7 = 1 row, and 8 names give 14 / 7 = 2.
  const int rows = static_cast<int>((names.size() + kColumns - 1) / kColumns);
  kiv::TDocumentOptions options;
  options.technology = kiv::DT_RASDISPLAY;
  std::unique_ptr<kiv::TPageDocument> doc =
      kiv::TPageDocument::Open(kiv::TOutputFormat::Png, scratch.path + "/sheet.png", options);
  // The extra 8 pixels are the top margin, which is added to each y below as well.
  kiv::TCanvas& canvas = doc->BeginPage(kColumns * kCell, rows * kRowHeight + 8, 96, 96);
  canvas.Brush().SetColor(kiv::clWhite);
  // Fills the whole page, so the cells left empty in the last row are white too.
  canvas.FillRect({0, 0, kColumns * kCell, rows * kRowHeight + 8});
  canvas.Font().SetName(U"DejaVu Sans");
  canvas.Font().SetSize(8);
  for (size_t i = 0; i < names.size(); ++i) {
    // The pointer is used at once, so a name in PaletteBitmapNames needs a resource under the same
    // name.
    const std::vector<uint8_t>& bytes = *kiv::FindDesignResource(names[i]);
    kiv::TBitmap bmp;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    bmp.LoadFromStream(in);
    // The remainder is the column and the quotient the row: entry 8 goes to column 1 of row 1, so
    // x is 160.
    const int x = static_cast<int>(i % kColumns) * kCell;
    const int y = static_cast<int>(i / kColumns) * kRowHeight + 8;
    const int size = kiv::kPaletteBitmapSize * kScale;
    // Centres the bitmap in its cell, while the name below starts 6 pixels from the cell's left
    // edge.
    const int left = x + (kCell - size) / 2;
    canvas.StretchDraw({left, y, left + size, y + size}, bmp);
    canvas.TextOut(x + 6, y + size + 6, kiv::FromUtf8(names[i]));
  }
  doc->EndPage();
  doc->Commit();
  std::error_code ec;
  // Has to follow Commit, which finishes the numbered page file. The folder's clean-up then finds
  // the page already moved out.
  std::filesystem::rename(scratch.path + "/sheet-1.png", dir + "/palette.png", ec);
  if (ec) throw kiv::EStreamError("Cannot write \"" + dir + "/palette.png\": " + ec.message());
}

}  // namespace

int Palette(const std::vector<std::string>& args, const TGlobalOptions&) {
  std::string dir;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" || args[i] == "--output") {
      if (i + 1 >= args.size()) throw UsageError{args[i] + " needs a folder"};
      dir = args[++i];
    } else {
      throw UsageError{"palette takes only -o DIR"};
    }
  }
  if (dir.empty()) throw UsageError{"palette needs -o DIR"};
  // Creates the last folder of the path but not its parents. An existing entry is accepted here,
  // and the test below refuses it if it is not a folder.
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
    throw kiv::EStreamError("Cannot create the folder \"" + dir + "\": " + std::strerror(errno));
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    throw kiv::EStreamError("\"" + dir + "\" is not a folder");
  // The BMP files are written before the sheet, so they stay in place if drawing the sheet fails.
  for (const std::string& name : kiv::PaletteBitmapNames()) {
    const std::vector<uint8_t>& bytes = *kiv::FindDesignResource(name);
    kiv::WriteFileAtomically(
        dir + "/" + name + ".bmp",
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  WriteSheet(dir);
  return 0;
}

}  // namespace kivqr
