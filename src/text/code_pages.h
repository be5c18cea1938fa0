// The code pages Russian text comes in: what each byte of 0x80 and above stands for, and
// UTF-8 read one character at a time. These are the program's only tables of characters:
// its own messages (windows_1251.h), the list text shown in warnings and the encoding check
// all read them.
#ifndef REPLACE_BY_LIST_CODE_PAGES_H_
#define REPLACE_BY_LIST_CODE_PAGES_H_

#include <array>
#include <cstddef>
#include <string_view>

// The 8-bit code pages of Russian text: Windows' ANSI code page, the DOS one that a Russian
// Windows console still uses, and the one of older Unix systems.
enum class code_page { windows_1251, dos_866, koi8_r };

// The Unicode code point of bytes 0x80 to 0xFF in each code page; 0 for the one byte of
// Windows-1251 that stands for nothing (0x98). Bytes below 0x80 are ASCII in all three.
// clang-format off
inline constexpr std::array<char16_t, 128> windows_1251_characters = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

inline constexpr std::array<char16_t, 128> dos_866_characters = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

inline constexpr std::array<char16_t, 128> koi8_r_characters = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248, 0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, 0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412, 0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};
// clang-format on

// What `byte` stands for in `page`, as a Unicode code point (0 for none).
constexpr char32_t character_in(code_page page, unsigned char byte) {
  if (byte < 0x80) return byte;
  const auto& characters = page == code_page::windows_1251 ? windows_1251_characters
                           : page == code_page::dos_866    ? dos_866_characters
                                                           : koi8_r_characters;
  return characters[byte - 0x80];
}

// The byte of `character` in `page`, or -1 when `page` has none.
constexpr int byte_in(code_page page, char32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  for (unsigned byte = 0x80; byte < 0x100; ++byte)
    if (character_in(page, static_cast<unsigned char>(byte)) == character)
      return static_cast<int>(byte);
  return -1;
}

// The arrow between the two texts of a pair (→), which Windows-1251 lacks, held in the one
// byte that stands for nothing there. The program's texts carry it; the console's conversion
// shows it as → where the console can, and as -> where it cannot. It is never read from a
// working file as an arrow.
inline constexpr char windows_1251_arrow = '\x98';
inline constexpr char32_t arrow_character = 0x2192;

// The Windows-1251 byte of `character`, or -1 when Windows-1251 has none; the arrow's byte
// for the arrow.
constexpr int windows_1251_byte_of(char32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  if (character == arrow_character) return static_cast<unsigned char>(windows_1251_arrow);
  // А to я lie in order at 0xC0 to 0xFF: the letters of a message cost no search, which keeps
  // the messages' conversion at compile time within every compiler's bounds.
  if (character >= 0x410 && character <= 0x44F) return static_cast<int>(0xC0 + (character - 0x410));
  for (std::size_t i = 0; i < windows_1251_characters.size(); ++i)
    if (windows_1251_characters[i] == character) return static_cast<int>(0x80 + i);
  return -1;
}

// Letters and their two cases, by code point. Letters are those of Latin (ASCII, Latin-1 and
// the Latin Extended blocks), Greek and Cyrillic: what a word of a Russian or a Western text is
// made of. A capital and its small letter are paired for ASCII, Latin-1 and the Cyrillic
// letters of U+0400 to U+045F and Ґ ґ, which hold every letter of the three code pages; the
// other letters (ß, Greek, the rarer Cyrillic ones) are letters without a pair.
constexpr bool is_letter(char32_t character) {
  return (character >= U'A' && character <= U'Z') || (character >= U'a' && character <= U'z') ||
         (character >= 0xC0 && character <= 0x24F && character != 0xD7 && character != 0xF7) ||
         (character >= 0x386 && character <= 0x3FF && character != 0x387) ||
         (character >= 0x400 && character <= 0x52F && (character < 0x482 || character > 0x489));
}

// The capital of a small letter that has one; any other character as it is.
constexpr char32_t capital_of(char32_t character) {
  if (character >= U'a' && character <= U'z') return character - 0x20;
  if (character >= 0xE0 && character <= 0xFE && character != 0xF7) return character - 0x20;
  if (character >= 0x430 && character <= 0x44F) return character - 0x20;
  if (character >= 0x450 && character <= 0x45F) return character - 0x50;
  if (character == 0x491) return 0x490;
  return character;
}

// The small letter of a capital that has one; any other character as it is.
constexpr char32_t small_of(char32_t character) {
  if (character >= U'A' && character <= U'Z') return character + 0x20;
  if (character >= 0xC0 && character <= 0xDE && character != 0xD7) return character + 0x20;
  if (character >= 0x410 && character <= 0x42F) return character + 0x20;
  if (character >= 0x400 && character <= 0x40F) return character + 0x50;
  if (character == 0x490) return 0x491;
  return character;
}

// One character of UTF-8 text: its code point and how many bytes it takes. A length of 0
// means that the bytes are not a valid UTF-8 sequence.
struct utf8_character {
  char32_t code_point = 0;
  std::size_t length = 0;
};

// The character whose UTF-8 sequence starts at text[i]. Overlong forms, surrogates, code
// points past U+10FFFF and sequences cut short by the end of `text` are not valid.
template <class Byte>
constexpr utf8_character utf8_character_at(std::basic_string_view<Byte> text, std::size_t i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  unsigned low = 0x80, high = 0xBF;
  char32_t code_point;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  if (i + length > text.size()) return {};
  if (byte(i + 1) < low || byte(i + 1) > high) return {};
  for (std::size_t k = 1; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return {};
    code_point = code_point << 6 | (byte(i + k) & 0x3F);
  }
  return {code_point, length};
}

// The UTF-8 sequence of a code point (below U+110000, not a surrogate), as
// utf8_character_at reads it back.
struct utf8_sequence {
  char bytes[4] = {};
  std::size_t length = 0;

  constexpr std::string_view view() const { return {bytes, length}; }
};

constexpr utf8_sequence utf8_sequence_of(char32_t code_point) {
  utf8_sequence sequence;
  const auto put = [&](unsigned byte) {
    sequence.bytes[sequence.length++] = static_cast<char>(byte);
  };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | code_point >> 6);
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | code_point >> 12);
    put(0x80 | (code_point >> 6 & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | code_point >> 18);
    put(0x80 | (code_point >> 12 & 0x3F));
    put(0x80 | (code_point >> 6 & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
  return sequence;
}

// The same written to `to`, which has room for 4 bytes; returns how many it took.
constexpr std::size_t utf8_sequence_of(char32_t code_point, char* to) {
  const utf8_sequence sequence = utf8_sequence_of(code_point);
  for (std::size_t i = 0; i < sequence.length; ++i) to[i] = sequence.bytes[i];
  return sequence.length;
}

#endif  // REPLACE_BY_LIST_CODE_PAGES_H_
