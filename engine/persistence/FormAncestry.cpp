/*
 * Works out which form files an inherited form descends from, by parsing the form files and
 * scanning the Pascal units in its own folder and the extra ones. FindAncestors builds a
 * TAncestorFinder, whose constructor gathers the candidates and class declarations before the
 * first question is asked, then climbs one ancestor at a time. A class declaration found in a unit
 * decides the ancestor; without one, the candidates' component names are compared. Names are
 * compared in lower case, and answers are cached in the candidates. The climb collects the nearest
 * ancestor first, and the result is handed out reversed.
 */
#include "engine/persistence/FormAncestry.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "engine/base/Files.h"
#include "engine/base/String.h"
#include "engine/streaming/FormFile.h"

namespace kiv {

namespace fs = std::filesystem;
using form::TFormObject;
using form::TObjectKind;

namespace {

// Deeper chains than this are taken for a loop the visited check missed.
constexpr size_t kMaxDepth = 64;

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the cast
  // through unsigned char.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The extensions passed in must be lower case and include the dot: "REPORT.DFM" is compared as
// ".dfm".
bool HasExtension(const fs::path& p, std::initializer_list<const char*> exts) {
  const std::string ext = Lower(p.extension().string());
  for (const char* e : exts) {
    if (ext == e) return true;
  }
  return false;
}

using TNames = std::set<std::string>;  // lower-case component names

// Names of the components below the root: those the file makes itself, and those it marks
// as made by an ancestor.
void CollectNames(const TFormObject& node, TNames& own, TNames& inherited) {
  // The sets are flat: a component nested in a band lands beside the band itself. An unnamed child
  // adds nothing, but its children are still visited.
  for (const TFormObject& child : node.Children) {
    if (!child.Name.empty())
      (child.Kind == TObjectKind::Object ? own : inherited).insert(Lower(child.Name));
    CollectNames(child, own, inherited);
  }
}

// A parsed form file along with what the finder has learned about it so far; the optional fields
// stay unset until a search first needs them.
struct TCandidate {
  std::string path;
  TFormObject tree;
  bool binary = false;
  TNames own, inherited;
  // The ancestor's index once known; -1 for none.
  std::optional<int> ancestor;
  // True while this form's ancestor or names are being worked out, so that a search coming back to
  // it stops instead of recursing without end.
  bool searching = false;
  std::optional<TNames> all;  // own and inherited names with the ancestors' names
};

class TAncestorFinder {
 public:
  // Folder order matters: the form's own folder goes first, and both the first class declaration
  // and the first matching candidate win.
  TAncestorFinder(const std::string& self, const std::vector<std::string>& folders) {
    std::error_code ec;
    // The canonical form lets AddForm recognise the file however the caller spelled its path.
    self_ = fs::weakly_canonical(self, ec);
    std::vector<std::string> dirs{DirName(self)};
    dirs.insert(dirs.end(), folders.begin(), folders.end());
    std::set<fs::path> seen;
    for (const std::string& dir : dirs) {
      const fs::path canonical = fs::weakly_canonical(dir, ec);
      // A folder given twice, or under two spellings, is scanned once; one that cannot be resolved
      // is passed over.
      if (ec || !seen.insert(canonical).second) continue;
      std::vector<fs::path> files;
      for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
      }
      // Directory iteration has no defined order, so sorting keeps the choice between equal
      // candidates the same from run to run.
      std::sort(files.begin(), files.end());
      for (const fs::path& f : files) {
        if (HasExtension(f, {".dfm", ".xfm"})) {
          AddForm(f);
        } else if (HasExtension(f, {".pas", ".pp"})) {
          AddUnit(f);
        }
      }
    }
  }

  // The ancestor of a form: by the unit's declaration, else by the inherited names.
  std::optional<int> AncestorOf(const TFormObject& tree, const TNames& own, const TNames& inherited,
                                int self_index) {
    auto unit = declared_.find(Lower(tree.ClassName));
    if (unit != declared_.end()) {
      // The first candidate of the declared class wins. The form being loaded is not a candidate
      // itself and passes -1, which excludes nothing here.
      for (size_t i = 0; i < candidates_.size(); ++i) {
        if (static_cast<int>(i) != self_index &&
            Lower(candidates_[i].tree.ClassName) == unit->second)
          return static_cast<int>(i);
      }
      // A declared ancestor without a form file ends the search; falling back to names could pick
      // a form that contradicts the unit.
      return std::nullopt;
    }
    if (inherited.empty()) return std::nullopt;  // nothing to tell an ancestor by
    std::optional<int> best;
    size_t best_extra = 0;
    for (size_t i = 0; i < candidates_.size(); ++i) {
      TCandidate& c = candidates_[i];
      if (static_cast<int>(i) == self_index || SameText(c.tree.ClassName, tree.ClassName)) continue;
      // A form that inherits what this one makes descends from it.
      if (std::any_of(own.begin(), own.end(),
                      [&](const std::string& n) { return c.inherited.count(n) != 0; }))
        continue;
      // nullptr means the candidate is already part of the search under way, or the depth limit
      // was reached, so it cannot be judged here.
      const TNames* all = AllNames(static_cast<int>(i));
      if (all == nullptr) continue;
      // std::includes needs both ranges sorted, which std::set provides.
      if (!std::includes(all->begin(), all->end(), inherited.begin(), inherited.end())) continue;
      // The nearest ancestor holds the fewest components the form does not mention.
      const size_t extra = all->size() - inherited.size();
      // With inherited names {title, detail}, a form holding just those has extra 0 and beats one
      // that also holds footer, with extra 1. The strict comparison keeps the earlier candidate on
      // a tie.
      if (!best || extra < best_extra) {
        best = static_cast<int>(i);
        best_extra = extra;
      }
    }
    return best;
  }

  // Answers for a candidate and remembers the result, a failed search included, so each form is
  // searched for once.
  std::optional<int> AncestorOf(int i) {
    TCandidate& c = candidates_[i];
    if (c.tree.Kind != TObjectKind::Inherited) return std::nullopt;
    if (!c.ancestor) {
      c.searching = true;
      const std::optional<int> found = AncestorOf(c.tree, c.own, c.inherited, i);
      candidates_[i].searching = false;
      candidates_[i].ancestor = found.value_or(-1);
    }
    const int a = *candidates_[i].ancestor;
    return a < 0 ? std::nullopt : std::optional<int>(a);
  }

  TCandidate& Candidate(int i) { return candidates_[i]; }

 private:
  void AddForm(const fs::path& file) {
    std::error_code ec;
    // The form itself is left out, or it could be found as its own ancestor.
    if (fs::weakly_canonical(file, ec) == self_) return;
    TCandidate c;
    c.path = file.string();
    try {
      form::TFormSource source;
      c.tree = form::ReadFormFile(c.path, &source);
      c.binary = source.Binary;
    } catch (const std::exception&) {
      return;  // not a form this system reads: not an ancestor either
    }
    CollectNames(c.tree, c.own, c.inherited);
    candidates_.push_back(std::move(c));
  }

  void AddUnit(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The callback gets views into text; Lower copies them, so the map does not depend on text
    // afterwards.
    ScanClassDeclarations(text, [this](std::string_view cls, std::string_view ancestor) {
      declared_.emplace(Lower(cls), Lower(ancestor));  // the first declaration holds
    });
  }

  // The names of a candidate and all its ancestors; nullptr while its chain is being
  // searched (a loop).
  const TNames* AllNames(int i) {
    if (candidates_[i].all) return &*candidates_[i].all;
    if (candidates_[i].searching || depth_ >= kMaxDepth) return nullptr;
    ++depth_;
    TNames all = candidates_[i].own;
    all.insert(candidates_[i].inherited.begin(), candidates_[i].inherited.end());
    if (std::optional<int> a = AncestorOf(i)) {
      // The search in AncestorOf has cleared the flag by now; it is set again for the climb, so a
      // chain leading back here gets nullptr.
      candidates_[i].searching = true;
      const TNames* up = AllNames(*a);
      candidates_[i].searching = false;
      // When the climb is cut short, the names gathered so far are kept and cached.
      if (up != nullptr) all.insert(up->begin(), up->end());
    }
    --depth_;
    candidates_[i].all = std::move(all);
    return &*candidates_[i].all;
  }

  fs::path self_;
  std::vector<TCandidate> candidates_;
  std::map<std::string, std::string> declared_;  // lower class -> lower ancestor class
  size_t depth_ = 0;
};

bool IsIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

void ScanClassDeclarations(std::string_view s,
                           const std::function<void(std::string_view, std::string_view)>& found) {
  // Tokens: identifiers (dotted names as one) and single symbols.
  std::vector<std::string_view> tokens;
  size_t i = 0;
  // Runs after each identifier. For "TMyReport = class(Base.TBaseReport)" the last five tokens are
  // TMyReport, =, class, ( and Base.TBaseReport, which reports TMyReport with TBaseReport. A
  // forward "class;" has no parenthesis and does not match.
  auto flush_tail = [&] {
    // Only the last few tokens matter for the pattern IDENT = class ( IDENT.
    if (tokens.size() < 5) return;
    const size_t n = tokens.size();
    if (tokens[n - 1].empty() || !IsIdentStart(tokens[n - 1][0])) return;
    if (tokens[n - 2] != "(" || !SameText(tokens[n - 3], std::string_view("class")) ||
        tokens[n - 4] != "=" || !IsIdentStart(tokens[n - 5][0]))
      return;
    std::string_view ancestor = tokens[n - 1];
    const size_t dot = ancestor.find_last_of('.');
    if (dot != std::string_view::npos) ancestor.remove_prefix(dot + 1);
    found(tokens[n - 5], ancestor);
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '{') {
      const size_t end = s.find('}', i + 1);
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else if (c == '(' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*)", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 2;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      const size_t end = s.find('\n', i);
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else if (c == '\'') {
      const size_t end = s.find('\'', i + 1);  // '' inside a string reads as two strings
      i = end == std::string_view::npos ? s.size() : end + 1;
      // The quote stands in for the string's text, so tokens on either side of it are not taken
      // for neighbours.
      tokens.emplace_back("'");
    } else if (IsIdentStart(c)) {
      size_t j = i + 1;
      // A dot joins two names only when an identifier follows: "end." gives the tokens "end" and
      // ".".
      while (j < s.size() &&
             (IsIdentChar(s[j]) || (s[j] == '.' && j + 1 < s.size() && IsIdentStart(s[j + 1]))))
        ++j;
      tokens.push_back(s.substr(i, j - i));
      i = j;
      flush_tail();
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      tokens.push_back(s.substr(i, 1));
      ++i;
    }
    // The pattern looks back five tokens, so keeping the last eight loses no match while the list
    // stays short on large units.
    if (tokens.size() > 64) tokens.erase(tokens.begin(), tokens.end() - 8);
  }
}

TAncestry FindAncestors(const std::string& path, const TFormObject& tree,
                        const std::vector<std::string>& folders) {
  TAncestry result;
  // A plain form returns an empty chain and no missing class, without reading any folder.
  if (tree.Kind != TObjectKind::Inherited) return result;
  TAncestorFinder finder(path, folders);
  TNames own, inherited;
  CollectNames(tree, own, inherited);
  std::optional<int> next = finder.AncestorOf(tree, own, inherited, -1);
  // These name the form whose ancestor is being sought, so a failed step reports the form where
  // the chain broke, not always the one passed in.
  std::string cls = tree.ClassName, cls_path = path;
  std::set<int> visited;
  std::vector<int> chain;
  while (true) {
    if (!next) {
      result.MissingClass = cls;
      result.MissingPath = cls_path;
      break;
    }
    // Ending here leaves MissingClass empty: a loop is not reported as a missing ancestor.
    if (!visited.insert(*next).second || chain.size() >= kMaxDepth) break;  // a loop
    chain.push_back(*next);
    const TCandidate& c = finder.Candidate(*next);
    if (c.tree.Kind != TObjectKind::Inherited) break;
    cls = c.tree.ClassName;
    cls_path = c.path;
    next = finder.AncestorOf(*next);
  }
  // For a form C that inherits B, which inherits A, chain holds B, A and the result A, B. The
  // trees are moved out, so the finder must not be queried after this.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TCandidate& c = finder.Candidate(*it);
    result.Chain.push_back({c.path, std::move(c.tree), c.binary});
  }
  return result;
}

}  // namespace kiv
