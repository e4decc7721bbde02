/*
 * Prints a blob field through a hidden rich edit. The data set, data source and field name all
 * live in one link object that this control owns, and both link messages are answered from it. For
 * each record DetermineDefaultData asks that link for its field, refills the rich edit and only
 * then lets the base class carry on with the filled edit.
 */
#include "controls/DBRichText.h"

#include <exception>

#include "engine/controls/Messages.h"
#include "engine/data/Field.h"
#include "engine/richedit/RichEditMessages.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRDBRichText, TKivQRCustomRichText,
                    KIV_MESSAGE(TKivQRDBRichText, CM_GETDATALINK, CMGetDataLink),
                    KIV_MESSAGE(TKivQRDBRichText, KZM_GETDUALDATALINK, CMGetDataLink))

TKivQRDBRichText::TKivQRDBRichText(TComponent* AOwner)
    : TKivQRCustomRichText(AOwner), FDualDataLink(std::make_unique<TkzDualFieldDataLink>()) {
  // The base constructor fitted the rich edit with its own placement.
  AdjustInternalRE();
}

TKivQRDBRichText::~TKivQRDBRichText() {
  FDualDataLink.reset();
}

void TKivQRDBRichText::Notification(TComponent* AComponent, TOperation Operation) {
  TKivQRCustomRichText::Notification(AComponent, Operation);
  // unique_ptr clears its pointer before it deletes the link, so a notification that comes back
  // while the destructor's reset() runs finds null here and must skip the link.
  if (FDualDataLink) TkzDataBinding::Notification(FDualDataLink.get(), AComponent, Operation);
}

void TKivQRDBRichText::CMGetDataLink(TMessage& Message) {
  TkzDataBinding::AnswerLinkMessage(FDualDataLink.get(), Message);
}

void TKivQRDBRichText::SetDataSet(TDataSet* Value) {
  TkzDataBinding::SetDataSet(*this, *FDualDataLink, Value);
}

void TKivQRDBRichText::SetDataSource(TDataSource* Value) {
  TkzDataBinding::SetDataSource(*this, *FDualDataLink, Value);
}

void TKivQRDBRichText::SetDataField(const String& Value) {
  FDualDataLink->GetDataLink()->SetFieldName(Value);
  Invalidate();
}

String TKivQRDBRichText::GetPaintText() {
  const String field = GetDataField();
  return field.empty() ? FromUtf8(GetName()) : field;
}

void TKivQRDBRichText::AdjustInternalRE() {
  // A control 200 wide puts the edit at 201, outside its own area. The base can call this before
  // an edit exists, hence the null test.
  if (FRichEdit != nullptr) FRichEdit->SetLeft(GetWidth() + 1);
}

void TKivQRDBRichText::DetermineDefaultData() {
  CHARFORMAT cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK |
              CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
  FRichEdit->Perform(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<intptr_t>(&cf));
  GetLines()->Clear();
  // While CFE_AUTOCOLOR is set, the rich edit ignores crTextColor and uses the system text colour.
  cf.dwEffects &= ~CFE_AUTOCOLOR;
  FRichEdit->Perform(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<intptr_t>(&cf));

  PARAFORMAT pf;
  pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS |
              PFM_NUMBERING | PFM_OFFSETINDENT;
  // The PFA_ constants start at 1 and follow the order of TAlignment, so taLeftJustify (0) becomes
  // PFA_LEFT (1).
  pf.wAlignment = static_cast<uint16_t>(GetAlignment() + 1);
  FRichEdit->Perform(EM_SETPARAFORMAT, 0, reinterpret_cast<intptr_t>(&pf));

  // Without an active link or a blob field nothing is loaded, and the edit stays empty from the
  // Clear above, so no text of the previous record is printed again.
  TField* field = FDualDataLink->GetActive() ? FDualDataLink->GetDataLink()->GetField() : nullptr;
  if (field != nullptr && ClassCast<TBlobField>(field) != nullptr) {
    try {
      GetLines()->Assign(field);
    } catch (const std::exception&) {
      // The record prints what the rich edit holds after the failed load.
    }
  }
  TKivQRCustomRichText::DetermineDefaultData();
}

}  // namespace kiv
