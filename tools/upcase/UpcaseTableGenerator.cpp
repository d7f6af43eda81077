// Writes "upcase.dat": the upper-case table in the layout of the NTFS $UpCase file
// (65,536 little-endian UTF-16 units, entry u = the upper-case form of unit u).
//
// Directory scans read no $UpCase, so without this file only a-z would fold. Each unit
// takes its simple (one-unit) Unicode upper-case mapping; surrogates and units without
// such a mapping map to themselves, as in the tables NTFS writes.
//
// Usage: veltrum_upcase_generator OUTPUT
#include <QChar>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  QByteArray bytes(2 * 65536, '\0');
  for (unsigned unit = 0; unit < 65536; ++unit) {
    const QChar character(static_cast<char16_t>(unit));
    const char16_t upper = character.isSurrogate() ? static_cast<char16_t>(unit) : character.toUpper().unicode();
    bytes[2 * unit] = static_cast<char>(upper & 0xFF);
    bytes[2 * unit + 1] = static_cast<char>(upper >> 8);
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
