// Loading and shuffling generated banks of 1 000, 100 000 and 1 000 000 questions,
// and parsing a bank held in memory, plain ASCII and with UTF-8 text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bank_generator.h"
#include "question_bank/question_bank.h"
#include "question_bank/quiz_parser.h"

namespace {

// One generated file per size, written on first use and removed at exit.
struct Banks {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("examora-bench-" + std::to_string(getpid()));
  std::map<std::int64_t, std::string> paths;
  ~Banks() { std::filesystem::remove_all(dir); }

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
  const std::string& path = banks.path(state.range(0));
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    LoadedQuiz quiz = loadQuiz(path);
    benchmark::DoNotOptimize(quiz.questions.data());
    if (quiz.questions.size() != static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("short load");
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadQuiz)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The parser alone on a bank already in memory: what the loader costs apart from
// reading the file and faulting in fresh pages (the arena's buffer is reused).
void parseBench(benchmark::State& state, const std::string& text) {
  std::vector<std::byte> buffer(text.size() * 4);
  for (auto _ : state) {
    std::pmr::monotonic_buffer_resource arena(buffer.data(), buffer.size());
    const ParseResult parsed = parseQuizText(text, &arena);
    benchmark::DoNotOptimize(parsed.questions.data());
    if (parsed.questions.size() != static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("short parse");
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ParseQuizText(benchmark::State& state) {
  parseBench(state, generateBank(state.range(0), 42));
}
BENCHMARK(BM_ParseQuizText)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same bank with some words in French, Greek and Japanese: text that is not
// plain ASCII takes the slower path of the UTF-8 check.
void BM_ParseQuizTextUtf8(benchmark::State& state) {
  std::string text = generateBank(state.range(0), 42);
  const std::pair<std::string_view, std::string_view> kSwaps[] = {
      {"planet", "planète"}, {"ocean", "océan"}, {"letter", "γράμμα"}, {"kernel", "核心"}};
  std::string swapped;
  swapped.reserve(text.size() * 11 / 10);
  for (std::size_t at = 0; at < text.size();) {
    bool done = false;
    for (const auto& [from, to] : kSwaps) {
      if (text.compare(at, from.size(), from) == 0) {
        swapped += to;
        at += from.size();
        done = true;
        break;
      }
    }
    if (!done) swapped += text[at++];
  }
  parseBench(state, swapped);
}
BENCHMARK(BM_ParseQuizTextUtf8)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ShuffleQuestions(benchmark::State& state) {
  LoadedQuiz quiz = loadQuiz(banks.path(state.range(0)));
  for (auto _ : state) {
    shuffleQuestions(quiz);
    benchmark::DoNotOptimize(quiz.questions.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShuffleQuestions)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
