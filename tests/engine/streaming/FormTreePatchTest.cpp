/*
 * Checks that an edit is carried over to a file's own tree. The edit is given as two trees, before
 * and after; only what differs between them is applied to the third, so whatever else the file
 * holds stays as it was. Results are compared as written text, which leaves layout and line
 * numbers out of it.
 */
#include "engine/streaming/FormTreePatch.h"

#include <gtest/gtest.h>

#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormWriter.h"

namespace kiv::form {
namespace {

TFormObject Read(const char* text) {
  return ReadForm(text, TFormSource{"<memory>"});
}

TEST(FormTreePatch, CarriesChangesOverToTheFilesOwnTree) {
  // What the components write before and after the edit.
  const TFormObject before = Read(
      "object R: TForm\n  A = 1\n  B = 2.5\n  C = 'x'\n"
      "  object P: TPanel\n    Tag = 1\n  end\n  object Q: TPanel\n  end\nend\n");
  const TFormObject after = Read(
      "object R: TForm\n  A = 1\n  B = 3.5\n  N = True\n"
      "  object P: TPanel\n    Tag = 1\n  end\n  object Q: TPanel\n    Tag = 4\n  end\nend\n");
  struct Case {
    const char* name;
    const char* file;      // the file as read
    const char* expected;  // the file written back
    int changes;
  };
  // The four changes in the first case are B, the dropped C, the new N and Q's Tag. 'Unknown' is
  // in neither tree of the edit and stays. The second file never had C, so its removal doesn't
  // count and three remain.
  const Case cases[] = {
      {"in place, the file's number kind kept, dropped removed, new after its neighbour",
       "object R: TForm\n  A = 1\n  B = 2.5d\n  C = 'x'\n  Unknown = 9\n"
       "  object P: TPanel\n    Tag = 1\n  end\n  object Q: TPanel\n  end\nend\n",
       "object R: TForm\n  A = 1\n  B = 3.5d\n  N = True\n  Unknown = 9\n"
       "  object P: TPanel\n    Tag = 1\n  end\n  object Q: TPanel\n    Tag = 4\n  end\nend\n",
       4},
      {"an inherited file that does not mention the object gets it as inherited",
       "inherited R: TForm\n  B = 2.5\nend\n",
       "inherited R: TForm\n  B = 3.5\n  N = True\n  inherited Q: TPanel\n    Tag = 4\n  end\n"
       "end\n",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormObject file = Read(c.file);
    EXPECT_EQ(ApplyFormChanges(before, after, file), c.changes);
    EXPECT_EQ(WriteTextForm(file), WriteTextForm(Read(c.expected)));
  }
  // Nothing changed: nothing touched.
  TFormObject file = Read("object R: TForm\n  B = 2.5d\nend\n");
  // The file differs from 'before' in many places, but with equal trees there is no edit to apply.
  EXPECT_EQ(ApplyFormChanges(before, before, file), 0);
  EXPECT_EQ(WriteTextForm(file), WriteTextForm(Read("object R: TForm\n  B = 2.5d\nend\n")));
}

}  // namespace
}  // namespace kiv::form
