// Writing record bytes out in a test, field by field at offsets the test names itself, so a
// fixture never comes from the code it tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dk::testing {

// `text` cut or padded with `pad` to exactly `width` bytes.
inline std::string Padded(std::string_view text, std::size_t width, char pad = '\0') {
  std::string out(text.substr(0, width));
  out.resize(width, pad);
  return out;
}

// Puts bytes into a record at an offset (the record grows with NULs if it must).
inline void Place(std::string& record, std::size_t offset, std::string_view bytes) {
  if (record.size() < offset + bytes.size()) record.resize(offset + bytes.size(), '\0');
  record.replace(offset, bytes.size(), bytes);
}

// Four bytes, least significant first.
inline std::string LittleEndian32(std::uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace dk::testing
