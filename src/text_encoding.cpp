#include "text_encoding.h"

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

// How much better, in quarter bits, the best reading must be than the next one to be named:
// 12 bits. Common Russian words read in the wrong code page have come out at most 8 bits
// ahead of the right one, and then only a single short word in capitals.
constexpr std::int64_t decisive_margin = 48;
// A code page is never named for fewer Russian letters than this.
constexpr std::size_t fewest_letters = 3;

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

struct reading {
  std::int64_t score = 0;
  std::size_t letters = 0;
};

reading reading_in(code_page page, const std::vector<std::uint32_t>& byte_pairs) {
  std::array<reading_symbol, byte_symbols> symbols{};
  for (unsigned symbol = 1; symbol < byte_symbols; ++symbol)
    symbols[symbol] = symbol_of(character_in(page, static_cast<unsigned char>(0x7F + symbol)));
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

reading_symbol character_symbol(unsigned symbol) {
  if (symbol == 0) return {};
  return {static_cast<int>((symbol - 1) % russian_letters) + 1, symbol > russian_letters, 0};
}

}  // namespace

std::string_view without_utf8_byte_order_mark(std::string_view text) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (text.substr(0, mark.size()) == mark) text.remove_prefix(mark.size());
  return text;
}

text_encoding_watch::text_encoding_watch()
    : byte_pairs_(byte_symbols * byte_symbols, 0),
      utf8_pairs_(character_symbols * character_symbols, 0) {}

void text_encoding_watch::look_at(std::string_view piece) {
  if (decided()) return;
  unsigned previous_byte = 0;
  unsigned previous_character = 0;
  // A byte below 0x80 after others ends what they were, a word most likely.
  const auto end_of_high_bytes = [&] {
    if (previous_byte != 0) ++byte_pairs_[previous_byte * byte_symbols];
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
        end_of_high_bytes();
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(piece[i]) < 0x80) {
      end_of_high_bytes();
      ++i;
      continue;
    }
    const utf8_character character = utf8_character_at(piece, i);
    const std::size_t length = character.length != 0 ? character.length : 1;
    for (std::size_t k = 0; k < length; ++k) {
      const unsigned byte = static_cast<unsigned char>(piece[i + k]) - 0x7F;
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
  end_of_high_bytes();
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

  constexpr code_page pages[] = {code_page::windows_1251, code_page::dos_866, code_page::koi8_r};
  constexpr text_encoding named[] = {text_encoding::windows_1251, text_encoding::dos_866,
                                     text_encoding::koi8_r};
  reading readings[3];
  std::size_t best = 0;
  for (std::size_t p = 0; p < 3; ++p) {
    readings[p] = reading_in(pages[p], byte_pairs_);
    if (readings[p].score > readings[best].score) best = p;
  }
  std::int64_t runner_up = std::numeric_limits<std::int64_t>::min();
  for (std::size_t p = 0; p < 3; ++p)
    if (p != best && readings[p].score > runner_up) runner_up = readings[p].score;

  if (2 * utf8_bytes_ > high_bytes_) {
    if (utf8_score >= readings[best].score) return text_encoding::utf8;
    if (readings[best].score - utf8_score < decisive_margin) return text_encoding::undecided;
  }
  if (readings[best].score - runner_up >= decisive_margin &&
      readings[best].letters >= fewest_letters)
    return named[best];
  return text_encoding::one_byte;
}

text_encoding encoding_of(std::string_view text) {
  text_encoding_watch watch;
  watch.look_at(text);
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
