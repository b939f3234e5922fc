// The instance command path: what a second start and the receiving window compute.
#include <benchmark/benchmark.h>

#include "app/command_line.h"
#include "app/version.h"

namespace {

void BM_ParseCommandLine(benchmark::State& state) {
  const std::vector<std::u16string> args = {u"-exportpath=C:\\Out\\",
                                            u"-run=C:\\Macros\\m.tvx",
                                            u"-repeat=3",
                                            u"-exit",
                                            u"-silent",
                                            u"unknown.txt"};
  auto noFiles = [](const std::u16string&) { return false; };
  for (auto _ : state) {
    benchmark::DoNotOptimize(tv::PlanForwarding(args, noFiles));
  }
}
BENCHMARK(BM_ParseCommandLine);

// The longest record a window accepts, decoded as it arrives from another process.
void BM_DecodeLongestRecord(benchmark::State& state) {
  auto bytes = tv::EncodeRecordText(std::u16string(tv::kMaxRecordTextUnits, u'a'));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tv::DecodeInstanceCommand(
        1, bytes.data(), static_cast<uint32_t>(bytes.size()), (3u << 16) | 5u));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeLongestRecord);

void BM_VersionNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tv::VersionNumberFromText("1.0.26"));
}
BENCHMARK(BM_VersionNumber);

}  // namespace
