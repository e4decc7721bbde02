/*
 * Describes the data classes to a class registry, so that their properties and events can be
 * reached by name. RegisterDataClasses does this with one chained call per class, passing accessor
 * pointers, default values and a group name. The enumeration tables above it supply the value
 * names for enum and set properties, and small accessor functions hand the same tables to other
 * code.
 */
#include "engine/data/DataClasses.h"

#include "engine/data/CsvDataSet.h"
#include "engine/data/DataSource.h"
#include "engine/data/Field.h"
#include "engine/data/MemDataSet.h"
#include "engine/data/SQLiteQuery.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

namespace {

// Walks the type range in order and prefixes the bare names from FieldTypeName, so "Integer"
// becomes "ftInteger". A type added at the end of the enumeration needs the loop bound here and
// the name table in DataSet.cpp extended together.
TEnumInfo MakeFieldTypes() {
  TEnumInfo info{"TFieldType", {}};
  for (int t = ftUnknown; t <= ftSingle; ++t)
    info.Names.push_back(std::string("ft") + FieldTypeName(static_cast<TFieldType>(t)));
  return info;
}

const TEnumInfo kFieldKinds{
    "TFieldKind", {"fkData", "fkCalculated", "fkLookup", "fkInternalCalc", "fkAggregate"}};
const TEnumInfo kProviderFlags{
    "TProviderFlag",
    {"pfInUpdate", "pfInWhere", "pfInKey", "pfHidden", "pfRefreshOnInsert", "pfRefreshOnUpdate"}};
// A set value keeps each flag in the bit given by its ordinal. If the ordinals follow the order of
// names in kProviderFlags, the default is 1 | 2 = 3.
constexpr int64_t kDefaultProviderFlags = (1 << pfInUpdate) | (1 << pfInWhere);
constexpr const char* kGroup = "Data";

}  // namespace

// The static is made on the first call, and the language makes concurrent first callers wait for
// it. Being local, it also avoids depending on the order in which file-scope objects of different
// sources are initialised.
const TEnumInfo& FieldTypeInfo() {
  static const TEnumInfo info = MakeFieldTypes();  // built once, read-only afterwards
  return info;
}
const TEnumInfo& FieldKindInfo() {
  return kFieldKinds;
}
const TEnumInfo& ProviderFlagInfo() {
  return kProviderFlags;
}

// Order within a chain matters: Stored and NotStored qualify the property named just before them,
// so a property inserted between the two would take over the condition. TField's Index is marked
// NotStored this way.
void RegisterDataClasses(TClassRegistry& r) {
  // Data sets.
  r.Register<TDataSet>()
      .Bool("Active", &TDataSet::GetActive, &TDataSet::SetActive, false)
      .Event("BeforeOpen", &TDataSet::BeforeOpen)
      .Event("AfterOpen", &TDataSet::AfterOpen)
      .Event("BeforeClose", &TDataSet::BeforeClose)
      .Event("AfterClose", &TDataSet::AfterClose)
      .Event("BeforeScroll", &TDataSet::BeforeScroll)
      .Event("AfterScroll", &TDataSet::AfterScroll)
      .Group(kGroup);
  r.Register<TSQLiteQuery>()
      .Str("DatabaseName", &TSQLiteQuery::GetDatabaseName, &TSQLiteQuery::SetDatabaseName)
      .Component<TDataSource>("DataSource", &TSQLiteQuery::GetDataSource,
                              &TSQLiteQuery::SetDataSource)
      .Object<TStrings>("SQL", &TSQLiteQuery::GetSQL)
      .Group(kGroup);
  // The Stored tests repeat the initial values of delimiter_ and quote_char_, so a changed default
  // must be changed in both places. A delimiter of "," tests false and ";" tests true; an empty
  // QuoteChar also tests true, which keeps "no quoting" distinct from the default. FieldTypes
  // passes only a getter because the set owns that list object.
  r.Register<TCsvDataSet>()
      .Str("FileName", &TCsvDataSet::GetFileName, &TCsvDataSet::SetFileName)
      .Str("Delimiter", &TCsvDataSet::GetDelimiter, &TCsvDataSet::SetDelimiter)
      .Stored([](TCsvDataSet& d) { return d.GetDelimiter() != U","; })
      .Str("QuoteChar", &TCsvDataSet::GetQuoteChar, &TCsvDataSet::SetQuoteChar)
      .Stored([](TCsvDataSet& d) { return d.GetQuoteChar() != U"\""; })
      .Object<TStrings>("FieldTypes", &TCsvDataSet::GetFieldTypes)
      .Component<TDataSource>("DataSource", &TCsvDataSet::GetDataSource,
                              &TCsvDataSet::SetDataSource)
      .Str("MasterFields", &TCsvDataSet::GetMasterFields, &TCsvDataSet::SetMasterFields)
      .Group(kGroup);
  r.Register<TMemDataSet>().Group(kGroup);

  r.Register<TDataSource>()
      .Bool("AutoEdit", &TDataSource::GetAutoEdit, &TDataSource::SetAutoEdit, true)
      .Component<TDataSet>("DataSet", &TDataSource::GetDataSet, &TDataSource::SetDataSet)
      .Bool("Enabled", &TDataSource::GetEnabled, &TDataSource::SetEnabled, true)
      .Event("OnDataChange", &TDataSource::OnDataChange)
      .Event("OnStateChange", &TDataSource::OnStateChange)
      .Event("OnUpdateData", &TDataSource::OnUpdateData)
      .Group(kGroup);
  // Registered with neither properties nor a group, unlike the data source above.
  r.Register<TDataLink>();

  // Fields, with the properties persistent fields carry in form files.
  r.Register<TField>()
      .Enum("Alignment", &TField::GetAlignment, &TField::SetAlignment, AlignmentInfo(),
            taLeftJustify)
      .Str("DefaultExpression", &TField::GetDefaultExpression, &TField::SetDefaultExpression)
      .Str("DisplayLabel", &TField::GetDisplayLabel, &TField::SetDisplayLabel)
      .Stored(&TField::IsDisplayLabelStored)
      .Int("DisplayWidth", &TField::GetDisplayWidth, &TField::SetDisplayWidth)
      .Stored(&TField::IsDisplayWidthStored)
      .Str("EditMask", &TField::GetEditMask, &TField::SetEditMask)
      .Enum("FieldKind", &TField::GetFieldKind, &TField::SetFieldKind, kFieldKinds, fkData)
      .Str("FieldName", &TField::GetFieldName, &TField::SetFieldName)
      .Int("Index", &TField::GetIndex, &TField::SetIndex)
      .NotStored()
      .Str("Origin", &TField::GetOrigin, &TField::SetOrigin)
      .Set("ProviderFlags", &TField::GetProviderFlags, &TField::SetProviderFlags, kProviderFlags,
           kDefaultProviderFlags)
      .Bool("ReadOnly", &TField::GetReadOnly, &TField::SetReadOnly, false)
      .Bool("Required", &TField::GetRequired, &TField::SetRequired, false)
      .Bool("Visible", &TField::GetVisible, &TField::SetVisible, true)
      .Group(kGroup);

  // Size uses TField's accessors but is published per class, because the default differs: 20 here,
  // 4 for TBCDField and 0 for TBlobField. TField's own entry leaves it out.
  r.Register<TStringField>()
      .Bool("FixedChar", &TStringField::GetFixedChar, &TStringField::SetFixedChar, false)
      .Int("Size", &TField::GetSize, &TField::SetSize, 20)
      .Bool("Transliterate", &TStringField::GetTransliterate, &TStringField::SetTransliterate, true)
      .Group(kGroup);
  r.Register<TWideStringField>().Group(kGroup);

  // Publishes Alignment a second time with the same accessors as TField, only to change the
  // default from left to right justified.
  r.Register<TNumericField>()
      .Enum("Alignment", &TField::GetAlignment, &TField::SetAlignment, AlignmentInfo(),
            taRightJustify)
      .Str("DisplayFormat", &TNumericField::GetDisplayFormat, &TNumericField::SetDisplayFormat)
      .Str("EditFormat", &TNumericField::GetEditFormat, &TNumericField::SetEditFormat);
  r.Register<TIntegerField>()
      .Int("MaxValue", &TIntegerField::GetMaxValue, &TIntegerField::SetMaxValue, 0)
      .Int("MinValue", &TIntegerField::GetMinValue, &TIntegerField::SetMinValue, 0)
      .Group(kGroup);
  r.Register<TSmallintField>().Group(kGroup);
  r.Register<TWordField>().Group(kGroup);
  r.Register<TAutoIncField>().Group(kGroup);
  // The limits go through TLargeintField's own accessors, not those of TIntegerField.
  r.Register<TLargeintField>()
      .Int("MaxValue", &TLargeintField::GetMaxValue, &TLargeintField::SetMaxValue, 0)
      .Int("MinValue", &TLargeintField::GetMinValue, &TLargeintField::SetMinValue, 0)
      .Group(kGroup);
  r.Register<TFloatField>()
      .Bool("Currency", &TFloatField::GetCurrency, &TFloatField::SetCurrency, false)
      .Float("MaxValue", &TFloatField::GetMaxValue, &TFloatField::SetMaxValue)
      .Float("MinValue", &TFloatField::GetMinValue, &TFloatField::SetMinValue)
      .Int("Precision", &TFloatField::GetPrecision, &TFloatField::SetPrecision, 15)
      .Group(kGroup);
  // Shares the Currency accessors of TFloatField but reverses the default: here false is the value
  // that departs from it.
  r.Register<TCurrencyField>()
      .Bool("Currency", &TFloatField::GetCurrency, &TFloatField::SetCurrency, true)
      .Group(kGroup);
  r.Register<TBCDField>()
      .Bool("Currency", &TBCDField::GetCurrency, &TBCDField::SetCurrency, false)
      .Float("MaxValue", &TBCDField::GetMaxValue, &TBCDField::SetMaxValue)
      .Float("MinValue", &TBCDField::GetMinValue, &TBCDField::SetMinValue)
      .Int("Precision", &TBCDField::GetPrecision, &TBCDField::SetPrecision, 0)
      .Int("Size", &TField::GetSize, &TField::SetSize, 4)
      .Group(kGroup);

  r.Register<TBooleanField>()
      .Str("DisplayValues", &TBooleanField::GetDisplayValues, &TBooleanField::SetDisplayValues)
      .Group(kGroup);
  r.Register<TDateTimeField>()
      .Str("DisplayFormat", &TDateTimeField::GetDisplayFormat, &TDateTimeField::SetDisplayFormat)
      .Group(kGroup);
  r.Register<TDateField>().Group(kGroup);
  r.Register<TTimeField>().Group(kGroup);

  // The blob classes publish the same BlobType accessors and differ in the default: ftBlob here,
  // then ftMemo, ftWideMemo and ftGraphic below. FieldTypeInfo supplies the names, so it must
  // cover each of these types.
  r.Register<TBlobField>()
      .Enum("BlobType", &TBlobField::GetBlobType, &TBlobField::SetBlobType, FieldTypeInfo(), ftBlob)
      .Int("Size", &TField::GetSize, &TField::SetSize, 0)
      .Group(kGroup);
  r.Register<TMemoField>()
      .Enum("BlobType", &TBlobField::GetBlobType, &TBlobField::SetBlobType, FieldTypeInfo(), ftMemo)
      .Group(kGroup);
  r.Register<TWideMemoField>()
      .Enum("BlobType", &TBlobField::GetBlobType, &TBlobField::SetBlobType, FieldTypeInfo(),
            ftWideMemo)
      .Group(kGroup);
  r.Register<TGraphicField>()
      .Enum("BlobType", &TBlobField::GetBlobType, &TBlobField::SetBlobType, FieldTypeInfo(),
            ftGraphic)
      .Bool("GraphicHeader", &TGraphicField::GetGraphicHeader, &TGraphicField::SetGraphicHeader,
            true)
      .Group(kGroup);
}

}  // namespace kiv
