#pragma once
// A data set of the system standing in for a component of a report file, for files whose own
// data sets are application or third-party classes.

#include <string>

#include "engine/streaming/FormTree.h"

namespace kiv {

struct TDataStandIn {
  enum class TKind { Csv, SQLite };
  /// The component replaced, found by name (case-insensitive) anywhere below the root.
  std::string Name;
  TKind Kind = TKind::Csv;
  /// The CSV file or the SQLite database; a relative name resolves against the report's folder.
  std::string File;
  /// The statement run on the database (SQLite only), as given: it is run, never composed.
  std::string Query;
};

/// Reads "NAME=FILE.csv" or "NAME=FILE:QUERY" (a database and, after the first colon, the
/// statement run on it). Raises Exception saying what is missing.
TDataStandIn ParseDataStandIn(const std::string& text);

/// Turns every object named like the stand-in into a TCsvDataSet or TSQLiteQuery of that name:
/// the class and the properties of the stand-in replace the component's own, except its
/// designer position, its tag and its master source (kept as the query's DataSource, whose
/// fields fill the statement's parameters). Its children (persistent fields) stay. Returns
/// how many objects were changed.
int ApplyDataStandIn(form::TFormObject& tree, const TDataStandIn& stand_in);

}  // namespace kiv
