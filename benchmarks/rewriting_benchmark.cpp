// Rewriting a line made of runs of 1000 'a' with aa -> a, which makes the rule search again
// after every replacement: the fast rewriting against the literal rule, side by side on a
// line the literal rule can finish, then the fast one alone on a long line. Each reports the
// bytes of its line, so that its time reads per byte; scripts/benchmark.sh reads the figures
// from the JSON that --benchmark_out writes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "literal_rewriting.h"
#include "replacement_pair.h"

namespace {

// The literal rule finishes a line this long in about a second; the long line is 4 MB.
constexpr int runs_the_literal_rule_can_finish = 256;
constexpr int runs_of_a_long_line = 4000;

std::string runs_of_a(std::size_t runs) {
  std::string line;
  for (std::size_t i = 0; i < runs; ++i) line += std::string(1000, 'a') + "-";
  return line;
}

void fast_rewriting_of_runs_of_a(benchmark::State& state) {
  const std::string line = runs_of_a(static_cast<std::size_t>(state.range(0)));
  rewriting_scratch scratch;
  std::string rewritten;
  for (auto _ : state) {
    // The copy that each round starts from is not the rewriting's work.
    state.PauseTiming();
    rewritten = line;
    state.ResumeTiming();
    apply_replacement_pair(rewritten, "aa", "a", scratch);
    benchmark::DoNotOptimize(rewritten.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

void literal_rewriting_of_runs_of_a(benchmark::State& state) {
  const std::string line = runs_of_a(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(literally_rewritten(line, "aa", "a"));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

BENCHMARK(fast_rewriting_of_runs_of_a)
    ->Arg(runs_the_literal_rule_can_finish)
    ->Arg(runs_of_a_long_line)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(literal_rewriting_of_runs_of_a)
    ->Arg(runs_the_literal_rule_can_finish)
    ->Unit(benchmark::kMillisecond);

// A fast rewriting that is fast because it is wrong would be no figure at all.
bool fast_rewriting_agrees_with_the_literal_rule() {
  const std::string line = runs_of_a(runs_the_literal_rule_can_finish);
  std::string rewritten = line;
  rewriting_scratch scratch;
  apply_replacement_pair(rewritten, "aa", "a", scratch);
  return rewritten == literally_rewritten(line, "aa", "a");
}

}  // namespace

int main(int argc, char** argv) {
  if (!fast_rewriting_agrees_with_the_literal_rule()) {
    std::fprintf(stderr, "runs of a: the fast rewriting differs from the literal rule\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
