// The names a table record holds ($FILE_NAME), taken into the record being decoded: the
// first long name names it and gives its folder, every other becomes a further name (a
// copy of the record under that name, which counts for nothing so that the file is
// counted once). A name no file can have is refused and said why; the short DOS names
// are never shown.
#pragma once

#include <cstdint>

#include "scan/HardLinkList.h"
#include "scan/MftRecord.h"
#include "scan/detail/RecordBytes.h"

namespace veltrum::scan::detail {

// What became of one $FILE_NAME: refused as damage (why), a short name, or taken as the
// record's own name or a copy in links, told as damage all the same when shown is set.
struct TNameTaken {
  const char* damage = nullptr;  // what is wrong with it; nil when nothing is
  bool shortName = false;
  bool shown = false;  // taken in spite of its damage
};

// $FILE_NAME: the first name (other than the short DOS one) names the record and gives
// its parent; a name under another parent, or another name, becomes a copy in links. Names
// are the same only unit for unit: names that differ in case alone are two names (the
// POSIX namespace holds them), and the DOS name of a long one is never shown. An
// extension record's copy takes its base record's attributes, sizes and dates (base: the
// base record's entry, nil when there is none yet). Refused: a name no file can have, a
// short name that is no short name, or a name the record holds already in that folder;
// told but taken all the same: a name in no namespace, taken as a long name unless it has
// a short name's form. A name whose bytes could be another's is taken in a form of its
// own (FileNameRules.h).
TNameTaken TakeFileName(const RecordBytes& bytes, const AttributeView& attribute, TMFT_RECORD& target,
                        THardLinkList& links, const TMFT_RECORD* base);

}  // namespace veltrum::scan::detail
