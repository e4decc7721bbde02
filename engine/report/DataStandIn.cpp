/*
 * Rewrites nodes of a form tree so that a named component becomes a CSV or SQLite data set.
 * ParseDataStandIn turns the option text into a description, and ApplyDataStandIn searches the
 * tree and has Replace change each match in place. Only the tree is touched; no component is
 * created and no file is opened here.
 */
#include "engine/report/DataStandIn.h"

#include "engine/base/Exception.h"
#include "engine/base/String.h"

namespace kiv {

using form::TFormObject;
using form::TFormProperty;
using form::TFormValue;
using form::TValueType;

namespace {

// Takes the line of the replaced object, so a later message about the made-up property can point
// to a real place in the form.
TFormProperty StringProperty(const std::string& name, const std::string& value, int line) {
  TFormProperty p;
  p.Name = name;
  p.Line = line;
  p.Value.Type = TValueType::String;
  p.Value.Str = FromUtf8(value);
  p.Value.Line = line;
  return p;
}

void Replace(TFormObject& node, const TDataStandIn& s) {
  std::vector<TFormProperty> kept;
  for (TFormProperty& p : node.Properties) {
    if (SameText(p.Name, std::string_view("Left")) || SameText(p.Name, std::string_view("Top")) ||
        SameText(p.Name, std::string_view("Tag"))) {
      kept.push_back(std::move(p));
    } else if (s.Kind == TDataStandIn::TKind::SQLite && p.Value.Type == TValueType::Ident &&
               (SameText(p.Name, std::string_view("DataSource")) ||
                SameText(p.Name, std::string_view("MasterSource")))) {
      p.Name = "DataSource";
      kept.push_back(std::move(p));
    }
  }
  if (s.Kind == TDataStandIn::TKind::Csv) {
    node.ClassName = "TCsvDataSet";
    kept.push_back(StringProperty("FileName", s.File, node.Line));
  } else {
    node.ClassName = "TSQLiteQuery";
    kept.push_back(StringProperty("DatabaseName", s.File, node.Line));
    TFormProperty sql;
    sql.Name = "SQL.Strings";
    sql.Line = node.Line;
    sql.Value.Type = TValueType::List;
    sql.Value.Line = node.Line;
    TFormValue line;
    line.Type = TValueType::String;
    line.Str = FromUtf8(s.Query);
    line.Line = node.Line;
    sql.Value.Items.push_back(std::move(line));
    kept.push_back(std::move(sql));
  }
  node.Properties = std::move(kept);
}

// Tests descendants only, never the node passed in, so the tree's root is not replaced. The search
// also continues below a replaced node, whose children remain.
int ApplyBelow(TFormObject& node, const TDataStandIn& s) {
  int n = 0;
  for (TFormObject& child : node.Children) {
    if (SameText(child.Name, s.Name)) {
      Replace(child, s);
      ++n;
    }
    n += ApplyBelow(child, s);
  }
  return n;
}

}  // namespace

TDataStandIn ParseDataStandIn(const std::string& text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    throw Exception("a data stand-in needs NAME=FILE.csv or NAME=FILE:QUERY, not \"" + text + "\"");
  TDataStandIn s;
  s.Name = text.substr(0, eq);
  const std::string rest = text.substr(eq + 1);
  // The first colon decides the kind: "Q1=x.db:select a=1" gives Q1, x.db and the query "select
  // a=1", while "Q1=x.csv" has no colon and is read as CSV.
  const size_t colon = rest.find(':');
  if (colon == std::string::npos) {
    s.Kind = TDataStandIn::TKind::Csv;
    s.File = rest;
  } else {
    s.Kind = TDataStandIn::TKind::SQLite;
    s.File = rest.substr(0, colon);
    s.Query = rest.substr(colon + 1);
    if (s.Query.find_first_not_of(" \t\r\n") == std::string::npos)
      throw Exception("the data stand-in for " + s.Name + " names no query after \"" + s.File +
                      ":\"");
  }
  if (s.File.empty()) throw Exception("the data stand-in for " + s.Name + " names no file");
  return s;
}

int ApplyDataStandIn(TFormObject& tree, const TDataStandIn& stand_in) {
  return ApplyBelow(tree, stand_in);
}

}  // namespace kiv
