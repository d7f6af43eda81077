// The names a table record holds ($FILE_NAME), taken into the record being decoded: the
// first long name names it and gives its folder, every other becomes a further name (a
// copy of the record under that name, which counts for nothing so that the file is
// counted once). A name no file can have is refused and said why; the short DOS names
// are never shown.
#pragma once

#include <cstdint>
#include <vector>

#include "scan/HardLinkList.h"
#include "scan/MftRecord.h"
#include "scan/detail/RecordBytes.h"

namespace veltrum::scan::detail {

// $FILE_NAME: the first name (other than the short DOS one) names the record and gives
// its parent; a name under another parent, or another name, becomes a copy in links. An
// extension record's copy takes its base record's attributes, sizes and dates (base: the
// base record's entry, nil when there is none yet). Returns what is wrong with a name
// that cannot be taken, or that is taken in a form of its own (nil when nothing is). A
// short name that is no short name is not taken, but its folder is kept in
// looseShortNames, to be held against the file's other names once all are read.
const char* TakeFileName(const RecordBytes& bytes, const AttributeView& attribute, TMFT_RECORD& target,
                         THardLinkList& links, const TMFT_RECORD* base, std::vector<std::uint64_t>& looseShortNames);

// Whether a short name that is no short name, in the given folder, stands alone there:
// no other name of the record (the one it is named by, or a further one) lies in it.
bool ShortNameStandsAlone(std::uint64_t folder, const TMFT_RECORD& target, const THardLinkList& links);

}  // namespace veltrum::scan::detail
