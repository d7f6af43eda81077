// The component library's free routines: hexadecimal text of byte buffers, fill and pad
// routines, words of a text, integers in any base up to 36, the XOR codecs of the string
// holder and the stored values, locale-tolerant number filters for the validating
// edits, two-digit years and the OS result check; beside them the component base
// TVlComponent and the registry root enumeration. No state: any thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "storage/utils/Exceptions.h"

class QLocale;

namespace veltrum::storage {

// The base of the component library's non-visual components. The owner is the QObject
// parent; the owner chain is the parent chain.
class TVlComponent : public QObject {
 public:
  explicit TVlComponent(QObject* AOwner = nullptr) : QObject(AOwner) {}
  QObject* Owner() const { return parent(); }
};

// The registry root keys; value n stands for HKEY_CLASSES_ROOT + n.
enum TVlRegKey {
  hkClassesRoot,
  hkCurrentUser,
  hkLocalMachine,
  hkUsers,
  hkPerformanceData,
  hkCurrentConfig,
  hkDynData
};

// A set of 8-bit character codes; characters above U+00FF are never members.
using TSysCharSet = std::bitset<256>;
TSysCharSet CharSet(std::u16string_view Members);
inline bool InCharSet(const TSysCharSet& Set, char16_t C) { return C < 256 && Set.test(C); }

// A currency value: the amount times 10,000.
using TCurrency = std::int64_t;

// True for the 8-, 16- and 32-bit integer types, not for 64-bit, Boolean or text.
bool IsIntegerVariant(const QVariant& Value);

std::u16string BytesToHexText(std::span<const std::uint8_t> Buffer);
// Reads pairs of hexadecimal digits ("0" put in front of an odd-length text) into the
// buffer, at most its size; returns the bytes written. A pair that is not hexadecimal
// raises EConvertError after the bytes before it were written.
int HexTextToBytes(std::u16string_view Text, std::span<std::uint8_t> Buffer);

std::u16string RepeatChar(int Count, char16_t C);
std::u16string CharFill(char16_t C, int Count);
std::u16string PadLeftWith(char16_t C, std::u16string_view Text, int Width);

// Words are maximal runs of non-delimiters; N counts from 1.
int NthWordPosition(int N, std::u16string_view Text, const TSysCharSet& Delimiters);
std::u16string ExtractNthWord(int N, std::u16string_view Text, const TSysCharSet& Delimiters);

// Digits 0-9 and A-Z, zero-padded to Width (never cut). Base 2..36, checked by callers.
std::u16string IntToBase(std::uint64_t Value, int Width, int Base);
// The inverse without validation (characters outside 0-9/A-Z give meaningless digits);
// wraps on overflow.
std::int64_t BaseToInt(std::u16string_view Text, int Base);

// The key is repeated over the data; an empty key leaves the data as it is.
std::string XorString(std::string_view Key, std::string_view Source);
std::u16string XorDecodeHex(std::u16string_view Key, std::u16string_view Source);
// The UTF-8 codec of both is the lossless one (VcStrings.h): a byte that is not valid
// UTF-8 after the XOR decodes to one unit U+DC80..U+DCFF, which encodes back to that
// byte, so whatever a holder or a store reads it writes again unchanged.
std::u16string XorEncodeHexUTF8(std::u16string_view Key, std::u16string_view Source);
std::u16string XorDecodeHexUTF8(std::u16string_view Key, std::u16string_view Source);

// Keeps "+", "-", digits and the decimal separator of the process's format settings and
// reads the rest as a currency value; Default on any failure.
TCurrency StrToCurrDefFiltered(std::u16string_view Text, TCurrency Default);
// Keeps "+", "-", digits, "E", "e" and the decimal separator (the given one, the user
// locale's for a blank, "." when the text has "." but not the separator) and reads the
// rest as a number. Never raises.
bool TryTextToFloatFiltered(std::u16string_view Text, char16_t DecimalChar, double& Value);
// The same with the locale that stands for the user's (tests pass a fixed one).
bool TryTextToFloatFiltered(std::u16string_view Text, char16_t DecimalChar, double& Value,
                            const QLocale& UserLocale);
double StrToFloatDefFiltered(std::u16string_view Text, double Default, char16_t DecimalChar);

// Expands a two-digit year around the pivot; a negative pivot raises Exception.
int MakeYear4Digit(int Year, int Pivot);

// Returns Value; false raises EOSError with the text of errno.
bool CheckOSResult(bool Value);

// Delivers a message (an event, its data behind the pointer) to a window at once,
// through its hooks and handlers; true when the window took it.
bool SendMessageWithPointer(QObject* Window, QEvent* Message);

// Points a reference of This at NewReference. The reference follows the component's
// destruction (it becomes empty then) and no longer the old one's. False when This is
// missing or nothing changed.
template <class T>
bool ReplaceComponentReference(const QObject* This, T* NewReference, QPointer<T>& VarReference) {
  if (!This || VarReference.data() == NewReference) return false;
  VarReference = NewReference;
  return true;
}

}  // namespace veltrum::storage
