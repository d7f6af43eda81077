#include "storage/utils/VcMime.h"

#include <array>

namespace veltrum::storage {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineBytes = 57;
constexpr std::size_t kLineChars = 76;
static_assert(kLineBytes / 3 * 4 == kLineChars, "a full line of input fills a full line of output");
constexpr std::uint8_t kNotInAlphabet = 255;

constexpr std::array<std::uint8_t, 256> DecodingTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kNotInAlphabet;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<std::uint8_t>(kAlphabet[i])] = i;
  return table;
}
constexpr std::array<std::uint8_t, 256> kDecoding = DecodingTable();

char* EncodeGroup(const std::uint8_t* in, char* out) {
  const std::uint32_t value = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
  *out++ = kAlphabet[(value >> 18) & 63];
  *out++ = kAlphabet[(value >> 12) & 63];
  *out++ = kAlphabet[(value >> 6) & 63];
  *out++ = kAlphabet[value & 63];
  return out;
}

// The last one or two bytes, with zero completion bits and the pad characters.
char* EncodeLastGroup(const std::uint8_t* in, std::size_t count, char* out) {
  if (count == 0) return out;
  const std::uint8_t group[3] = {in[0], count > 1 ? in[1] : std::uint8_t{0}, 0};
  char chars[4];
  EncodeGroup(group, chars);
  *out++ = chars[0];
  *out++ = chars[1];
  *out++ = count == 2 ? chars[2] : '=';
  *out++ = '=';
  return out;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::int64_t Base64EncodedSize(std::int64_t n) {
  if (n <= 0) return n;
  return (n + 2) / 3 * 4 + (n - 1) / static_cast<std::int64_t>(kLineBytes) * 2;
}

std::int64_t Base64DecodedSize(std::int64_t n) { return (n + 3) / 4 * 3; }

char* Base64EncodeFullLines(std::span<const std::uint8_t> Input, char* Output) {
  const std::uint8_t* in = Input.data();
  std::size_t left = Input.size();
  while (left >= kLineBytes) {
    for (std::size_t g = 0; g < kLineBytes / 3; ++g, in += 3) Output = EncodeGroup(in, Output);
    left -= kLineBytes;
    if (left > 0) {
      *Output++ = '\r';
      *Output++ = '\n';
    }
  }
  return Output;
}

char* Base64EncodeTail(std::span<const std::uint8_t> Input, char* Output) {
  const std::uint8_t* in = Input.data() + Input.size() / kLineBytes * kLineBytes;
  std::size_t left = Input.size() % kLineBytes;
  for (; left >= 3; left -= 3, in += 3) Output = EncodeGroup(in, Output);
  return EncodeLastGroup(in, left, Output);
}

void Base64EncodeBuffer(std::span<const std::uint8_t> Input, char* Output) {
  Base64EncodeTail(Input, Base64EncodeFullLines(Input, Output));
}

std::size_t Base64DecodeChunk(std::span<const std::uint8_t> Input, std::uint8_t* Output,
                              TBase64DecodeState& State) {
  std::size_t written = 0;
  for (const std::uint8_t byte : Input) {
    const std::uint8_t value = kDecoding[byte];
    if (value == kNotInAlphabet) continue;
    State.Accumulator = (State.Accumulator << 6) | value;
    if (--State.Needed == 0) {
      Output[written++] = static_cast<std::uint8_t>(State.Accumulator >> 16);
      Output[written++] = static_cast<std::uint8_t>(State.Accumulator >> 8);
      Output[written++] = static_cast<std::uint8_t>(State.Accumulator);
      State = TBase64DecodeState{};
    }
  }
  return written;
}

std::size_t Base64DecodeFinish(std::uint8_t* Output, const TBase64DecodeState& State) {
  switch (State.Needed) {
    case 1:  // 18 bits pending
      Output[0] = static_cast<std::uint8_t>(State.Accumulator >> 10);
      Output[1] = static_cast<std::uint8_t>(State.Accumulator >> 2);
      return 2;
    case 2:  // 12 bits pending
      Output[0] = static_cast<std::uint8_t>(State.Accumulator >> 4);
      return 1;
    default:  // a single dangling character carries no whole byte
      return 0;
  }
}

std::string Base64EncodeText(std::string_view Source) {
  if (Source.empty()) return {};
  std::string result(static_cast<std::size_t>(Base64EncodedSize(static_cast<std::int64_t>(Source.size()))), '\0');
  Base64EncodeBuffer(Bytes(Source), result.data());
  return result;
}

std::string Base64DecodeText(std::string_view Source) {
  if (Source.empty()) return {};
  std::string result(static_cast<std::size_t>(Base64DecodedSize(static_cast<std::int64_t>(Source.size()))) + 2, '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(result.data());
  TBase64DecodeState state;
  std::size_t written = Base64DecodeChunk(Bytes(Source), out, state);
  written += Base64DecodeFinish(out + written, state);
  result.resize(written);
  return result;
}

std::string Base64EncodePlain(std::string_view Source) {
  std::string result;
  result.reserve((Source.size() + 2) / 3 * 4);
  const auto bytes = Bytes(Source);
  std::size_t i = 0;
  char chars[4];
  for (; i + 3 <= bytes.size(); i += 3) result.append(chars, EncodeGroup(bytes.data() + i, chars));
  result.append(chars, EncodeLastGroup(bytes.data() + i, bytes.size() - i, chars));
  return result;
}

}  // namespace veltrum::storage
