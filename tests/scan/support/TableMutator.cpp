// The structure-aware table mutator; see TableMutator.h.
#include "tests/scan/support/TableMutator.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "platform/NtfsVolume.h"

namespace veltrum::scan::testing {
namespace {

constexpr std::size_t kStride = 512;
constexpr std::uint32_t kEndMarker = 0xFFFFFFFF;

struct FieldPlace {
  std::size_t offset;
  unsigned width;
  const char* name;
};

// The header of a file record. The first three lie outside the update sequence's care:
// they are changed on disk as they are.
constexpr FieldPlace kRecordHeader[] = {
    {0x00, 4, "signature"},          {0x04, 2, "update sequence offset"}, {0x06, 2, "update sequence count"},
    {0x08, 8, "log sequence number"}, {0x10, 2, "sequence number"},       {0x12, 2, "link count"},
    {0x14, 2, "first attribute offset"}, {0x16, 2, "flags"},              {0x18, 4, "bytes in use"},
    {0x1C, 4, "bytes allocated"},    {0x20, 8, "base record reference"},  {0x28, 2, "next attribute id"},
    {0x2C, 4, "record number"},
};
constexpr std::size_t kOnDiskFields = 3;

constexpr FieldPlace kAttributeHeader[] = {
    {0x00, 4, "type"}, {0x04, 4, "length"}, {0x08, 1, "non-resident"}, {0x09, 1, "name length"},
    {0x0A, 2, "name offset"}, {0x0C, 2, "flags"}, {0x0E, 2, "id"},
};
constexpr FieldPlace kResidentHeader[] = {{0x10, 4, "value length"}, {0x14, 2, "value offset"}, {0x16, 1, "indexed"}};
constexpr FieldPlace kNonResidentHeader[] = {
    {0x10, 8, "first VCN"},       {0x18, 8, "last VCN"},  {0x20, 2, "runs offset"}, {0x22, 2, "compression unit"},
    {0x28, 8, "allocated size"},  {0x30, 8, "data size"}, {0x38, 8, "initialized size"},
};

std::string Hex(std::uint64_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), digits[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + text;
}

bool OnDisk(const TableField& field) {
  return field.kind == TableField::Kind::RecordHeader && field.offset < kRecordHeader[kOnDiskFields].offset;
}

void AddRuns(std::span<const std::uint8_t> record, std::size_t attribute, std::size_t end, const std::string& prefix,
             std::vector<TableField>& fields) {
  std::size_t at = attribute + ReadField(record, attribute + 0x20, 2);
  for (unsigned run = 1; at < end && record[at] != 0; ++run) {
    const unsigned lengthBytes = record[at] & 0x0F;
    const unsigned offsetBytes = record[at] >> 4;
    if (lengthBytes > 8 || offsetBytes > 8 || at + 1 + lengthBytes + offsetBytes > end) return;
    const std::string name = prefix + "run " + std::to_string(run);
    fields.push_back({TableField::Kind::RunHeader, at, 1, name + " header"});
    if (lengthBytes > 0) fields.push_back({TableField::Kind::RunLength, at + 1, lengthBytes, name + " length"});
    if (offsetBytes > 0)
      fields.push_back({TableField::Kind::RunOffset, at + 1 + lengthBytes, offsetBytes, name + " offset"});
    at += 1 + lengthBytes + offsetBytes;
  }
}

// The values of a resident $FILE_NAME attribute: its folder, namespace and length, and
// its first and last units ("name unit 0" and "name unit 1"; a unit in the middle
// breaks a name as one at its ends does).
void AddNameValues(std::span<const std::uint8_t> record, std::size_t attribute, std::size_t end,
                   std::vector<TableField>& fields) {
  const std::size_t value = attribute + ReadField(record, attribute + 0x14, 2);
  const std::size_t valueLength = ReadField(record, attribute + 0x10, 4);
  if (value < attribute || value + 0x42 > end || valueLength < 0x42 || value + valueLength > end) return;
  const std::string prefix = "attribute 0x30 ";
  fields.push_back({TableField::Kind::NameFolder, value, 8, prefix + "folder reference"});
  fields.push_back({TableField::Kind::NameLength, value + 0x40, 1, prefix + "name length"});
  fields.push_back({TableField::Kind::NameSpace, value + 0x41, 1, prefix + "namespace"});
  const std::size_t units = std::min<std::size_t>(record[value + 0x40], (valueLength - 0x42) / 2);
  if (units == 0) return;
  for (const std::size_t unit : {std::size_t(0), units - 1}) {
    fields.push_back({TableField::Kind::NameCharacter, value + 0x42 + 2 * unit, 2,
                      prefix + "name unit " + std::to_string(unit == 0 ? 0 : 1)});
    if (units == 1) break;
  }
}

// Values for a name's fields that make a name no file can have (a character that is a
// separator or NUL; a length of none or beyond the value; the DOS
// namespace, or none), or name a folder it may not lie in (record 0, beyond any table), or the
// records beside its folder (a file, a free record, or another folder: a move that only
// the folder indexes could tell, which a campaign sets apart). Values that keep a sound
// name of another spelling (a lone surrogate among them) only the folder indexes tell;
// they are not made.
std::vector<std::uint64_t> NameValues(const TableField& field, std::uint64_t current) {
  switch (field.kind) {
    case TableField::Kind::NameCharacter:
      return {'/', 0};
    case TableField::Kind::NameLength:
      return {0, 255};
    case TableField::Kind::NameSpace:
      return {2, 4};
    case TableField::Kind::NameFolder: {
      return {current & ~0x0000FFFFFFFFFFFFull, current + 1, current - 1, current | 0x0000FF0000000000ull};
    }
    default:
      return {};
  }
}

}  // namespace

std::uint64_t ReadField(std::span<const std::uint8_t> bytes, std::size_t offset, unsigned width) {
  std::uint64_t value = 0;
  for (unsigned i = 0; i < width && offset + i < bytes.size(); ++i) value |= std::uint64_t(bytes[offset + i]) << (8 * i);
  return value;
}

void WriteField(std::span<std::uint8_t> bytes, std::size_t offset, unsigned width, std::uint64_t value) {
  for (unsigned i = 0; i < width && offset + i < bytes.size(); ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
}

std::vector<TableField> FieldsOfRecord(std::span<const std::uint8_t> record) {
  std::vector<TableField> fields;
  for (const FieldPlace& place : kRecordHeader)
    fields.push_back({TableField::Kind::RecordHeader, place.offset, place.width, place.name});
  std::size_t at = ReadField(record, 0x14, 2);
  while (at + 0x10 <= record.size()) {
    const std::uint32_t type = std::uint32_t(ReadField(record, at, 4));
    if (type == kEndMarker) break;
    const std::size_t length = ReadField(record, at + 4, 4);
    if (length < 0x18 || at + length > record.size()) break;
    const bool nonResident = record[at + 8] != 0;
    const std::string prefix = "attribute " + Hex(type) + " ";
    for (const FieldPlace& place : kAttributeHeader)
      fields.push_back({TableField::Kind::AttributeHeader, at + place.offset, place.width, prefix + place.name});
    if (!nonResident) {
      for (const FieldPlace& place : kResidentHeader)
        fields.push_back({TableField::Kind::AttributeHeader, at + place.offset, place.width, prefix + place.name});
    } else if (length >= 0x40) {
      for (const FieldPlace& place : kNonResidentHeader)
        fields.push_back({TableField::Kind::AttributeHeader, at + place.offset, place.width, prefix + place.name});
      AddRuns(record, at, at + length, prefix, fields);
    }
    if (type == 0x30 && !nonResident) AddNameValues(record, at, at + length, fields);
    at += length;
  }
  return fields;
}

std::vector<std::uint64_t> BreakingValues(const TableField& field, std::uint64_t current) {
  const unsigned bits = 8 * field.width;
  const std::uint64_t mask = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
  const std::uint64_t top = std::uint64_t(1) << (bits - 1);
  std::vector<std::uint64_t> values = {0, 1, current + 1, current - 1, current * 2, current / 2, mask, top,
                                       current ^ top};
  if (field.kind >= TableField::Kind::NameFolder) values = NameValues(field, current);
  if (bits >= 56 && field.kind < TableField::Kind::NameFolder) values.push_back(std::uint64_t(1) << 48);
  if (bits == 64 && field.kind < TableField::Kind::NameFolder) values.insert(values.end(), {std::uint64_t(1) << 62, std::uint64_t(1) << 63});
  if (field.kind == TableField::Kind::RunOffset) values.push_back(0 - current);  // the other sign
  if (field.kind == TableField::Kind::RunHeader) {
    const std::uint64_t lengths = current & 0x0F, offsets = current >> 4;
    values.insert(values.end(), {(lengths << 4) | offsets, (offsets << 4) | (lengths + 1), ((offsets + 1) << 4) | lengths,
                                 lengths, 0x09 | (offsets << 4)});
  }
  std::set<std::uint64_t> unique;
  std::vector<std::uint64_t> result;
  for (std::uint64_t value : values) {
    value &= mask;
    if (value != current && unique.insert(value).second) result.push_back(value);
  }
  return result;
}

bool Protect(std::span<std::uint8_t> record) {
  const std::size_t usaOffset = ReadField(record, 4, 2);
  const std::size_t usaCount = ReadField(record, 6, 2);
  const std::size_t strides = record.size() / kStride;
  if (usaCount != strides + 1 || usaOffset % 2 != 0 || usaOffset + 2 * usaCount > record.size()) return false;
  for (std::size_t i = 1; i <= strides; ++i) {
    const std::size_t tail = i * kStride - 2;
    record[usaOffset + 2 * i] = record[tail];
    record[usaOffset + 2 * i + 1] = record[tail + 1];
    record[tail] = record[usaOffset];
    record[tail + 1] = record[usaOffset + 1];
  }
  return true;
}

void ApplyToRecord(std::span<std::uint8_t> raw, const TableMutation& mutation) {
  const TableField& field = mutation.field;
  std::vector<std::uint8_t> fixedUp(raw.begin(), raw.end());
  if (OnDisk(field) || !platform::ApplyNtfsFixups(fixedUp) || ReadField(raw, 6, 2) == 0) {
    WriteField(raw, field.offset, field.width, mutation.after);
    return;
  }
  WriteField(fixedUp, field.offset, field.width, mutation.after);
  if (Protect(fixedUp)) std::copy(fixedUp.begin(), fixedUp.end(), raw.begin());
}

std::string TableMutation::Describe() const {
  if (target == Target::Bitmap) return "bitmap bit of record " + std::to_string(record) + " flipped";
  return "record " + std::to_string(record) + ": " + field.name + " " + Hex(before) + " -> " + Hex(after);
}

std::vector<TableMutation> AllMutations(const std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>& records,
                                        std::uint64_t bitmapBits) {
  std::vector<TableMutation> all;
  for (const auto& [recNo, raw] : records) {
    std::vector<std::uint8_t> fixedUp = raw;
    if (ReadField(raw, 0, 4) != 0x454C4946 || !platform::ApplyNtfsFixups(fixedUp)) continue;  // "FILE"
    for (const TableField& field : FieldsOfRecord(fixedUp)) {
      const std::uint64_t current = ReadField(OnDisk(field) ? std::span<const std::uint8_t>(raw)
                                                            : std::span<const std::uint8_t>(fixedUp),
                                              field.offset, field.width);
      for (const std::uint64_t value : BreakingValues(field, current))
        all.push_back({TableMutation::Target::Record, recNo, field, current, value});
    }
  }
  for (std::uint64_t bit = 0; bit < bitmapBits; ++bit) {
    TableMutation flip;
    flip.target = TableMutation::Target::Bitmap;
    flip.record = bit;
    flip.field.name = "bitmap";
    all.push_back(flip);
  }
  return all;
}

namespace {

// A relation between records broken: an extension record (one naming a base) unflagged,
// zeroed, re-pointed at another record of the table, or flagged a folder, which only its
// base record may say. False when the table holds none.
bool MutateRelation(std::span<std::uint8_t> bytes, std::size_t first, std::size_t recordSize,
                    const std::vector<std::size_t>& records, std::mt19937_64& random) {
  std::vector<std::size_t> extensions;
  for (const std::size_t at : records)
    if (at != first && ReadField(bytes, at + 0x20, 6) != 0) extensions.push_back(at);
  if (extensions.empty()) return false;
  const std::span<std::uint8_t> raw = bytes.subspan(extensions[random() % extensions.size()], recordSize);
  std::vector<std::uint8_t> fixedUp(raw.begin(), raw.end());
  if (!platform::ApplyNtfsFixups(fixedUp)) return false;
  switch (random() % 4) {
    case 0:
      fixedUp[0x16] &= std::uint8_t(~1u);
      break;
    case 1:
      std::fill(raw.begin(), raw.end(), 0);
      return true;
    case 2:
      fixedUp[0x16] |= 2;
      break;
    default:
      WriteField(fixedUp, 0x20, 6, (records[random() % records.size()] - first) / recordSize);
      break;
  }
  if (!Protect(fixedUp)) return false;
  std::copy(fixedUp.begin(), fixedUp.end(), raw.begin());
  return true;
}

}  // namespace

bool MutateTableBytes(std::span<std::uint8_t> bytes, std::size_t first, std::size_t recordSize,
                      std::mt19937_64& random) {
  if (recordSize == 0 || first >= bytes.size()) return false;
  std::vector<std::size_t> records;
  for (std::size_t at = first; recordSize <= bytes.size() - at; at += recordSize)
    if (ReadField(bytes, at, 4) == 0x454C4946) records.push_back(at);  // "FILE"
  if (records.empty()) return false;
  if (random() % 4 == 0 && MutateRelation(bytes, first, recordSize, records, random)) return true;
  const std::size_t at = random() % 2 == 0 ? records.front() : records[random() % records.size()];
  const std::span<std::uint8_t> raw = bytes.subspan(at, recordSize);
  std::vector<std::uint8_t> fixedUp(raw.begin(), raw.end());
  platform::ApplyNtfsFixups(fixedUp);
  const std::vector<TableField> fields = FieldsOfRecord(fixedUp);
  TableMutation mutation;
  mutation.field = fields[random() % fields.size()];
  mutation.before = ReadField(OnDisk(mutation.field) ? std::span<const std::uint8_t>(raw) : fixedUp,
                              mutation.field.offset, mutation.field.width);
  const std::vector<std::uint64_t> values = BreakingValues(mutation.field, mutation.before);
  if (values.empty()) return false;
  mutation.after = values[random() % values.size()];
  ApplyToRecord(raw, mutation);
  return true;
}

std::vector<TableMutation> SampleMutations(const std::vector<TableMutation>& all, std::size_t count,
                                           std::uint64_t seed) {
  // Kinds of field: the field's name without its run number, record 0's apart.
  std::map<std::string, std::vector<std::size_t>> kinds;
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::string name = all[i].field.name;
    for (const char* numbered : {"run ", "unit "})
      if (const std::size_t at = name.find(numbered); at != std::string::npos)
        name.erase(at + std::strlen(numbered), name.find(' ', at + std::strlen(numbered)) - (at + std::strlen(numbered)));
    kinds[(all[i].target == TableMutation::Target::Record && all[i].record == 0 ? "record 0 " : "") + name].push_back(i);
  }
  std::mt19937_64 random(seed);
  for (auto& [kind, members] : kinds) std::shuffle(members.begin(), members.end(), random);
  std::vector<TableMutation> sample;
  for (std::size_t round = 0; sample.size() < count; ++round) {
    bool any = false;
    for (const auto& [kind, members] : kinds) {
      if (round >= members.size()) continue;
      any = true;
      if (sample.size() < count) sample.push_back(all[members[round]]);
    }
    if (!any) break;
  }
  return sample;
}

}  // namespace veltrum::scan::testing
