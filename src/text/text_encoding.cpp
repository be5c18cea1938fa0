#include "text_encoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "russian_letter_pairs.h"

namespace {

// Scores are log2 of how likely a reading is as Russian text, in quarter bits, as in
// russian_letter_pairs.h.

// «», dashes, №, the no-break space: seldom, yet at home in Russian text.
constexpr int punctuation_cost = -36;
// Box drawing, letters of other alphabets, anything else: per byte, so that a character of
// three UTF-8 bytes explains no more for less than three characters of one byte.
constexpr int rare_byte_cost = -48;
// A byte that no valid UTF-8 sequence holds, in the UTF-8 reading.
constexpr int invalid_byte_cost = -56;

// How much better, in quarter bits, a code page's reading must be than each other one's to
// be named: 12 bits. Common Russian words read in the wrong code page have come out at most 8
// bits ahead of the right one.
constexpr std::int64_t decisive_margin = 48;
// A code page is never named for fewer Russian letters than this in the words that tell it
// from another one.
constexpr std::size_t fewest_letters = 3;
// Abbreviations (ООО, ДТП, МЧС, СПб) are written in capitals, and their letters follow no
// rule of Russian words: up to this length, a word that either of two readings makes an
// abbreviation is no evidence between them. With three, lists of a few abbreviations were
// still named wrong now and then; longer ones (ГИБДД, ОСАГО) read badly in every code page.
constexpr std::size_t longest_abbreviation = 4;

constexpr unsigned byte_symbols = 129;
constexpr unsigned character_symbols = 67;
constexpr unsigned russian_letters = 33;

// What one character is to the scoring: a Russian letter (1 to 33, а to я with ё after е)
// and its case, or anything else (0) with the cost of its own rarity.
struct reading_symbol {
  int letter = 0;
  bool capital = false;
  int cost = 0;
};

reading_symbol symbol_of(char32_t character) {
  if (character < 0x80) return {};
  if (character >= 0x410 && character <= 0x44F) {
    const int k = static_cast<int>((character - 0x410) % 32);
    return {k < 6 ? k + 1 : k + 2, character < 0x430, 0};
  }
  if (character == 0x401 || character == 0x451) return {7, character == 0x401, 0};
  switch (character) {
    case 0xA0:    // no-break space
    case 0xAB:    // «
    case 0xBB:    // »
    case 0xB0:    // °
    case 0xB7:    // ·
    case 0x2013:  // –
    case 0x2014:  // —
    case 0x2018:  // ‘
    case 0x2019:  // ’
    case 0x201C:  // “
    case 0x201D:  // ”
    case 0x201E:  // „
    case 0x2026:  // …
    case 0x2116:  // №
      return {0, false, punctuation_cost};
    default:
      return {0, false, rare_byte_cost};
  }
}

// Capitals start words, or fill them: a capital after a small letter is what a wrong code
// page makes of a capitalised word in one that swaps the cases (KOI8-R against the others).
int case_cost(const reading_symbol& from, const reading_symbol& to) {
  if (from.letter == 0) return to.capital ? -7 : -2;
  if (from.capital) return to.capital ? -1 : -13;
  return to.capital ? -27 : 0;
}

// The score of `to` coming after `from`.
int weight(const reading_symbol& from, const reading_symbol& to) {
  if (to.letter != 0) return russian_letter_pairs[from.letter][to.letter] + case_cost(from, to);
  return russian_letter_pairs[from.letter][0] + to.cost;
}

constexpr std::size_t page_count = 3;
constexpr code_page pages[page_count] = {code_page::windows_1251, code_page::dos_866,
                                         code_page::koi8_r};
// The three ways to pair the code pages: each two are compared on what tells them apart.
constexpr std::size_t page_pairs[page_count][2] = {{0, 1}, {0, 2}, {1, 2}};

// What each byte of 0x80 and more (symbols 1 to 128; 0 is anything below) is in each code
// page, and for which two of them it is a letter in neither: such a byte ends a word in both
// readings.
struct byte_readings {
  std::array<std::array<reading_symbol, byte_symbols>, page_count> in_page{};
  std::array<unsigned, byte_symbols> letter_in_neither{};
};

const byte_readings& readings_of_bytes() {
  static const byte_readings readings = [] {
    byte_readings table;
    for (unsigned symbol = 1; symbol < byte_symbols; ++symbol) {
      for (std::size_t p = 0; p < page_count; ++p)
        table.in_page[p][symbol] =
            symbol_of(character_in(pages[p], static_cast<unsigned char>(0x7F + symbol)));
      for (std::size_t pair = 0; pair < page_count; ++pair)
        if (table.in_page[page_pairs[pair][0]][symbol].letter == 0 &&
            table.in_page[page_pairs[pair][1]][symbol].letter == 0)
          table.letter_in_neither[symbol] |= 1u << pair;
    }
    return table;
  }();
  return readings;
}

unsigned symbol_of_byte(char byte) {
  return static_cast<unsigned char>(byte) - 0x7F;
}

struct reading {
  std::int64_t score = 0;
  std::size_t letters = 0;
};

reading reading_in(std::size_t page, const std::vector<std::uint32_t>& byte_pairs) {
  const auto& symbols = readings_of_bytes().in_page[page];
  reading result;
  for (unsigned from = 0; from < byte_symbols; ++from) {
    for (unsigned to = 0; to < byte_symbols; ++to) {
      const std::uint32_t count = byte_pairs[from * byte_symbols + to];
      if (count == 0) continue;
      result.score += std::int64_t{count} * weight(symbols[from], symbols[to]);
      if (symbols[to].letter != 0) result.letters += count;
    }
  }
  return result;
}

// The score of a word's letters in a reading, from the start of the word to its end: what
// the reading gains or loses by them as a word, not by the characters around it.
std::int64_t word_score(std::size_t page, std::string_view word) {
  const auto& symbols = readings_of_bytes().in_page[page];
  const reading_symbol edge;
  const reading_symbol* previous = &edge;
  std::int64_t score = 0;
  for (const char byte : word) {
    const reading_symbol& symbol = symbols[symbol_of_byte(byte)];
    score += weight(*previous, symbol);
    previous = &symbol;
  }
  return score + weight(*previous, edge);
}

// Whether a word may be an abbreviation (in capitals, or in capitals and small letters after
// a capital first) in either of two readings that both take it for letters alone, and so
// tells nothing about which of them is right. A short word is letters in both readings
// whenever the code pages only shuffle letters: Windows-1251 and KOI8-R swap capitals and
// small letters, so that «ДТП» in one reads as a word in small letters in the other, and
// every word in small letters in one is in capitals in the other. Between those two, only
// which reading has capitals where Russian words have them (first) tells, and the letters
// of longer words.
bool may_be_an_abbreviation(std::size_t pair, std::string_view word) {
  if (word.empty() || word.size() > longest_abbreviation) return false;
  const auto& in_page = readings_of_bytes().in_page;
  bool in_capitals_in_either = false;
  for (const std::size_t page : page_pairs[pair]) {
    std::size_t capitals = 0;
    for (const char byte : word) {
      const reading_symbol& symbol = in_page[page][symbol_of_byte(byte)];
      if (symbol.letter == 0) return false;
      if (symbol.capital) ++capitals;
    }
    const bool capital_first = in_page[page][symbol_of_byte(word.front())].capital;
    if (capital_first && (capitals >= 2 || word.size() == 1)) in_capitals_in_either = true;
  }
  return in_capitals_in_either;
}

reading_symbol character_symbol(unsigned symbol) {
  if (symbol == 0) return {};
  return {static_cast<int>((symbol - 1) % russian_letters) + 1, symbol > russian_letters, 0};
}

}  // namespace

text_encoding_watch::text_encoding_watch()
    : byte_pairs_(byte_symbols * byte_symbols, 0),
      utf8_pairs_(character_symbols * character_symbols, 0) {}

// A word, as bytes of 0x80 and more between others, may hold a few that two readings both
// take for something else than a letter (« and » around it in Windows-1251 are box drawing
// in KOI8-R): those end a word in both, and each part between them is a word of its own.
void text_encoding_watch::look_at_word(std::string_view word) {
  const auto& letter_in_neither = readings_of_bytes().letter_in_neither;
  unsigned ends_inside = 0;
  for (const char byte : word) ends_inside |= letter_in_neither[symbol_of_byte(byte)];
  for (std::size_t pair = 0; pair < page_count; ++pair) {
    const unsigned bit = 1u << pair;
    std::size_t start = 0;
    while (start < word.size()) {
      std::size_t end = start;
      if (ends_inside & bit) {
        while (end < word.size() && (letter_in_neither[symbol_of_byte(word[end])] & bit) == 0)
          ++end;
      } else {
        end = word.size();
      }
      const std::string_view part = word.substr(start, end - start);
      if (may_be_an_abbreviation(pair, part)) {
        for (std::size_t side = 0; side < 2; ++side) {
          abbreviations_[pair].score[side] += word_score(page_pairs[pair][side], part);
          abbreviations_[pair].letters[side] += part.size();
        }
      }
      start = end + 1;
    }
  }
}

void text_encoding_watch::look_at(std::string_view piece) {
  if (decided()) return;
  unsigned previous_byte = 0;
  unsigned previous_character = 0;
  std::size_t word_start = 0;
  // A byte below 0x80 after others ends what they were, a word most likely.
  const auto end_of_high_bytes = [&](std::size_t end) {
    if (previous_byte != 0) {
      ++byte_pairs_[previous_byte * byte_symbols];
      look_at_word(piece.substr(word_start, end - word_start));
    }
    if (previous_character != 0) ++utf8_pairs_[previous_character * character_symbols];
    previous_byte = previous_character = 0;
  };
  std::size_t i = 0;
  while (i < piece.size()) {
    // Eight bytes below 0x80 at a time: most text in most lines.
    if (i + 8 <= piece.size()) {
      std::uint64_t eight;
      std::memcpy(&eight, piece.data() + i, 8);
      if ((eight & 0x8080808080808080ull) == 0) {
        end_of_high_bytes(i);
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(piece[i]) < 0x80) {
      end_of_high_bytes(i);
      ++i;
      continue;
    }
    if (previous_byte == 0) word_start = i;
    const utf8_character character = utf8_character_at(piece, i);
    const std::size_t length = character.length != 0 ? character.length : 1;
    for (std::size_t k = 0; k < length; ++k) {
      const unsigned byte = symbol_of_byte(piece[i + k]);
      ++byte_pairs_[previous_byte * byte_symbols + byte];
      previous_byte = byte;
    }
    high_bytes_ += length;
    unsigned symbol = 0;
    if (character.length == 0) {
      ++utf8_invalid_bytes_;
    } else {
      utf8_bytes_ += length;
      const reading_symbol read = symbol_of(character.code_point);
      if (read.letter != 0)
        symbol = static_cast<unsigned>(read.letter) + (read.capital ? russian_letters : 0);
      else if (read.cost == punctuation_cost)
        ++utf8_punctuation_;
      else
        utf8_rare_bytes_ += length;
    }
    ++utf8_pairs_[previous_character * character_symbols + symbol];
    previous_character = symbol;
    i += length;
  }
  // The end of a line ends a word too.
  end_of_high_bytes(piece.size());
}

text_encoding text_encoding_watch::encoding() const {
  if (high_bytes_ == 0) return text_encoding::ascii;

  std::int64_t utf8_score = std::int64_t{punctuation_cost} * utf8_punctuation_ +
                            std::int64_t{rare_byte_cost} * utf8_rare_bytes_ +
                            std::int64_t{invalid_byte_cost} * utf8_invalid_bytes_;
  for (unsigned from = 0; from < character_symbols; ++from)
    for (unsigned to = 0; to < character_symbols; ++to)
      if (const std::uint32_t count = utf8_pairs_[from * character_symbols + to])
        utf8_score += std::int64_t{count} * weight(character_symbol(from), character_symbol(to));

  reading readings[page_count];
  std::int64_t best_8_bit = std::numeric_limits<std::int64_t>::min();
  for (std::size_t p = 0; p < page_count; ++p) {
    readings[p] = reading_in(p, byte_pairs_);
    best_8_bit = std::max(best_8_bit, readings[p].score);
  }
  if (2 * utf8_bytes_ > high_bytes_) {
    if (utf8_score >= best_8_bit) return text_encoding::utf8;
    if (best_8_bit - utf8_score < decisive_margin) return text_encoding::undecided;
  }

  // A code page is named when its reading is far better than each other one's, on all but
  // the words that may be abbreviations in either of the two.
  constexpr text_encoding named[page_count] = {text_encoding::windows_1251, text_encoding::dos_866,
                                               text_encoding::koi8_r};
  for (std::size_t p = 0; p < page_count; ++p) {
    bool far_better_than_each = true;
    for (std::size_t pair = 0; pair < page_count; ++pair) {
      const std::size_t side = page_pairs[pair][0] == p ? 0 : page_pairs[pair][1] == p ? 1 : 2;
      if (side == 2) continue;
      const std::size_t other = page_pairs[pair][1 - side];
      const words_set_aside& set_aside = abbreviations_[pair];
      const std::int64_t lead = (readings[p].score - set_aside.score[side]) -
                                (readings[other].score - set_aside.score[1 - side]);
      if (readings[p].letters - set_aside.letters[side] < fewest_letters || lead < decisive_margin)
        far_better_than_each = false;
    }
    if (far_better_than_each) return named[p];
  }
  return text_encoding::one_byte;
}

text_encoding encoding_of(std::string_view text) {
  text_encoding_watch watch;
  // A line at a time, up to a few hundred KB of them, so that a long list is looked at no
  // further than a long text is.
  constexpr std::size_t piece = std::size_t{1} << 16;
  while (!text.empty() && !watch.decided()) {
    const std::size_t line_feed = text.find('\n', std::min(text.size(), piece) - 1);
    const std::size_t size = line_feed == std::string_view::npos ? text.size() : line_feed + 1;
    watch.look_at(text.substr(0, size));
    text.remove_prefix(size);
  }
  return watch.encoding();
}

bool encodings_differ(text_encoding text, text_encoding list) {
  const auto known = [](text_encoding encoding) {
    return encoding != text_encoding::ascii && encoding != text_encoding::undecided;
  };
  if (!known(text) || !known(list) || text == list) return false;
  if (text == text_encoding::utf8 || list == text_encoding::utf8) return true;
  return text != text_encoding::one_byte && list != text_encoding::one_byte;
}

// In most of its first few hundred characters the high byte is 0 (Latin letters, digits,
// spaces, line ends) or 4 (Cyrillic). A Windows-1251 text may begin with «яю», the same two
// bytes as the mark; what follows there has no such pattern.
bool reads_as_utf16(std::string_view bytes) {
  const bool little_endian = bytes.substr(0, 2) == "\xFF\xFE";
  if (!little_endian && bytes.substr(0, 2) != "\xFE\xFF") return false;
  const std::string_view text = bytes.substr(2, bytes_that_tell_utf16 - 2);
  const std::size_t characters = text.size() / 2;
  // A mark alone says nothing: an empty text, or «яю» and a line end.
  if (characters == 0) return false;
  std::size_t plain = 0;
  for (std::size_t i = 0; i < characters; ++i) {
    const unsigned char high = static_cast<unsigned char>(text[2 * i + (little_endian ? 1 : 0)]);
    if (high == 0x00 || high == 0x04) ++plain;
  }
  return 4 * plain >= 3 * characters;
}
