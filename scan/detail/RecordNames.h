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

// $FILE_NAME: the first name (other than the short DOS one) names the record and gives
// its parent; a name under another parent, or another name, becomes a copy in links. An
// extension record's copy takes its base record's attributes, sizes and dates (base: the
// base record's entry, nil when there is none yet). Returns what is wrong with a name
// that cannot be taken (nil when nothing is): one no file can have, a short name that is
// no short name, or a name the record holds already in that folder; or what is wrong with
// one taken all the same: a name in no namespace, taken as a long name unless it has a
// short name's form. A name whose bytes could be another's is taken in a form of its own
// (FileNameRules.h).
const char* TakeFileName(const RecordBytes& bytes, const AttributeView& attribute, TMFT_RECORD& target,
                         THardLinkList& links, const TMFT_RECORD* base);

}  // namespace veltrum::scan::detail
