// Loading and shuffling generated banks of 1 000, 100 000 and 1 000 000 questions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "bench/bank_generator.h"
#include "question_bank/question_bank.h"
#include "question_bank/quiz_storage.h"

namespace {

// One generated file per size, written on first use and removed at exit.
struct Banks {
  // The process id in the name keeps two runs at the same time out of each other's files.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("examora-bench-" + std::to_string(getpid()));
  std::map<std::int64_t, std::string> paths;
  // When no benchmark asked for a bank the directory was never made, and remove_all on a missing
  // path simply removes nothing.
  ~Banks() { std::filesystem::remove_all(dir); }

  // The returned reference stays good as later sizes are added, since a std::map never moves its
  // nodes.
  const std::string& path(std::int64_t questions) {
    auto [it, added] = paths.try_emplace(questions);
    if (added) {
      std::filesystem::create_directories(dir);
      it->second = (dir / ("bank-" + std::to_string(questions) + ".txt")).string();
      writeBank(it->second, questions, 42);
    }
    return it->second;
  }
};

Banks banks;

void BM_LoadQuiz(benchmark::State& state) {
  // Writing the bank and taking its size happen before the loop, so neither is timed.
  const std::string& path = banks.path(state.range(0));
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    QuizStorage storage;
    QuestionList quiz = loadQuiz(path, storage);
    benchmark::DoNotOptimize(quiz.data());
    if (quiz.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("short load");
  }
  // Totals over the whole run: 10 iterations at 1000 questions count as 10000 items.
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadQuiz)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ShuffleQuestions(benchmark::State& state) {
  QuizStorage storage;
  QuestionList quiz = loadQuiz(banks.path(state.range(0)), storage);
  for (auto _ : state) {
    // Each pass shuffles the order the last one left, and its time includes reseeding rand().
    shuffleQuestions(quiz);
    benchmark::DoNotOptimize(quiz.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShuffleQuestions)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
