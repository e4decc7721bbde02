// Finding the ancestors of inherited forms: by a unit's class declaration, by the components
// an inherited form marks as inherited, across folders, and on the real chains of the corpus.

#include "engine/persistence/FormAncestry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/streaming/FormFile.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// A private directory for each test matters here because the search looks at whatever forms and
// units lie beside the one asked about.
class TFolder {
 public:
  TFolder() {
    // The X characters are replaced in place by mkdtemp, hence the modifiable string.
    std::string tmpl = (fs::temp_directory_path() / "kiv_ancestry_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would hold the same path, and the first destructor to run would delete the directory
  // under the other.
  TFolder(const TFolder&) = delete;
  TFolder& operator=(const TFolder&) = delete;
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string file = (path_ / name).string();
    // Names may carry folders, such as "lib/base.dfm", and an output stream does not create
    // missing directories.
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  std::string Path(const std::string& sub = "") const { return (path_ / sub).string(); }

 private:
  fs::path path_;
};

// A base report, two forms inheriting it, and one inheriting the first of them.
const char kBase[] =
    "object BaseRep: TBaseRep\n"
    "  object Footer: TQRBand\n"
    "    object PageNo: TQRSysData\n"
    "    end\n"
    "  end\n"
    "end\n";
// Marks Footer and PageNo as inherited, which kBase holds, and adds Sub, the component that later
// tells it apart from the other candidates.
const char kMiddle[] =
    "inherited MiddleRep: TMiddleRep\n"
    "  inherited Footer: TQRBand\n"
    "    inherited PageNo: TQRSysData\n"
    "    end\n"
    "  end\n"
    "  object Sub: TQRSubDetail\n"
    "  end\n"
    "end\n";
// Has more components than kBase but no Sub, so it fits neither as the leaf's ancestor nor as the
// nearest one for the middle form.
const char kSibling[] =
    "inherited SiblingRep: TSiblingRep\n"
    "  inherited Footer: TQRBand\n"
    "  end\n"
    "  object Title: TQRBand\n"
    "  end\n"
    "  object Extra1: TQRBand\n"
    "  end\n"
    "  object Extra2: TQRBand\n"
    "  end\n"
    "end\n";
// Needs both Sub and Footer. kBase and kSibling have Footer alone, which leaves kMiddle.
const char kLeaf[] =
    "inherited LeafRep: TLeafRep\n"
    "  inherited Sub: TQRSubDetail\n"
    "  end\n"
    "  inherited Footer: TQRBand\n"
    "  end\n"
    "end\n";

// Keeps the order of the chain, which runs from the farthest ancestor to the nearest.
std::vector<std::string> ChainNames(const TAncestry& a) {
  std::vector<std::string> names;
  for (const TAncestorForm& f : a.Chain)
    names.push_back(f.Tree.Name);
  return names;
}

// Reads the form before the search starts, so a file that cannot be read ends in an exception and
// not in an empty chain.
TAncestry Find(const std::string& file, const std::vector<std::string>& folders = {}) {
  return FindAncestors(file, form::ReadFormFile(file), folders);
}

TEST(FormAncestry, TheNearestFormHoldingTheInheritedComponentsIsTheAncestor) {
  TFolder dir;
  dir.Write("base.dfm", kBase);
  dir.Write("middle.dfm", kMiddle);
  dir.Write("sibling.dfm", kSibling);  // holds Footer too, but is not the leaf's ancestor
  // A property without a value does not parse. The search has to pass over this form, and over the
  // text file below, without failing.
  dir.Write("broken.dfm", "object X: TY\n  Z = \n");
  dir.Write("notes.txt", "inherited");
  const std::string leaf = dir.Write("leaf.dfm", kLeaf);
  TAncestry a = Find(leaf);
  // The leaf's Sub and Footer lead to the middle form, whose Footer and PageNo lead to the base.
  // The base begins with "object", so the chain ends there with no class missing.
  EXPECT_EQ(ChainNames(a), (std::vector<std::string>{"BaseRep", "MiddleRep"}));
  EXPECT_EQ(a.MissingClass, "");
  EXPECT_EQ(a.Chain[0].Path, dir.Path("base.dfm"));

  // The middle form's nearest ancestor is the base, not the sibling (which holds more).
  EXPECT_EQ(ChainNames(Find(dir.Path("middle.dfm"))), (std::vector<std::string>{"BaseRep"}));
  // A plain form has no ancestors.
  EXPECT_TRUE(Find(dir.Path("base.dfm")).Chain.empty());
}

TEST(FormAncestry, AUnitsDeclarationNamesTheAncestorClass) {
  TFolder dir;
  dir.Write("base.dfm", kBase);
  dir.Write("middle.dfm", kMiddle);
  // Without the unit the leaf would go to the middle form, which holds Sub and Footer.
  const std::string leaf = dir.Write("leaf.dfm", kLeaf);
  dir.Write("sub/leafunit.pas", "");
  // The commented declaration would give the middle form. The real one names Reports.TBaseRep,
  // whose unit prefix is dropped, so the leaf goes straight to the base and MiddleRep stays out of
  // the chain.
  dir.Write("leaf.pas",
            "unit leaf;\n"
            "{ TLeafRep = class(TMiddleRep) in a comment does not count }\n"
            "interface\n"
            "type\n"
            "  TLeafRep = class(Reports.TBaseRep)\n"
            "  end;\n");
  EXPECT_EQ(ChainNames(Find(leaf)), (std::vector<std::string>{"BaseRep"}));
}

TEST(FormAncestry, OtherFoldersAreSearchedAfterTheFormsOwn) {
  TFolder dir;
  dir.Write("lib/base.dfm", kBase);
  const std::string middle = dir.Write("reports/middle.dfm", kMiddle);
  TAncestry alone = Find(middle);
  EXPECT_TRUE(alone.Chain.empty());
  // MissingClass and MissingPath name the form whose ancestor was not found, here the form asked
  // about, and not the ancestor itself.
  EXPECT_EQ(alone.MissingClass, "TMiddleRep");
  EXPECT_EQ(alone.MissingPath, middle);
  EXPECT_EQ(ChainNames(Find(middle, {dir.Path("lib")})), (std::vector<std::string>{"BaseRep"}));
  EXPECT_THROW(Find(dir.Path("reports/none.dfm")), std::exception);
}

TEST(FormAncestry, AChainEndsAtAMissingAncestorOrALoop) {
  TFolder dir;
  const std::string leaf = dir.Write("leaf.dfm", kLeaf);
  dir.Write("middle.dfm", kMiddle);
  // What was found is kept: the leaf reaches the middle form, and the search stops there. The
  // missing entries therefore name the middle form and no longer the leaf.
  TAncestry a = Find(leaf);
  EXPECT_EQ(ChainNames(a), (std::vector<std::string>{"MiddleRep"}));
  EXPECT_EQ(a.MissingClass, "TMiddleRep");  // the base is not there
  EXPECT_EQ(a.MissingPath, dir.Path("middle.dfm"));

  // Two ancestors that name each other as theirs: the chain stops where it comes round.
  TFolder loop;
  const std::string one = loop.Write("one.dfm", "inherited One: TOne\nend\n");
  loop.Write("two.dfm", "inherited Two: TTwo\nend\n");
  loop.Write("three.dfm", "inherited Three: TThree\nend\n");
  // These forms mark no components as inherited, so only the declarations link them, and the
  // unit's file name matches none of the forms. One leads to Two, Two to Three, and Three back to
  // Two, which is already in the chain.
  loop.Write("units.pas",
             "type TOne = class(TTwo) end; TTwo = class(TThree) end;\n"
             "TThree = class(TTwo) end;");
  TAncestry l = Find(one);
  EXPECT_EQ(ChainNames(l), (std::vector<std::string>{"Three", "Two"}));
  // A loop is not reported as a missing ancestor, unlike the form below that names itself.
  EXPECT_EQ(l.MissingClass, "");
  // An ancestor that is the form itself is no ancestor.
  loop.Write("self.pas", "type TFour = class(TFour) end;");
  const std::string four = loop.Write("four.dfm", "inherited Four: TFour\nend\n");
  EXPECT_EQ(Find(four).MissingClass, "TFour");
}

TEST(FormAncestry, ClassDeclarationsInPascalSource) {
  struct TCase {
    const char* what;
    const char* source;
    std::vector<std::pair<std::string, std::string>> found;
  };
  // Only a class with a parenthesised ancestor gives a pair. The first name in the parentheses
  // counts, without its unit prefix, so interfaces are left out, as are forward declarations and
  // metaclasses. An unclosed comment swallows the rest of the source, and TC is not found.
  const TCase cases[] = {
      {"plain", "type TA = class(TB)", {{"TA", "TB"}}},
      {"spaces and case", "TA=CLASS ( TB , IFoo )", {{"TA", "TB"}}},
      {"unit-qualified ancestor", "TA = class(Vcl.Forms.TForm)", {{"TA", "TForm"}}},
      {"forward and metaclass", "TA = class; TM = class of TA; TC = class(TA)", {{"TC", "TA"}}},
      {"comments",
       "(* TA = class(TB) *) // TC = class(TD)\n{ TE = class(TF) } TG = class(TH)",
       {{"TG", "TH"}}},
      {"string", "s := 'TA = class(TB)'; TX = class(TY)", {{"TX", "TY"}}},
      {"unterminated comment", "TA = class(TB) { TC = class(TD)", {{"TA", "TB"}}},
      {"nothing", "", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, std::string>> got;
    ScanClassDeclarations(c.source, [&](std::string_view a, std::string_view b) {
      got.emplace_back(std::string(a), std::string(b));
    });
    EXPECT_EQ(got, c.found);
  }
}

// The root of the path is a macro set by the build; the test below skips itself when the folder is
// not there.
const fs::path kCorpus = fs::path(KIV_SHARED_DIR) / "corpus" / "dfm";

TEST(FormAncestry, TheChainsOfTheCorpus) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "corpus not present";
  // A chain and a missing class can occur together: rTasks reaches DBDataReport, and it is that
  // form's own ancestor which is unknown.
  struct TCase {
    const char* file;
    std::vector<std::string> chain;
    const char* missing;
  };
  // rDBDataReport marks nothing inherited and no unit is there: its ancestor stays unknown.
  const TCase cases[] = {
      {"rDBDataReport.dfm", {}, "TDBDataReport"},
      {"rTasks.dfm", {"DBDataReport"}, "TDBDataReport"},
      {"rBaseOperationsReport.dfm", {"DBDataReport", "MasterDetailReport"}, "TDBDataReport"},
      {"unRptNotaPagoBancoLegales.dfm", {"qrMoldeCarta"}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    // The binary folder is searched in addition to the corpus folder in which the form lies.
    TAncestry a = Find((kCorpus / c.file).string(), {(kCorpus / "binary").string()});
    EXPECT_EQ(ChainNames(a), c.chain);
    EXPECT_EQ(a.MissingClass, c.missing);
  }
}

}  // namespace
}  // namespace kiv
