#!/usr/bin/env python3
"""Writes src/russian_letter_pairs.h: how often each Russian letter follows another (or the
start or end of a word) in Debian's fortunes-ru, the statistics that tell Russian text in
one code page from the same bytes read in another.

    python3 scripts/count-letter-pairs.py > src/russian_letter_pairs.h
"""
import glob
import math

ALPHABET = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
FOLDER = "/usr/share/games/fortunes/ru"


def symbol(character):
    """0 for anything but a Russian letter, 1 to 33 for the letters, case folded."""
    index = ALPHABET.find(character.lower())
    return index + 1 if len(character.lower()) == 1 and index >= 0 else 0


def main():
    names = sorted(
        name
        for name in glob.glob(FOLDER + "/*")
        if not name.endswith(".dat") and not name.endswith(".u8")
    )
    size = len(ALPHABET) + 1
    counts = [[0] * size for _ in range(size)]
    for name in names:
        with open(name, encoding="utf-8") as text:
            previous = 0
            for character in text.read():
                current = symbol(character)
                counts[previous][current] += 1
                previous = current
    print("// How often each Russian letter follows another, or the edge of a word: the statistics")
    print("// that tell Russian text in one code page from the same bytes read in another.")
    print("// Written by scripts/count-letter-pairs.py from Debian's fortunes-ru (2 MB of Russian")
    print("// text); run it again rather than editing this file.")
    print("#ifndef REPLACE_BY_LIST_RUSSIAN_LETTER_PAIRS_H_")
    print("#define REPLACE_BY_LIST_RUSSIAN_LETTER_PAIRS_H_")
    print()
    print("#include <cstdint>")
    print()
    print("// Symbol 0 is anything but a Russian letter; 1 to 33 are а to я, with ё after е, in either")
    print("// case. russian_letter_pairs[a][b] is log2 of the probability that symbol b follows")
    print("// symbol a, in quarter bits; a pair never seen counts as half an occurrence.")
    print("inline constexpr int russian_letter_symbols = %d;" % size)
    print("// clang-format off")
    print("inline constexpr std::int8_t russian_letter_pairs[%d][%d] = {" % (size, size))
    for first in range(size):
        total = sum(counts[first]) + 0.5 * size
        row = []
        for second in range(size):
            if first == 0 and second == 0:
                row.append(0)  # two non-letters in a row say nothing
                continue
            quarter_bits = round(4 * math.log2((counts[first][second] + 0.5) / total))
            row.append(max(quarter_bits, -128))
        print("    {" + ", ".join("%d" % value for value in row) + "},")
    print("};")
    print("// clang-format on")
    print()
    print("#endif  // REPLACE_BY_LIST_RUSSIAN_LETTER_PAIRS_H_")


main()
