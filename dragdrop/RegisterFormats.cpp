// The one place that fills the format map and the class registry, in the order the
// formats' start-up gives (which decides the order among equal priorities). Called
// once, explicitly, instead of relying on the order of static initialisers.
#include "dragdrop/DataFormat.h"
#include "dragdrop/FeedbackFormats.h"
#include "dragdrop/FileDescriptorFormats.h"
#include "dragdrop/FileFormats.h"
#include "dragdrop/GraphicsFormats.h"
#include "dragdrop/InternetFormats.h"
#include "dragdrop/TextFormats.h"

#include <mutex>

namespace veltrum::dragdrop {

namespace {

void RegisterFeedbackFormats() {
  RegisterDataFormat(TDataStreamDataFormat::Class);
  RegisterDataFormat(TFeedbackDataFormat::Class);
  for (auto* format : {&TPreferredDropEffectClipboardFormat::Class, &TPerformedDropEffectClipboardFormat::Class,
                       &TLogicalPerformedDropEffectClipboardFormat::Class, &TPasteSucceededClipboardFormat::Class,
                       &TInShellDragLoopClipboardFormat::Class, &TTargetCLSIDClipboardFormat::Class})
    RegisterFormat(*format);
}

void RegisterTextFormats() {
  RegisterDataFormat(TTextDataFormat::Class);
  for (auto* format : {&TAnsiTextClipboardFormat::Class, &TUnicodeTextClipboardFormat::Class,
                       &TRichTextClipboardFormat::Class, &TOEMTextClipboardFormat::Class, &TCSVClipboardFormat::Class,
                       &TLocaleClipboardFormat::Class})
    RegisterFormat(*format);
}

void RegisterShellIdListFormats() {
  RegisterDataFormat(TPIDLDataFormat::Class);
  RegisterFormat(TPIDLClipboardFormat::Class);
}

void RegisterFileFormats() {
  RegisterDataFormat(TFileDataFormat::Class);
  RegisterDataFormat(TFileMapDataFormat::Class);
  RegisterDataFormat(TDescribedFileStreamDataFormat::Class);
  for (auto* format :
       {&TAnsiFilenameClipboardFormat::Class, &TFileClipboardFormat::Class, &TPIDLClipboardFormat::Class,
        &TAnsiFilenameClipboardFormat::Class, &TUnicodeFilenameClipboardFormat::Class,
        &TAnsiFilenameMapClipboardFormat::Class, &TUnicodeFilenameMapClipboardFormat::Class,
        &TAnsiFileGroupDescriptorClipboardFormat::Class, &TUnicodeFileGroupDescriptorClipboardFormat::Class,
        &TFileContentsClipboardFormat::Class, &TFileContentsStreamClipboardFormat::Class,
        &TFileContentsStorageClipboardFormat::Class})
    RegisterFormat(*format);
}

void RegisterInternetFormats() {
  RegisterDataFormat(TURLDataFormat::Class);
  RegisterDataFormat(THTMLDataFormat::Class);
  RegisterDataFormat(TOutlookDataFormat::Class);
  for (auto* format : {&TAnsiURLClipboardFormat::Class, &THTMLClipboardFormat::Class, &TRFC822ClipboardFormat::Class})
    RegisterFormat(*format);
}

void RegisterGraphicsFormats() {
  RegisterDataFormat(TBitmapDataFormat::Class);
  RegisterDataFormat(TMetaFileDataFormat::Class);
  for (auto* format : {&TDIBClipboardFormat::Class, &TBitmapClipboardFormat::Class, &TPaletteClipboardFormat::Class,
                       &TEnhMetaFileClipboardFormat::Class, &TMetaFileClipboardFormat::Class})
    RegisterFormat(*format);
}

}  // namespace

void RegisterAllFormats() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterFeedbackFormats();
    RegisterTextFormats();
    RegisterShellIdListFormats();
    RegisterFileFormats();
    RegisterInternetFormats();
    RegisterGraphicsFormats();
  });
}

}  // namespace veltrum::dragdrop
