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
#include "scan/detail/RecordAccounts.h"
#include "scan/detail/RecordBytes.h"

namespace veltrum::scan::detail {

// $FILE_NAME: the first name (other than the short DOS one) names the record and gives
// its parent; a name under another parent, or another name, becomes a copy in links. An
// extension record's copy takes its base record's attributes, sizes and dates (base: the
// base record's entry, nil when there is none yet). Returns what is wrong with a name
// that cannot be taken (nil when nothing is); a name whose bytes could be another's is
// taken in a form of its own (FileNameRules.h). A short name that is no short name is
// not taken, but counted in looseShortNames, to be held against the Win32 names of its
// file once all are read.
const char* TakeFileName(const RecordBytes& bytes, const AttributeView& attribute, TMFT_RECORD& target,
                         THardLinkList& links, const TMFT_RECORD* base, std::uint32_t& looseShortNames);

// The Win32 names a record holds and its short names that are no short names, by folder,
// read again from its bytes: only records whose names are held against others' need
// them. Holder and Base are left to the caller.
std::vector<TNameFolder> NameFoldersOfRecord(const RecordBytes& bytes);

}  // namespace veltrum::scan::detail
