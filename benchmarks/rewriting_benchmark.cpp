// Rewriting a line made of runs of 1000 'a' with aa -> a, which makes the rule rescan
// after every replacement: the fast rewriting against the literal rule, side by side on
// a size the literal rule can finish, then the fast one alone on a long line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "literal_rewriting.h"
#include "replacement_pair.h"

namespace {

std::string runs_of_a(std::size_t runs) {
  std::string line;
  for (std::size_t i = 0; i < runs; ++i) line += std::string(1000, 'a') + "-";
  return line;
}

// Best of `times` runs, in seconds.
template <typename Work>
double best_time(int times, Work work) {
  double best = 1e30;
  for (int i = 0; i < times; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    best = std::min(best, spent.count());
  }
  return best;
}

}  // namespace

int main() {
  const std::string small = runs_of_a(256);
  const std::string expected = literally_rewritten(small, "aa", "a");
  rewriting_scratch scratch;
  std::string fast_result;
  const double fast = best_time(5, [&] {
    fast_result = small;
    apply_replacement_pair(fast_result, "aa", "a", scratch);
  });
  const double literal = best_time(3, [&] { (void)literally_rewritten(small, "aa", "a"); });
  if (fast_result != expected) {
    std::printf("runs of a: the fast rewriting differs from the literal rule\n");
    return 1;
  }
  std::printf("runs of a, %zu KB line: fast %.6f s, literal %.3f s: literal/fast = %.0fx\n",
              small.size() / 1000, fast, literal, literal / fast);

  const std::string large = runs_of_a(4000);
  const double fast_large = best_time(3, [&] {
    fast_result = large;
    apply_replacement_pair(fast_result, "aa", "a", scratch);
  });
  std::printf("runs of a, %zu MB line: fast %.3f s (%.0f MB/s)\n", large.size() / 1000000,
              fast_large, large.size() / 1e6 / fast_large);
  return 0;
}
